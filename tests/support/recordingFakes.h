// A capture graph and a screen recorder that do what the test says and
// remember what they were told, for tests of the recording session.
#pragma once

#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uScreenRecorder.h"

#include <QStringList>

namespace inkora::test {

// A capture graph that records what it is told and starts, runs and fails as
// the test says.
class TFakeGraph final : public ICaptureGraph {
 public:
  QStringList Audio{"Mic"}, Video{"Cam"};
  bool StartWorks = true;
  QString StartError;
  QString Failure;  // RunError while running
  int64_t Position = 0;
  TProfileFrame Frame{320, 240, 333333};
  bool Crossbar = false;

  int Starts = 0, Stops = 0, Routed = -1, Selected = -1, SelectedVideo = -1;
  TCaptureMode Mode{};
  QString Output, Profile;
  IPreviewOwner* Owner = nullptr;
  bool Running = false;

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
  bool Start(QString* error) override {
    ++Starts;
    if (!StartWorks) {
      if (error) *error = StartError;
      return false;
    }
    Running = true;
    return true;
  }
  void Stop() override {
    ++Stops;
    Running = false;
  }
  QString RunError() override { return Running ? Failure : QString(); }
  int64_t CurrentPosition() override { return Running ? Position : 0; }
  TGraphState GraphState() const override { return Running ? gsRunning : gsStopped; }
  QSize NativeSize() const override { return {}; }
  bool OpenFile(const QString&) override { return false; }
  int64_t Duration() const override { return 0; }
  bool HasMediaEncoder() override { return true; }
};

class TFakeScreenRecorder final : public IScreenRecorder {
 public:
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
  void EndEnc() override { ++Ends; }
  QString LastError() const override { return Error; }
};

}  // namespace inkora::test
