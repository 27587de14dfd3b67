// Writing a presentation to a project file and reading one back.
#pragma once

#include "formats/uArchive.h"
#include "formats/uSampleProjection.h"
#include "model/uDocument.h"
#include "model/uSettings.h"
#include "model/uTimeline.h"

#include <QString>

#include <memory>

namespace inkora {

// The progress bar of an archive operation runs from 1 to this position.
inline constexpr int kZipProgressMaximum = 10001;
// The bar position for a fraction of the bytes done: done * 10000 / total + 1,
// the largest position when the fraction is not a number.
int ZipProgressPosition(double fraction);

// name, its base cut at a character boundary so that the whole fits a
// stored short string (255 bytes of UTF-8); the suffix is kept so a picture
// keeps its kind. Names that fit come back unchanged. (Some file systems
// hold longer names than the record.)
QString FittingFileName(const QString& name);

// Writes the presentation to the archive at path (replacing it safely: the
// previous file survives any failure). The members are written into the
// document's work folder first, the record streams a chunk at a time, then
// the folder is zipped; the timeline's three streams are written every time
// (empty files when nothing was recorded). The information record written
// (last-save time, note count, the logo and background picture the settings
// name, carried in the archive) is returned in written.
TArchiveResult WriteProject(const TDocument& doc, const TSettings& settings, const TTimeline& timeline,
                            const QString& path, const TArchiveProgress& progress, TProjectInfo* written = nullptr);

// The program's version as four dotted numbers ("4.0.0" gives "4.0.0.0").
QString FourPartVersion(const QString& version);

// The contents file of a recorded lecture at path: the project as
// WriteProject writes it and "IKT.dat" from timeline.ContentsInfo (its
// media kind and duration, video and form size, start note and last object
// as the recorder left them; the time of writing, the program's version and
// the logo settings filled here), the logo copied into the work folder under
// the name the block records, and everything in the work folder (the media
// file among it) zipped. The block written is returned in written.
TArchiveResult WriteContentsFile(const TDocument& doc, const TSettings& settings, const TTimeline& timeline,
                                 const QString& path, const TArchiveProgress& progress,
                                 TContentsInfo* written = nullptr);

// Reads the archive at path into loaded. The archive is unpacked and checked
// in a staging folder beside workFolder first; only a whole, sound archive
// replaces the work folder's content. A damaged or hostile archive is
// refused with a clear message and the work folder stays as it was.
TArchiveResult ReadProject(const QString& path, const QString& workFolder, TLoadedPresentation& loaded,
                           const TArchiveProgress& progress);

// A project read to draw its notes, not to edit them: the objects, the
// information record, the note index and the samples as a compact
// projection (a fraction of the memory of the full records).
struct TProjectedPresentation {
  std::vector<TDrawObj> Objects;
  std::unique_ptr<TSampleProjection> Samples;
  TProjectInfo Info;
  QStringList NoteIndex;
};

// ReadProject for drawing only: the same checks and the same work folder,
// the samples kept as a projection.
TArchiveResult ReadProjectProjected(const QString& path, const QString& workFolder, TProjectedPresentation& out,
                                    const TArchiveProgress& progress = {});

}  // namespace inkora
