// The real program started twice: a second start hands its file to the
// running board, and a board that was killed leaves nothing in the way.
#include "../engine/fakes.h"
#include "base/uLang.h"
#include "base/uWorkFolders.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "platform/ipc/uSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace inkora {
namespace {

TInstanceMessage Restore() { return {0, {}, true}; }

class ProgramInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"home", "tmp", "run", "base"})
      ASSERT_TRUE(QDir().mkpath(dir.filePath(sub)));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", dir.filePath("home"));
    env.insert("TMPDIR", dir.filePath("tmp"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));

    // A project whose first note's key no fresh presentation has.
    test::TBoardRig rig;
    TBoard& board = rig.board;
    board.SetBoardSize({320, 240});
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    ASSERT_TRUE(Parts(board).Project.ResetProject());
    board.pbMouseDown(TMouseButton::Left, ssLeft, 40, 20);
    board.pbMouseMove(ssLeft, 100, 20);
    board.pbMouseUp(TMouseButton::Left, 0, 160, 20);
    // Deep enough that a path cut at 256 characters names no file.
    projectDir =
        dir.filePath(QString(100, 'a') + "/" + QString(100, 'b') + "/" + QString(100, 'c'));
    ASSERT_TRUE(QDir().mkpath(projectDir));
    project = projectDir + "/lesson.ikp";
    ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);
    noteFile = dir.filePath("tmp/") + PrivateBaseName() + "/" + kWorkFolderName + "/" +
               board.Doc().NoteIndex()[0];
  }
  void TearDown() override {
    for (auto& p : started) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(10000);
    }
  }

  QProcess& Start(const QStringList& args, const QString& workingDir = {}) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    if (!workingDir.isEmpty()) p->setWorkingDirectory(workingDir);
    p->start(INKORA_PROGRAM, args);
    p->waitForStarted(10000);
    started.push_back(std::move(p));
    return *started.back();
  }
  // A board of this user answers on the socket.
  bool BoardAnswers() {
    TSingleInstance client(dir.filePath("run/inkora"));
    return QTest::qWaitFor([&] { return client.SendToPrimary(Restore(), 1000); }, 60000);
  }
  static ::testing::AssertionResult EndsWithZero(QProcess& p) {
    if (!p.waitForFinished(60000)) return ::testing::AssertionFailure() << "still running";
    if (p.exitStatus() != QProcess::NormalExit) return ::testing::AssertionFailure() << "crashed";
    if (p.exitCode() != 0) return ::testing::AssertionFailure() << "exit code " << p.exitCode();
    return ::testing::AssertionSuccess();
  }
  static ::testing::AssertionResult EndsOnSigterm(QProcess& p) {
    ::kill(pid_t(p.processId()), SIGTERM);
    return EndsWithZero(p);
  }
  bool Opened() {
    return QTest::qWaitFor([&] { return QFileInfo::exists(noteFile); }, 30000);
  }

  QTemporaryDir dir;
  QProcessEnvironment env;
  QString projectDir, project, noteFile;
  std::vector<std::unique_ptr<QProcess>> started;
};

TEST_F(ProgramInstanceTest, ASecondStartHandsItsFileToTheRunningBoardAndEnds) {
  QProcess& first = Start({});
  ASSERT_TRUE(BoardAnswers());
  EXPECT_FALSE(QFileInfo::exists(noteFile));

  // Named relative to the second start's own folder.
  QProcess& second = Start({"lesson.ikp"}, projectDir);
  EXPECT_TRUE(EndsWithZero(second));
  EXPECT_TRUE(Opened()) << noteFile.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);

  EXPECT_TRUE(EndsOnSigterm(first));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("run/inkora/inkora4.sock")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("run/inkora/inkora4.lock")));
}

TEST_F(ProgramInstanceTest, AfterTheBoardWasKilledTheNextStartBecomesTheBoard) {
  QProcess& first = Start({});
  ASSERT_TRUE(BoardAnswers());
  first.kill();
  ASSERT_TRUE(first.waitForFinished(10000));
  // The killed board left its lock and socket behind.
  ASSERT_TRUE(QFileInfo::exists(dir.filePath("run/inkora/inkora4.lock")));
  ASSERT_TRUE(QFileInfo::exists(dir.filePath("run/inkora/inkora4.sock")));

  QProcess& next = Start({});
  ASSERT_TRUE(BoardAnswers());
  EXPECT_EQ(next.state(), QProcess::Running);

  QProcess& further = Start({project});
  EXPECT_TRUE(EndsWithZero(further));
  EXPECT_TRUE(Opened()) << noteFile.toStdString();
  EXPECT_EQ(next.state(), QProcess::Running);
  EXPECT_TRUE(EndsOnSigterm(next));
}

// Before the board shows, the program already speaks the user's language:
// Qt's words about an option it does not know, and why it cannot keep to one
// board per user.
TEST_F(ProgramInstanceTest, BeforeTheBoardItSpeaksTheUsersLanguage) {
  for (const char* name : {"LANG", "LANGUAGE", "LC_MESSAGES"}) env.remove(name);
  const QString notPrivate = dir.filePath("run/inkora");
  const auto run = [&](const QStringList& args, const char* locale) {
    QProcess p;
    QProcessEnvironment e = env;
    e.insert("LC_ALL", locale);
    p.setProcessEnvironment(e);
    p.start(INKORA_PROGRAM, args);
    const bool ended = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    return std::pair{ended ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
  };
  const std::pair<const char*, TLangId> locales[] = {{"fr_FR.UTF-8", 1036}, {"ja_JP.UTF-8", 1041}};
  for (const auto& [locale, id] : locales) {
    SCOPED_TRACE(locale);
    // The texts of that language, from the files beside the program.
    TLang lang;
    lang.SetProgramFile(INKORA_PROGRAM);
    ASSERT_EQ(lang.SelectLanguage(id), id);
    const QString unknown = QCoreApplication::translate("QCommandLineParser", "Unknown option '%1'.").arg("bogus");
    ASSERT_NE(unknown, "Unknown option 'bogus'.");

    QFile::remove(notPrivate);
    auto [code, err] = run({"--bogus"}, locale);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(unknown)) << err.toStdString();

    // A file where the private folder of the lock and socket goes.
    QFile file(notPrivate);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::tie(code, err) = run({}, locale);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.endsWith("inkora: " + lang.Text("Inkora", 201).arg(notPrivate) + "\n")) << err.toStdString();
  }
}

}  // namespace
}  // namespace inkora
