// A capture graph, a screen recorder and the recording windows that do what
// the test says and remember what they were told, for tests of the
// recording session.
#pragma once

#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uRecordingView.h"
#include "engine/ports/uScreenRecorder.h"

#include <QStringList>

#include <optional>

namespace inkora::test {

// A capture graph with no devices that records nothing: the base of fakes
// that answer only what their test looks at.
class TNullCaptureGraph : public ICaptureGraph {
 public:
  // The null graph lists no devices, reports -1 for each audio, video and routed index, and
  // refuses device selection, Start and OpenFile. The class is not final, so a test's own graph
  // can derive from it and override only the answers it needs.
  QStringList ListDevices(TCaptureCategory) override { return {}; }
  bool SelectAudioDevice(int) override { return false; }
  bool SelectVideoDevice(int) override { return false; }
  int AudioIndex() const override { return -1; }
  int VideoIndex() const override { return -1; }
  QString AudioName() const override { return {}; }
  QString VideoName() const override { return {}; }
  bool IsDV() const override { return false; }
  bool ListInputs() override { return false; }
  void RouteInput(int) override {}
  bool HasCrossbar() const override { return false; }
  QStringList InputNames() const override { return {}; }
  int RoutedInput() const override { return -1; }
  TProfileFrame ReadProfileFrameSize(const QString&) override { return {}; }
  void SetOutputFile(const QString&) override {}
  void SetPreviewOwner(IPreviewOwner*) override {}
  void SetMode(TCaptureMode) override {}
  void SetProfilePath(const QString&) override {}
  void SetKeepAspect(bool) override {}
  void SetDVSize(int) override {}
  // Start fails without writing anything into the error string it is handed.
  bool Start(QString*) override { return false; }
  void Stop() override {}
  QString RunError() override { return {}; }
  int64_t CurrentPosition() override { return 0; }
  // Reports gsNotOpened at all times, whereas TFakeGraph reports gsStopped before its first Start.
  TGraphState GraphState() const override { return gsNotOpened; }
  QSize NativeSize() const override { return {}; }
  bool OpenFile(const QString&) override { return false; }
  int64_t Duration() const override { return 0; }
  bool HasMediaEncoder() override { return false; }
};

// A capture graph that records what it is told and starts, runs and fails as
// the test says.
class TFakeGraph final : public ICaptureGraph {
 public:
  // ListDevices hands these lists back, and SelectAudioDevice and SelectVideoDevice accept only
  // indexes inside them. For example, with the default {"Mic"}, index 0 sets Selected to 0, while
  // index 1 or -1 returns false and leaves Selected unchanged.
  QStringList Audio{"Mic"}, Video{"Cam"};
  bool StartWorks = true;
  QString StartError;
  // Failure only reaches the caller through RunError while Running is true; after Stop, RunError
  // returns an empty string.
  QString Failure;  // RunError while running
  int64_t Position = 0;
  TProfileFrame Frame{320, 240, 333333};
  bool Crossbar = false;

  // These are call counters and last-received values that the test reads back. -1 means the
  // matching setter was never called, or was never called with a valid index.
  int Starts = 0, Stops = 0, Routed = -1, Selected = -1, SelectedVideo = -1;
  TCaptureMode Mode{};
  QString Output, Profile;
  IPreviewOwner* Owner = nullptr;
  // A successful Start sets Running and Stop clears it. Running decides what RunError,
  // CurrentPosition and GraphState return.
  bool Running = false;

  // Any category other than Audio gets the Video list.
  QStringList ListDevices(TCaptureCategory c) override { return c == TCaptureCategory::Audio ? Audio : Video; }
  bool SelectAudioDevice(int i) override {
    if (i < 0 || i >= Audio.size()) return false;
    Selected = i;
    return true;
  }
  bool SelectVideoDevice(int i) override {
    if (i < 0 || i >= Video.size()) return false;
    SelectedVideo = i;
    return true;
  }
  int AudioIndex() const override { return Selected; }
  int VideoIndex() const override { return SelectedVideo; }
  QString AudioName() const override { return {}; }
  QString VideoName() const override { return {}; }
  bool IsDV() const override { return false; }
  bool ListInputs() override { return Crossbar; }
  void RouteInput(int i) override { Routed = i; }
  bool HasCrossbar() const override { return Crossbar; }
  QStringList InputNames() const override { return {}; }
  int RoutedInput() const override { return Routed; }
  TProfileFrame ReadProfileFrameSize(const QString&) override { return Frame; }
  void SetOutputFile(const QString& path) override { Output = path; }
  void SetPreviewOwner(IPreviewOwner* owner) override { Owner = owner; }
  void SetMode(TCaptureMode mode) override { Mode = mode; }
  void SetProfilePath(const QString& path) override { Profile = path; }
  void SetKeepAspect(bool) override {}
  void SetDVSize(int) override {}
  // Each call counts in Starts, including failed ones. On failure, StartError is copied only when
  // error is non-null, and Running keeps its earlier value.
  bool Start(QString* error) override {
    ++Starts;
    if (!StartWorks) {
      if (error) *error = StartError;
      return false;
    }
    Running = true;
    return true;
  }
  // Each call counts in Stops, even when the graph was not running.
  void Stop() override {
    ++Stops;
    Running = false;
  }
  QString RunError() override { return Running ? Failure : QString(); }
  // Position is seen only while running; when stopped, the position is 0.
  int64_t CurrentPosition() override { return Running ? Position : 0; }
  TGraphState GraphState() const override { return Running ? gsRunning : gsStopped; }
  QSize NativeSize() const override { return {}; }
  bool OpenFile(const QString&) override { return false; }
  int64_t Duration() const override { return 0; }
  bool HasMediaEncoder() override { return true; }
};

class TFakeScreenRecorder final : public IScreenRecorder {
 public:
  // StartEnc records each path in Started whatever the outcome; StartWorks decides only its return
  // value.
  bool IsLoaded = true, Installed = true, StartWorks = true;
  QString Error;
  QStringList Started;
  int Ends = 0;
  bool Loaded() const override { return IsLoaded; }
  bool EncoderInstalled() override { return Installed; }
  bool StartEnc(const QString& path) override {
    Started << path;
    return StartWorks;
  }
  // Ends counts calls without matching them against Started, so a test can spot an end with no
  // start.
  void EndEnc() override { ++Ends; }
  QString LastError() const override { return Error; }
};

// The camera preview window: its size, and the frames the graph drew into
// it counted in the view, so that the count outlives the window.
struct TFakePreview final : IPreviewOwner {
  QSize Size;
  // This points at TFakeView::PreviewFrames, so the count lives in the view and survives
  // ClosePreview destroying the preview. When the pointer is null, frames are not counted.
  int* Frames = nullptr;
  QSize OwnerSize() const override { return Size; }
  void ShowPreviewFrame(const QImage&, const QRect&) override {
    if (Frames) ++*Frames;
  }
};

// The board form as a recording sees it: what it was asked to show, place,
// play and close.
class TFakeView final : public IRecordingView {
 public:
  TBoardFrame Board{QSize(1000, 800), 45, 51, 1};
  int Monitors = 1;
  bool PlayerInstalled = false;
  std::optional<TFakePreview> Preview;
  int PreviewFrames = 0;  // drawn into every preview so far
  // Stays at (-1, -1) until PlacePreview is called.
  QPoint PreviewAt{-1, -1};
  bool Visible = false;
  int Closed = 0;
  QStringList Times;
  int Hidden = 0;
  QStringList Played, Opened;

  TBoardFrame Frame() const override { return Board; }
  int MonitorCount() const override { return Monitors; }
  // Each call rebuilds the preview inside the optional with the new size and links it to the
  // shared counter. The returned pointer is always the optional's storage, so it refers to the
  // newest preview.
  IPreviewOwner* CreatePreview(QSize size) override {
    Preview.emplace();
    Preview->Size = size;
    Preview->Frames = &PreviewFrames;
    return &*Preview;
  }
  void PlacePreview(QPoint at) override { PreviewAt = at; }
  void SetPreviewVisible(bool v) override { Visible = v; }
  bool PreviewVisible() const override { return Visible; }
  // Closed counts the calls. Closing drops the preview and clears Visible, but PreviewFrames keeps
  // its total.
  void ClosePreview() override {
    ++Closed;
    Preview.reset();
    Visible = false;
  }
  void ShowRecTime(const QString& text) override { Times << text; }
  void HideRecTime() override { ++Hidden; }
  bool ContentsPlayerInstalled() const override { return PlayerInstalled; }
  // The path is recorded and success is reported whatever PlayerInstalled says; the same holds for
  // OpenWithDesktop.
  bool PlayContents(const QString& path) override {
    Played << path;
    return true;
  }
  bool OpenWithDesktop(const QString& path) override {
    Opened << path;
    return true;
  }
};

}  // namespace inkora::test
