#include "formats/uProject.h"

#include "formats/uDrawStorage.h"
#include "formats/uInfoStorage.h"
#include "formats/uMemberPipe.h"
#include "formats/uPtsStorage.h"
#include "formats/uTimelineStorage.h"
#include "base/uBinary.h"
#include "base/uLang.h"
#include "base/uSysHelpers.h"
#include "base/uWorkFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace inkora {

namespace {

constexpr size_t kOpenedObjectRoom = 1 << 10;
constexpr size_t kOpenedPointRoom = 1 << 16;

TArchiveResult failure(const QString& message) { return {false, message, {}}; }

bool fitsShortString(const QString& text) { return text.toUtf8().size() <= kShortStringCapacity; }

}  // namespace

QString FittingFileName(const QString& name) {
  if (fitsShortString(name)) return name;
  const QFileInfo info(name);
  const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix().left(16);
  QString base = name.left(name.size() - suffix.size());
  while (!base.isEmpty() && !fitsShortString(base + suffix)) {
    base.chop(1);
    if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
  }
  return base + suffix;
}

namespace {

// A configured picture is carried in the project under its own name, or one
// cut to fit the record when its own is too long; taken is a name already
// used by another carried picture.
QString carryPicture(const QString& configured, const QString& workFolder, const QString& taken = {}) {
  if (configured.isEmpty()) return {};
  const QFileInfo file(configured);
  QString name = FittingFileName(file.fileName());
  if (!taken.isEmpty() && name == taken && file.fileName() != taken) name = FittingFileName("1" + name);
  if (file.isFile()) {
    QFile::remove(workFolder + name);
    QFile::copy(configured, workFolder + name);
  }
  return name;
}

// The first stored name that a short string cannot hold whole; empty when
// every one fits. Cut, it would name another file after reopening.
QString tooLongName(const TDocument& doc) {
  for (const QString& key : doc.NoteIndex())
    if (!fitsShortString(key)) return key;
  for (const TDrawObj& o : doc.ObjList()) {
    if (!fitsShortString(o.NoteKey)) return o.NoteKey;
    if (!fitsShortString(o.FileName)) return o.FileName;
  }
  return {};
}

// The folder beside the work folder where an archive is unpacked and checked.
QString stagingFolder(const QString& workFolder) {
  return QFileInfo(QDir::cleanPath(workFolder)).path() + "/$tmp_Opening/";
}

}  // namespace

int ZipProgressPosition(double fraction) {
  if (!(fraction >= 0.0)) return fraction < 0.0 ? 1 : kZipProgressMaximum;
  if (fraction >= 1.0) return kZipProgressMaximum;
  return int(std::floor(fraction * 10000.0)) + 1;
}

QString FourPartVersion(const QString& version) {
  QStringList parts = version.split(u'.');
  while (parts.size() < 4) parts.append(QStringLiteral("0"));
  return parts.join(u'.');
}

namespace {

// The project's members in the work folder, the contents block when given,
// then the folder zipped.
TArchiveResult writeArchive(const TDocument& doc, const TSettings& settings, const TTimeline& timeline,
                            const QString& path, const TArchiveProgress& progress, TProjectInfo* written,
                            TContentsInfo* contents) {
  const QString work = doc.WorkFolder();
  if (work.isEmpty()) return failure(Str(kInkoraNoWorkAreaToSave));
  // Refused before anything is written.
  if (const QString name = tooLongName(doc); !name.isEmpty()) return failure(Str(kInkoraPictureNameTooLong).arg(name));
  QString error;

  // Each stream goes to its file as it is encoded, never whole in memory.
  if (!WriteRecordFile(work + "MainEvt.evt", kObjectRecordSize, kMaxObjectRecords, doc.ObjList(),
                       [](const TDrawObj& o, char* r) { EncodeObjectRecordTo(o, r); }, &error))
    return failure(error);
  if (!WriteRecordFile(work + "Pts.evt", kPointRecordSize, kMaxPointRecords, doc.PtList(), EncodePointRecordTo,
                       &error))
    return failure(error);
  if (!SaveTimeline(work, timeline, &error)) return failure(error);

  TProjectInfo info = doc.ProjectInfo();
  info.SetLastSaveTime(DateTimeToDays(QDateTime::currentDateTime()));
  info.SetNoteCount(int32_t(doc.NoteCount()));
  const QString logo = carryPicture(settings.LogoFile, work);
  info.SetLogoFile(logo);
  info.SetLogoPos(settings.LogoPos);
  info.SetLogoTrans(settings.LogoTrans);
  info.SetBGFile(carryPicture(settings.BGFile, work, logo));
  info.SetBGTrans(settings.BGTrans);
  info.SetVersion(GetFileVersion());
  if (!SaveProjectInfo(work + "IKP.dat", info, &error)) return failure(error);

  TContentsInfo block;
  if (contents) {
    block = timeline.ContentsInfo;
    block.SavedAt = DateTimeToDays(QDateTime::currentDateTime());
    block.AppVersion = FourPartVersion(GetFileVersion()).left(ContentsInfoRecord::AppVersionCapacity);
    block.NoteColor = settings.NoteColor;
    // The logo again, under the name the block records (a name too long
    // for the block is cut as the project's is).
    block.LogoName = carryPicture(settings.LogoFile, work);
    block.LogoTrans = settings.LogoTrans;
    block.LogoPos = settings.LogoPos;
    if (!SaveContentsInfo(work + "IKT.dat", block, &error)) return failure(error);
  }
  if (!SaveNoteIndex(work + "Notes.inx", doc.NoteIndex(), &error)) return failure(error);

  TArchiveResult result = ZipFolder(work, path, progress);
  if (result.Ok && written) *written = info;
  if (result.Ok && contents) *contents = block;
  return result;
}

}  // namespace

TArchiveResult WriteProject(const TDocument& doc, const TSettings& settings, const TTimeline& timeline,
                            const QString& path, const TArchiveProgress& progress, TProjectInfo* written) {
  return writeArchive(doc, settings, timeline, path, progress, written, nullptr);
}

TArchiveResult WriteContentsFile(const TDocument& doc, const TSettings& settings, const TTimeline& timeline,
                                 const QString& path, const TArchiveProgress& progress, TContentsInfo* written) {
  TContentsInfo block;
  const TArchiveResult r = writeArchive(doc, settings, timeline, path, progress, nullptr, &block);
  if (r.Ok && written) *written = block;
  return r;
}

namespace {

// What every reading of a project keeps besides its samples.
struct TReadProject {
  TRecordSink<TDrawObj> Objects{"MainEvt.evt", kObjectRecordSize, kMaxObjectRecords, DecodeObjectRecord,
                                kOpenedObjectRoom};
  TProjectInfo Info;
  QStringList Keys;
};

// Unpacks the archive at path into a staging folder, the two streams going
// to their readers as they are inflated (the samples on a second thread)
// instead of being written out and read back; reads and checks everything
// (checkPoints checks the samples against the object count); only then the
// staged folder replaces the work folder's content.
TArchiveResult readProject(const QString& path, const QString& workFolder, const TArchiveProgress& progress,
                           TReadProject& read, IMemberSink& points,
                           const std::function<TValidation(qsizetype objCount)>& checkPoints) {
  if (workFolder.isEmpty()) return failure(Str(kInkoraNoWorkAreaToOpen));
  const QString staging = stagingFolder(workFolder);
  DeleteTree(staging);
  if (!QDir().mkpath(staging) || !QFile::setPermissions(staging, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner))
    return failure(QString::fromUtf8(kWorkAreaError));
  auto refuse = [&](const QString& message) {
    DeleteTree(staging);
    return failure(Str(kInkoraProjectCannotBeOpened).arg(QFileInfo(path).fileName(), message));
  };

  TMemberPipe pointPipe(points);
  const TArchiveResult unpacked =
      UnzipToFolder(path, staging, {}, progress, {{"MainEvt.evt", &read.Objects}, {"Pts.evt", &pointPipe}});
  if (!unpacked.Ok) return refuse(unpacked.Message);
  for (const QString member : {"MainEvt.evt", "Pts.evt"})
    if (!unpacked.Members.contains(member))
      return refuse(QStringLiteral("%1: %2").arg(member, Str(kInkoraFileNotFound)));

  QString error;
  if (!LoadProjectInfo(staging + "IKP.dat", read.Info, &error)) return refuse(error);
  if (!LoadNoteIndex(staging + "Notes.inx", read.Keys, &error)) return refuse(error);

  const QStringList& keys = read.Keys;
  TValidation check = ValidateNoteIndex(keys);
  if (!check.Ok()) return refuse(check.Text());
  check = ValidateObjects(read.Objects.Records(), keys.size());
  if (!check.Ok()) return refuse(check.Text());
  check = checkPoints(qsizetype(read.Objects.Records().size()));
  if (!check.Ok()) return refuse(check.Text());
  for (const QString& key : keys)
    if (!QFileInfo(staging + key).isFile())
      return refuse(Str(kInkoraNotePictureMissing).arg(keys.indexOf(key) + 1));

  // Everything checked: the staged folder becomes the work folder.
  const QString previous = QFileInfo(QDir::cleanPath(workFolder)).path() + "/$tmp_Previous";
  DeleteTree(previous);
  if (!QDir().rename(QDir::cleanPath(workFolder), previous)) return refuse(Str(kInkoraWorkAreaInUse));
  if (!QDir().rename(QDir::cleanPath(staging), QDir::cleanPath(workFolder))) {
    QDir().rename(previous, QDir::cleanPath(workFolder));
    return refuse(Str(kInkoraWorkAreaInUse));
  }
  DeleteTree(previous);
  return {true, {}, unpacked.Members};
}

}  // namespace

TArchiveResult ReadProject(const QString& path, const QString& workFolder, TLoadedPresentation& loaded,
                           const TArchiveProgress& progress) {
  TReadProject read;
  // Room to draw on after opening without regrowing the lists at once.
  TPointSink points(&read.Objects, kOpenedPointRoom);
  const TArchiveResult r = readProject(path, workFolder, progress, read, points,
                                       [&](qsizetype objCount) { return points.Validate(objCount); });
  if (!r.Ok) return r;
  loaded.Objects = std::move(read.Objects.Records());
  loaded.Points = std::move(points.Records());
  loaded.Index = std::move(points.Index());
  loaded.Info = read.Info;
  loaded.NoteIndex = read.Keys;
  return r;
}

TArchiveResult ReadProjectProjected(const QString& path, const QString& workFolder, TProjectedPresentation& out,
                                    const TArchiveProgress& progress) {
  TReadProject read;
  // The objects come first in the archives we write: then only brush
  // strokes keep their samples' widths.
  auto samples = std::make_unique<TSampleProjection>(&read.Objects);
  const TArchiveResult r = readProject(path, workFolder, progress, read, *samples,
                                       [&](qsizetype objCount) { return samples->Validate(objCount); });
  if (!r.Ok) return r;
  out.Objects = std::move(read.Objects.Records());
  out.Samples = std::move(samples);
  out.Info = read.Info;
  out.NoteIndex = read.Keys;
  return r;
}

}  // namespace inkora
