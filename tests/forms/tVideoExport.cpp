// The player's "Export as video" against a child of the test's own that
// speaks the export's protocol: "N%" lines on its standard output, its
// reason on its standard error, exit code 0 when done; SIGTERM cancels it.
#include "forms/player/uVideoExport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace inkora {
namespace {

constexpr int kWaitMs = 10000;

class VideoExportTest : public ::testing::Test {
 protected:
  // A child that records its arguments, then runs body.
  QString Child(const QByteArray& body) {
    const QString path = dir.filePath("child.sh");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.filePath("args").toUtf8() + "'\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  QStringList Args() {
    QFile f(dir.filePath("args"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // Runs the export to its end; its outcome, text and progress steps.
  struct TRun {
    TVideoExport::TOutcome Outcome{};
    QString Text;
    std::vector<int> Steps;
    bool Finished = false;
  };
  TRun Run(TVideoExport& job, bool cancelAtFirstStep = false) {
    TRun run;
    QObject::connect(&job, &TVideoExport::Progress, [&](int p) {
      run.Steps.push_back(p);
      if (cancelAtFirstStep) job.Cancel();
    });
    QObject::connect(&job, &TVideoExport::Finished, [&](TVideoExport::TOutcome o, const QString& text) {
      run.Outcome = o;
      run.Text = text;
      run.Finished = true;
    });
    EXPECT_TRUE(job.Start("/lectures/in.ikt", "/videos/out.webm", QSize(1280, 720)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Finished; }, kWaitMs)) << "the export did not end";
    return run;
  }

  QTemporaryDir dir;
};

TEST_F(VideoExportTest, ProgressLinesAreReadAndExitCodeZeroIsDone) {
  TVideoExport job(Child("echo 0%\necho 40%\necho 'frames: 12'\nprintf '75%%\\n100%%\\n'\nexit 0\n"));
  const TRun run = Run(job);
  EXPECT_EQ(run.Outcome, TVideoExport::TOutcome::Done);
  EXPECT_EQ(run.Steps, (std::vector<int>{0, 40, 75, 100}));
  EXPECT_EQ(Args(), (QStringList{"--export-video", "/lectures/in.ikt", "/videos/out.webm", "--size", "1280x720"}));
}

TEST_F(VideoExportTest, AFailureCarriesTheChildsErrorText) {
  TVideoExport job(Child("echo 10%\necho 'cannot write /videos/out.webm' >&2\nexit 1\n"));
  const TRun run = Run(job);
  EXPECT_EQ(run.Outcome, TVideoExport::TOutcome::Failed);
  EXPECT_EQ(run.Text, "cannot write /videos/out.webm");

  TVideoExport missing(dir.filePath("no-such-program"));
  EXPECT_EQ(Run(missing).Outcome, TVideoExport::TOutcome::Failed);
}

TEST_F(VideoExportTest, CancelEndsTheChildWithSigterm) {
  // The child waits until it is told to stop; on SIGTERM it leaves a trace
  // and exits 1, as the export does after removing its partial output.
  const QString trace = dir.filePath("terminated");
  TVideoExport job(Child("trap \"touch '" + trace.toUtf8() + "'; exit 1\" TERM\necho 5%\nwhile :; do sleep 0.05; done\n"));
  const TRun run = Run(job, true);
  EXPECT_EQ(run.Outcome, TVideoExport::TOutcome::Cancelled);
  EXPECT_EQ(run.Steps, std::vector<int>{5});
  EXPECT_TRUE(QFile::exists(trace));
}

}  // namespace
}  // namespace inkora
