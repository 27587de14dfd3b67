// The replay of a recorded lecture: a contents file's project lists, its
// timeline and its contents information turned into the board's state at
// any media time. No widgets: whoever plays the media asks for the state or
// a frame at the media's clock.
//
// Opening indexes the timeline once: per object the time it appears, the
// time it is erased and its detail snapshots in time order; per detail
// record its samples in time order; per note its drawable objects; the
// note, zoom and scroll events in time order. A state at time t is then
// read off these indexes by binary search, so a seek costs the same
// wherever it goes and whichever way, and a frame touches only the objects
// of the note it shows.
//
// A long lecture holds millions of samples. OpenAsync reads what the first
// frame needs at once and the samples on a worker thread; queries that need
// samples wait for them (see OpenAsync).
#pragma once

#include "model/uDocument.h"
#include "model/uSettings.h"
#include "model/uTimeline.h"
#include "model/uTypes.h"
#include "render/uNoteCompose.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

// Where the board looked at one media time.
struct TReplayView {
  int32_t CurNote = 0;
  QString CurNoteKey;
  float Zoom = 1.0f;
  int32_t HScroll = 0;  // clamped to what the zoomed note allows
  int32_t VScroll = 0;
  bool operator==(const TReplayView&) const = default;
};

class TReplayRenderer;

class TLectureReplay {
 public:
  // Unpacks the contents file at path into workFolder (as a project is
  // read) and indexes it. False with a message when the archive, its
  // project lists or its timeline cannot be read; records that name what
  // does not exist are skipped, and an unreadable "IKT.dat" is replaced by
  // what the objects tell; both are told in Warnings().
  bool Open(const QString& path, const QString& workFolder, QString* error = nullptr);
  // Open in two steps, for a window that shows the lecture at once. Before
  // it returns: the contents information, the project information, the note
  // index, the objects, the timeline's headers and detail records, the
  // note pictures (only those of the start when together they are large),
  // the logo and the media file are read (false with a message when any of
  // them cannot be; the replay is then empty). The samples (the project's
  // and the timeline's) and the other note pictures are then read and
  // indexed on a worker thread, at a lower priority; `prepared` is called
  // on that thread once it ended (true: everything indexed; false:
  // PreparationError() says why, and only frames without strokes can be
  // made). It must not call into the replay itself: post to the owner's
  // thread.
  // Until then Info, NoteIndex, FormSize, NoteChangeTimes and Warnings (so
  // far) answer at once; FrameAt answers at once when the frame shows no
  // stroke (the start of a lecture recorded on an empty board), and every
  // other query of the state waits for the preparation. Destroying the
  // replay stops the preparation. All calls come from one thread.
  bool OpenAsync(const QString& path, const QString& workFolder, QString* error = nullptr,
                 std::function<void(bool ok)> prepared = {});
  // True once the samples are read and indexed (at once after Open and Build,
  // and after an OpenAsync that failed: nothing is left to prepare).
  bool Prepared() const;
  // Waits until the preparation ended, at most timeoutMs (-1: as long as it
  // takes); true when it ended and succeeded.
  bool WaitPrepared(int timeoutMs = -1) const;
  // Why the preparation failed; empty while it runs and when it succeeded.
  QString PreparationError() const;

  ~TLectureReplay();
  TLectureReplay() = default;
  TLectureReplay(const TLectureReplay&) = delete;
  TLectureReplay& operator=(const TLectureReplay&) = delete;
  // Where a lecture without its information block started: after the
  // objects carrying the time -1, on the note of the first note change.
  static TContentsInfo GuessedContentsInfo(const std::vector<TDrawObj>& objects);
  // Indexes lists already read (from an unpacked folder, or made in memory).
  // Never refuses: whatever cannot be used is skipped and told in Warnings().
  void Build(TLoadedPresentation&& project, const TTimeline& timeline, const QString& workFolder);

  const TContentsInfo& Info() const { return FTimeline.ContentsInfo; }
  // The unpacked media member: the kind the information record names, or
  // (a record that lost it) whichever the file holds; "" when there is none.
  QString MediaPath() const;
  const QStringList& NoteIndex() const { return FProject.NoteIndex; }
  // What was skipped while indexing (records of objects, details or samples
  // that are not in the file), for whoever can tell the user. The samples'
  // warnings come once they are prepared.
  const QStringList& Warnings() const;
  // The time of the last logged event (0 for an empty timeline).
  double LastEventTime() const;
  // The times at which the note changes, in order.
  std::vector<double> NoteChangeTimes() const;
  // The size of the board form the lecture was recorded on.
  QSize FormSize() const { return FFormSize; }

  // samples: CurrentNote leaves out the samples of the other notes (a frame
  // needs no more; a long lecture holds millions).
  TReplayState StateAt(double t, TReplaySamples samples = TReplaySamples::AllNotes) const;
  // How many samples of stroke objId are shown at t (0 before it begins).
  int ShownSamples(int32_t objId, double t) const;
  // Where the board looked at t: its note, zoom and scroll.
  TReplayView ViewAt(double t) const;
  // The current note at t composited as the board draws it (background,
  // objects, logo) into a picture of the form size. Only the objects of
  // that note are read.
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

  // The samples, read and indexed after the rest (on the worker thread of
  // OpenAsync).
  struct TSampleTables {
    std::vector<TPoints> Points;        // the project's, of the objects shown with them
    std::vector<TRecPoints> RecPoints;  // the timeline's
    // Per detail record, its samples' indexes in RecPoints in time order.
    std::vector<std::vector<int32_t>> DetailSamples;
    // Per object, its samples' indexes in Points in time order.
    std::vector<std::vector<int32_t>> ObjectSamples;
    double LastTime = 0;
    QStringList Warnings;
  };
  struct TPreparation;

  friend class TReplayRenderer;

  // The project and timeline lists indexed, without their samples.
  void BuildIndex(TLoadedPresentation&& project, const TTimeline& timeline, const QString& workFolder);
  // The samples' tables for the lists indexed (run on any thread: reads
  // only what BuildIndex left).
  TSampleTables IndexSamples(std::vector<TPoints>&& points, std::vector<TRecPoints>&& recPoints) const;
  void Adopt(TSampleTables&& tables) const;
  // The samples once prepared (waiting for them when wait), null before.
  const TSampleTables* Samples(bool wait) const;

  // The detail whose fields and samples stand for object id at t (-1: the
  // object as the project lists hold it).
  int32_t DetailAt(int32_t id, double t) const;
  // Object id as it shows with detail d (DetailAt): the snapshot's geometry
  // with the object's own id, time, note and event code.
  TDrawObj ShownObject(int32_t id, int32_t d) const;
  // The samples of object id with detail d, all of them in time order:
  // indexes into RecPoints (fromDetail) or into Points.
  const std::vector<int32_t>& SampleList(const TSampleTables& tables, int32_t id, int32_t d, bool* fromDetail) const;
  // How many of that list are shown at t; from: how many are known to be
  // (those shown at an earlier time).
  static int ShownCount(const TSampleTables& tables, const std::vector<int32_t>& list, bool fromDetail, double t,
                        int from = 0);
  // Sample i of that list as the board holds it (ObjId: id).
  static TPoints SampleOf(const TSampleTables& tables, const std::vector<int32_t>& list, bool fromDetail, size_t i,
                          int32_t id);
  // The drawable objects (images, strokes, figures) of note (as the file
  // numbers them), in list order.
  const std::vector<int32_t>& NoteObjects(int32_t note) const;
  // The objects of note that are present at t with their samples up to t,
  // as the note's own small document; its ObjIds are its own, in list order.
  // The samples must be prepared when any of them is a stroke.
  // shown (when given) receives per object of it its id in the file, the
  // detail it shows and how many samples.
  struct TShownObject {
    int32_t Id, Detail, Samples;
  };
  TLoadedPresentation NoteAt(int32_t note, double t, const TSampleTables* tables,
                             std::vector<TShownObject>* shown = nullptr) const;
  // The samples a frame of view at t needs: waits for them unless the frame
  // can be made without (then null until they are prepared).
  const TSampleTables* FrameSamples(const TReplayView& view, double t) const;
  // Whether a frame of note at t shows a stroke (and so needs the samples).
  bool ShowsStroke(int32_t note, double t) const;
  // A frame-size picture of the view composited from a note document.
  QImage Compose(const TReplayView& view, const TDocument& note) const;
  // The compositing context of a view, for a frame of this size.
  TComposeContext ComposeContext(const TReplayView& view, QSize frame) const;
  // The size of every frame: the form's (1 x 1 when unknown).
  QSize FrameSize() const;
  bool Present(int32_t id, double t) const;
  // The note (as the file numbers them) an event was logged on.
  int32_t NoteOfEvent(const TDrawObj& event) const;
  // The note's size at this zoom, as the board zooms the form.
  QSize ZoomedNoteSize(float zoom) const;

  // Stops and joins a preparation still running.
  void StopPreparation();

  // The project and timeline lists without their samples (those are in
  // FSamples once prepared).
  TLoadedPresentation FProject;
  TTimeline FTimeline;
  QString FWorkFolder;
  TSettings FSettings;
  QSize FFormSize;
  std::vector<TTrack> FTracks;
  std::vector<TEvent> FNoteEvents, FZoomEvents, FScrollEvents;
  // Drawable objects per note number, in list order.
  std::vector<std::pair<int32_t, std::vector<int32_t>>> FNoteObjects;
  // Set once on the owner's thread (adopted from the preparation).
  mutable std::unique_ptr<const TSampleTables> FSamples;
  mutable QStringList FWarnings;
  // Told before the timeline's own warnings (a lost information block).
  QStringList FLeadingWarnings;
  // The note pictures the first step of OpenAsync read.
  QSet<QString> FEarlyPictures;
  mutable double FLastTime = 0;
  std::shared_ptr<TPreparation> FPreparation;
  std::thread FWorker;
};

}  // namespace inkora
