// The replay of a recorded lecture: a contents file's project lists, its
// timeline and its contents information turned into the board's state at
// any media time. No widgets: whoever plays the media asks for the state or
// a frame at the media's clock.
//
// Opening indexes the timeline once: per object the time it appears, the
// time it is erased and its detail snapshots in time order; per detail
// record its samples in time order; the note, zoom and scroll events in time
// order. A state at time t is then read off these indexes by binary search,
// so a seek costs the same wherever it goes and whichever way.
#pragma once

#include "model/uDocument.h"
#include "model/uSettings.h"
#include "model/uTimeline.h"
#include "model/uTypes.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace inkora {

// The board as it stood at one media time.
struct TReplayState {
  double Time = 0;
  // Every object of the file at its ObjId; those not on the board at the
  // time (not yet made, erased) are marked Deleted. Present objects carry
  // the geometry of their last snapshot up to the time.
  std::vector<TDrawObj> Objects;
  // The samples shown, stroke by stroke in capture order.
  std::vector<TPoints> Points;
  int32_t CurNote = 0;
  QString CurNoteKey;
  float Zoom = 1.0f;
  int32_t HScroll = 0;
  int32_t VScroll = 0;
};

enum class TReplaySamples { AllNotes, CurrentNote };

class TLectureReplay {
 public:
  // Unpacks the contents file at path into workFolder (as a project is
  // read) and indexes it. False with a message when the archive, its
  // project lists or its timeline cannot be read; records that name what
  // does not exist are skipped, and an unreadable "IKT.dat" is replaced by
  // what the objects tell; both are told in Warnings().
  bool Open(const QString& path, const QString& workFolder, QString* error = nullptr);
  // Where a lecture without its information block started: after the
  // objects carrying the time -1, on the note of the first note change.
  static TContentsInfo GuessedContentsInfo(const std::vector<TDrawObj>& objects);
  // Indexes lists already read (from an unpacked folder, or made in memory).
  // Never refuses: whatever cannot be used is skipped and told in Warnings().
  void Build(TLoadedPresentation&& project, const TTimeline& timeline, const QString& workFolder);

  const TContentsInfo& Info() const { return FTimeline.ContentsInfo; }
  const QStringList& NoteIndex() const { return FProject.NoteIndex; }
  // What was skipped while indexing (records of objects, details or samples
  // that are not in the file), for whoever can tell the user.
  const QStringList& Warnings() const { return FWarnings; }
  // The time of the last logged event (0 for an empty timeline).
  double LastEventTime() const { return FLastTime; }
  // The times at which the note changes, in order.
  std::vector<double> NoteChangeTimes() const;
  // The size of the board form the lecture was recorded on.
  QSize FormSize() const { return FFormSize; }

  // samples: CurrentNote leaves out the samples of the other notes (a frame
  // needs no more; a long lecture holds millions).
  TReplayState StateAt(double t, TReplaySamples samples = TReplaySamples::AllNotes) const;
  // How many samples of stroke objId are shown at t (0 before it begins).
  int ShownSamples(int32_t objId, double t) const;
  // The current note at t composited as the board draws it (background,
  // objects, logo) into a picture of the form size.
  QImage FrameAt(double t) const;
  // The same for a state already read.
  QImage Frame(const TReplayState& state) const;

 private:
  struct TTrack {
    double Appear = 0;  // -infinity: on the board from the start
    double Erased = 0;  // +infinity: never erased
    // Snapshots that give the object's geometry from their time on: (time,
    // detail index), in time order.
    std::vector<std::pair<double, int32_t>> Versions;
    // The snapshot completing the object (its samples grow while it is drawn).
    int32_t Completion = -1;
  };
  struct TEvent {
    double Time;
    int32_t ObjId;
  };

  // The detail whose fields and samples stand for object id at t (-1: the
  // object as the project lists hold it).
  int32_t DetailAt(int32_t id, double t) const;
  // Sample indexes (into the detail's or the project's samples) shown at t.
  template <class F>
  void ForEachShownSample(int32_t id, double t, F&& f) const;
  bool Present(int32_t id, double t) const;
  // The note (as the file numbers them) an event was logged on.
  int32_t NoteOfEvent(const TDrawObj& event) const;
  // The note's size at this zoom, as the board zooms the form.
  QSize ZoomedNoteSize(float zoom) const;

  TLoadedPresentation FProject;
  TTimeline FTimeline;
  QString FWorkFolder;
  TSettings FSettings;
  QSize FFormSize;
  std::vector<TTrack> FTracks;
  // Per detail record, its samples' indexes in RecPtList in time order.
  std::vector<std::vector<int32_t>> FDetailSamples;
  // Per object, its samples' indexes in the project's samples in time order.
  std::vector<std::vector<int32_t>> FObjectSamples;
  std::vector<TEvent> FNoteEvents, FZoomEvents, FScrollEvents;
  QStringList FWarnings;
  double FLastTime = 0;
};

}  // namespace inkora
