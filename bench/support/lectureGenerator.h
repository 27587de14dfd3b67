// Generated lectures for the replay and export benchmarks: a presentation
// recorded with timeline through a real board (its recorder logs every
// note change, stroke sample and move as the board does), with a real WMA
// of silence as its sound, written by the recorder's WriteContents. Made
// once per machine and size, then kept in the user's cache folder
// ("inkora-bench" under $XDG_CACHE_HOME or ~/.cache).
#pragma once

#include <QString>

#include <cstdint>

namespace inkora {

struct TLectureSize {
  int Notes = 200;           // note changes, each to a new note
  int StrokesPerNote = 200;  // free-pen strokes drawn on each
  int Samples = 100;         // per stroke
  int MovesPerNote = 10;     // moves of strokes just drawn, after them
  int Seconds = 3600;        // the sound's length; the notes share it evenly
  uint32_t Seed = 4242;
};

// The one-hour lecture: 200 note changes, 40,000 strokes of 100 samples,
// 2,000 moves, an hour of sound.
TLectureSize HourLecture();
// The same density for a lecture of this many minutes (at least one note).
TLectureSize MinutesLecture(int minutes);

// The contents file of a lecture of this size; made (which takes a while for
// an hour) when the cache does not hold it yet. Empty with *error when it
// cannot be made. Needs a Qt GUI application (the board draws note pictures).
QString GeneratedLecture(const TLectureSize& size, QString* error = nullptr);

// The objects, samples and events a lecture of this size holds, for
// counters.
struct TLectureCounts {
  int64_t Strokes = 0, Samples = 0, Moves = 0, NoteChanges = 0;
};
TLectureCounts CountsOf(const TLectureSize& size);

}  // namespace inkora
