/*
 * Lets the user pick pictures, then either makes each the background of a new note or places each
 * centred on the current note. The open dialog starts in the pictures folder and offers the
 * formats the picture loader reads.
 */
#include "engine/notes/uLoadImages.h"

#include "base/uLang.h"
#include "engine/editing/uImagePlacing.h"
#include "engine/editing/uSelecting.h"
#include "engine/notes/uNoteCollection.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace inkora {

namespace {

// The formats the picture loader reads, as the open dialog offers them.
QString pictureFilter() {
  return Str(kInkoraFilterAll) +
         "|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf;*.tif;*.tiff"
         "|GIF|*.gif|PNG|*.png|JPEG|*.jpg;*.jpeg|BMP|*.bmp|EMF|*.emf|WMF|*.wmf|TIFF|*.tif;*.tiff";
}

}  // namespace

void LoadImages(TEditContext& e, TNoteCollection& notes) {
  TFileDialogRequest request;
  request.Title = Str(kHintImportImage);
  request.Folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Home is used when there is no pictures folder or it is not a directory.
  if (request.Folder.isEmpty() || !QFileInfo(request.Folder).isDir()) request.Folder = QDir::homePath();
  request.Filter = pictureFilter();
  const QStringList files = e.Prompts.OpenFilesDialog(request);
  if (files.isEmpty()) return;
  switch (e.Prompts.BoardMessageDlg(Str(kMsgImageSetAsBackground), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case TModalResult::Yes:
      // One new note after the current one per picture, the picture its background.
      for (const QString& file : files) {
        // A note that cannot be made ends the loop; notes already made stay.
        if (!notes.NewNote(pkPlainNote)) return;
        notes.SetNoteBackground(file);
      }
      return;
    case TModalResult::No: {
      int32_t first = -1;
      for (const QString& file : files) {
        e.Tools.SetTool(tcPlaceImage);
        e.Tools.SetPendingImage(file);
        const int32_t id = PlaceImage(e, kCentred, file);
        // first keeps the first non-negative id returned, which is selected after the loop.
        if (first < 0) first = id;
      }
      e.Tools.SetTool(tcSelect);
      if (first >= 0) AddToSelection(e, first);
      return;
    }
    default: return;
  }
}

}  // namespace inkora
