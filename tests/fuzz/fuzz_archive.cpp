// Fuzz target for unpacking a project archive: any bytes must be refused or
// unpacked without a fault, within the limits, and a refused archive leaves
// nothing in the folder. Unpacked again with two members handed to readers
// (one on a thread of its own), the archive is taken or refused alike and
// those members never reach the folder.
#include "formats/uArchive.h"
#include "formats/uMemberPipe.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Counts what it is handed.
struct TCounter final : inkora::IMemberSink {
  uint64_t Claimed = 0, Bytes = 0;
  bool Ended = false;
  bool Begin(uint64_t size, QString*) override {
    Claimed = size;
    return true;
  }
  bool Take(QByteArray piece, QString*) override {
    Bytes += uint64_t(piece.size());
    return true;
  }
  bool End(QString*) override {
    Ended = true;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryDir tmp;
  Check(tmp.isValid());
  const QString archive = tmp.filePath(QStringLiteral("input.ikp"));
  const QString folder = tmp.filePath(QStringLiteral("work"));
  {
    QFile f(archive);
    Check(f.open(QIODevice::WriteOnly));
    Check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  Check(QDir().mkdir(folder));

  inkora::TUnzipLimits limits;
  limits.MaxTotalBytes = 1 << 20;
  limits.MaxMemberBytes = 256 << 10;
  limits.MaxMembers = 64;
  const inkora::TArchiveResult r = inkora::UnzipToFolder(archive, folder, limits);

  const QStringList left =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  if (r.Ok) {
    Check(left.size() == r.Members.size());
    qint64 total = 0;
    for (const QString& name : left) total += QFileInfo(QDir(folder).filePath(name)).size();
    Check(total <= qint64(limits.MaxTotalBytes));
  } else {
    Check(!r.Message.isEmpty());
    Check(left.isEmpty());
  }
  // Nothing beside the folder but the input.
  Check(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot).size() == 2);

  const QString readers = tmp.filePath(QStringLiteral("readers"));
  Check(QDir().mkdir(readers));
  TCounter objects, points;
  {
    inkora::TMemberPipe piped(points);
    const inkora::TArchiveResult again =
        inkora::UnzipToFolder(archive, readers, limits, {}, {{"MainEvt.evt", &objects}, {"Pts.evt", &piped}});
    Check(again.Ok == r.Ok);
    const QStringList kept =
        QDir(readers).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    Check(!kept.contains("MainEvt.evt") && !kept.contains("Pts.evt"));
    if (again.Ok) {
      Check(again.Members == r.Members);
      for (const TCounter* c : {&objects, &points}) {
        Check(c->Bytes <= limits.MaxMemberBytes);
        Check(!c->Ended || c->Bytes == c->Claimed);
      }
      Check(objects.Ended == r.Members.contains("MainEvt.evt"));
    } else {
      Check(kept.isEmpty());
    }
  }
  return 0;
}
