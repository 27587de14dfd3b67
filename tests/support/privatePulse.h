// A sound server of the test's own: a PulseAudio daemon with its runtime
// folder in a temporary folder, a null output ("rec_sink") and a null input
// ("vmic", "Virtual_Microphone"). PULSE_SERVER points this process (libpulse,
// GStreamer's sound elements, pactl) at it. It is stopped by its pid when
// this object goes, and dies with the test process should that end first.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>
#include <csignal>

namespace inkora::test {

inline constexpr int kPulseTimeoutMs = 20000;

class TPrivatePulse {
 public:
  TPrivatePulse() {
    if (!dir_.isValid()) {
      error_ = QStringLiteral("no temporary folder");
      return;
    }
    QDir(dir_.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(dir_.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path() + "/run");
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemon_.start(QStringLiteral("pulseaudio"),
                  {"--daemonize=no", "--system=false", "--exit-idle-time=-1", "--disallow-exit", "-n",
                   "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                   "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=rec_sink",
                   "--load=module-null-source source_name=vmic description=Virtual_Microphone"});
    if (!daemon_.waitForStarted(kPulseTimeoutMs)) {
      error_ = QStringLiteral("pulseaudio did not start: ") + daemon_.errorString();
      return;
    }
    saved_ = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server().toUtf8());
    const bool up = QTest::qWaitFor(
        [this] { return daemon_.state() == QProcess::Running && pactl({"info"}) == 0; }, kPulseTimeoutMs);
    if (!up) {
      error_ = QStringLiteral("pulseaudio did not come up:\n") + QString::fromLocal8Bit(daemon_.readAll());
      return;
    }
    // The null input is the default input, as a microphone would be.
    pactl({"set-default-source", "vmic"});
    pactl({"set-default-sink", "rec_sink"});
  }

  ~TPrivatePulse() {
    if (saved_.isNull()) qunsetenv("PULSE_SERVER");
    else qputenv("PULSE_SERVER", saved_);
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();  // SIGTERM to its pid
    if (!daemon_.waitForFinished(kPulseTimeoutMs)) {
      daemon_.kill();
      daemon_.waitForFinished(kPulseTimeoutMs);
    }
  }

  const QString& error() const { return error_; }

  // Ends the server at once, as a crash would (SIGKILL to its pid): its
  // clients lose their streams.
  void crash() {
    daemon_.kill();
    daemon_.waitForFinished(kPulseTimeoutMs);
  }
  QString server() const { return QStringLiteral("unix:") + dir_.path() + "/run/pulse/native"; }

  // Runs pactl against this server; its exit code (-1 when it did not finish).
  int pactl(const QStringList& args, QString* output = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(kPulseTimeoutMs)) {
      p.kill();
      p.waitForFinished(kPulseTimeoutMs);
      return -1;
    }
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString error_;
  QByteArray saved_;
};

}  // namespace inkora::test
