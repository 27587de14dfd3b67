/*
 * Shows the notes of a TNoteListSession as icons and turns clicks, Delete and drags into calls on
 * that session. TNoteListView accepts only drags that start in itself. It reports them through the
 * DragOver and Dropped signals, which the dialog answers with CanDrop and Drop. FThumbs runs
 * parallel to the list rows: index i belongs to item i and stays null until the session's
 * thumbnail source delivers it. Each rebuild and each deletion asks the source for the entries
 * still null.
 */
#include "forms/notes/uNoteList.h"

#include "base/uLang.h"
#include "engine/notes/uNoteList.h"
#include "forms/shell/uLangForms.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace inkora {

namespace {

constexpr const char* kNoteMime = "application/x-inkora-note";

// What an item shows until its thumbnail arrives: an empty frame.
const QIcon& blankThumbnail() {
  // Built on the first call and shared by every item.
  static const QIcon icon = [] {
    QImage img(kNoteThumbSize, QImage::Format_RGB32);
    img.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter g(&img);
    g.setPen(Qt::black);
    // Shrinking by one pixel keeps the right and bottom lines of the frame inside the image.
    g.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return QIcon(QPixmap::fromImage(img));
  }();
  return icon;
}

}  // namespace

// ---- TNoteListView ----

TNoteListView::TNoteListView(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setIconSize(kNoteThumbSize);
  setResizeMode(QListView::Adjust);
  setWrapping(true);
  setUniformItemSizes(true);
  setSpacing(6);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Items stay where the layout puts them; a drop moves a note, not an icon.
  setMovement(QListView::Static);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
}

void TNoteListView::startDrag(Qt::DropActions) {
  QListWidgetItem* item = currentItem();
  if (!item) return;
  // QDrag::exec blocks while the drag runs, and this view's drag events read FDragRow during that
  // time. Resetting it afterwards makes later drags that do not come from a row here fail.
  FDragRow = row(item);
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  // The handlers in this view use FDragRow, not this payload.
  mime->setData(kNoteMime, QByteArray::number(FDragRow));
  drag->setMimeData(mime);
  drag->setPixmap(item->icon().pixmap(kNoteThumbSize / 4));
  drag->exec(Qt::MoveAction);
  FDragRow = -1;
}

void TNoteListView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && event->mimeData()->hasFormat(kNoteMime))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TNoteListView::dragMoveEvent(QDragMoveEvent* event) {
  bool accept = false;
  // The receiver lives in the same thread, so the connection is direct and accept is set before
  // the next line reads it. With no receiver, accept stays false.
  if (event->source() == this && FDragRow >= 0) Q_EMIT DragOver(FDragRow, event->position().toPoint(), accept);
  if (accept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TNoteListView::dropEvent(QDropEvent* event) {
  if (event->source() != this || FDragRow < 0) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The question comes once the drag has ended, not inside it.
  const int source = FDragRow;
  const QPoint pos = event->position().toPoint();
  // The signal is queued, so it runs after exec has returned and FDragRow is already -1. That is
  // why the row is captured here.
  QMetaObject::invokeMethod(this, [this, source, pos] { Q_EMIT Dropped(source, pos); }, Qt::QueuedConnection);
}

// ---- TfrmNoteList ----

TfrmNoteList::TfrmNoteList(TNoteListSession& session, QWidget* parent) : QDialog(parent), FSession(session) {
  setObjectName("frmNoteList");
  ApplyFont(this);
  setWindowTitle(Str(kNoteListTitle));
  setFixedSize(771, 645);
  lv1 = new TNoteListView(this);
  lv1->setObjectName("lv1");
  lv1->setGeometry(0, 0, 771, 606);
  btnDel = new QPushButton(Str(kNoteListDelete), this);
  btnDel->setObjectName("btnDel");
  btnDel->setGeometry(604, 612, 75, 25);
  btnDel->setAutoDefault(false);
  btnClose = new QPushButton(Str(kCommonClose), this);
  btnClose->setObjectName("btnClose");
  btnClose->setGeometry(685, 612, 75, 25);
  btnClose->setAutoDefault(false);
  // Notes are neither deleted nor moved while a recording with timeline runs.
  btnDel->setVisible(FSession.CanEdit());

  connect(lv1, &QListWidget::itemClicked, this, &TfrmNoteList::lv1Click);
  connect(lv1, &QListWidget::itemDoubleClicked, this, &TfrmNoteList::lv1DblClick);
  connect(lv1, &TNoteListView::DragOver, this, [this](int source, QPoint pos, bool& accept) {
    accept = lv1DragOver(source, pos);
  });
  connect(lv1, &TNoteListView::Dropped, this, &TfrmNoteList::lv1DragDrop);
  connect(btnDel, &QPushButton::clicked, this, &TfrmNoteList::btnDelClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(&FSession.Thumbnails(), &TNoteThumbnails::Ready, this, &TfrmNoteList::ThumbnailReady);

  // Every entry starts null, so the build below shows blank frames and requests all thumbnails.
  FThumbs.resize(size_t(FSession.Count()));
  BuildThumbnails();
}

TfrmNoteList::~TfrmNoteList() { FSession.Thumbnails().Stop(); }

int TfrmNoteList::ThumbnailsPending() const { return FSession.Thumbnails().Pending(); }

void TfrmNoteList::BuildThumbnails() {
  lv1->clear();
  for (int i = 0; i < FSession.Count(); ++i) {
    auto* item = new QListWidgetItem(NoteListCaption(i, false), lv1);
    const QImage& thumb = FThumbs[size_t(i)];
    item->setIcon(thumb.isNull() ? blankThumbnail() : QIcon(QPixmap::fromImage(thumb)));
  }
  // Example: thumbnails [img, null, img, null] lead to Request({1, 3}).
  RequestMissing();
}

void TfrmNoteList::RequestMissing() {
  QList<int> missing;
  for (size_t i = 0; i < FThumbs.size(); ++i)
    if (FThumbs[i].isNull()) missing << int(i);
  FSession.Thumbnails().Request(missing);
}

void TfrmNoteList::ThumbnailReady(int index, const QImage& thumb) {
  // A thumbnail whose index no longer matches a row, such as one for a note deleted since the
  // request, is dropped.
  if (index < 0 || index >= int(FThumbs.size()) || index >= lv1->count()) return;
  FThumbs[size_t(index)] = thumb;
  lv1->item(index)->setIcon(QIcon(QPixmap::fromImage(thumb)));
}

void TfrmNoteList::lv1Click(QListWidgetItem* item) {
  // A ctrl-click that deselects the item does not reach the session.
  if (item && item->isSelected()) FSession.Click(lv1->row(item));
}

void TfrmNoteList::lv1DblClick(QListWidgetItem* item) {
  // The dialog closes only when the session reports that it should.
  if (item && FSession.DoubleClick(lv1->row(item))) accept();
}

void TfrmNoteList::btnDelClick() {
  std::vector<int> rows;
  for (const QListWidgetItem* item : lv1->selectedItems()) rows.push_back(lv1->row(item));
  // The rows are removed highest first, so removing a row never shifts the ones still to go. For
  // selection {5, 2}, row 5 goes first, then row 2.
  std::sort(rows.begin(), rows.end());
  switch (FSession.Delete(rows)) {
    case TNoteListSession::TDeleteResult::Nothing: return;
    // When every note was deleted, the dialog closes without touching the list.
    case TNoteListSession::TDeleteResult::DeletedAll: accept(); return;
    case TNoteListSession::TDeleteResult::Deleted: break;
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    delete lv1->takeItem(*it);
    FThumbs.erase(FThumbs.begin() + *it);
  }
  // Captions are renumbered because every row after a deleted one moved up.
  for (int i = 0; i < lv1->count(); ++i) lv1->item(i)->setText(NoteListCaption(i, true));
  // Thumbnails on their way were dropped with the deletion; ask again.
  RequestMissing();
}

bool TfrmNoteList::lv1DragOver(int source, QPoint pos) {
  if (!FSession.CanEdit()) return false;
  // Every drag move within 4 px of the top scrolls up one step, and every move within 10 px of the
  // bottom scrolls down one step.
  if (pos.y() <= 4)
    lv1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (pos.y() > lv1->viewport()->height() - 10)
    lv1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const QListWidgetItem* over = lv1->itemAt(pos);
  return over && FSession.CanDrop(source, lv1->row(over));
}

void TfrmNoteList::lv1DragDrop(int source, QPoint pos) {
  const QListWidgetItem* over = lv1->itemAt(pos);
  if (!over) return;
  const int target = lv1->row(over);
  if (!FSession.Drop(source, target)) return;
  // The pictures move with their notes; any still missing are asked again.
  QImage moved = FThumbs[size_t(source)];
  FThumbs.erase(FThumbs.begin() + source);
  FThumbs.insert(FThumbs.begin() + target, moved);
  // The rebuild redraws every caption and icon and requests the thumbnails still missing.
  BuildThumbnails();
  lv1->clearSelection();
  // The moved note becomes the only selected item, and it is scrolled into view.
  lv1->setCurrentRow(target);
  lv1->item(target)->setSelected(true);
  lv1->scrollToItem(lv1->item(target));
}

}  // namespace inkora
