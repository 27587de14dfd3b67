// The note list dialog: every note as a 320 x 240 thumbnail. A double-click
// jumps to a note, Delete deletes the selected notes (or, with all of them
// selected, starts afresh), and dropping one thumbnail on another moves that
// note there. The dialog opens at once: thumbnails come from worker threads
// and replace the blank frames as they arrive. What each action does to the
// presentation is the session's business; the dialog shows the result.
#pragma once

#include <QDialog>
#include <QImage>
#include <QListWidget>

#include <vector>

class QPushButton;

namespace inkora {

class TNoteListSession;

// The list view: one note per item, dragged onto one another.
class TNoteListView final : public QListWidget {
  Q_OBJECT
 public:
  explicit TNoteListView(QWidget* parent = nullptr);

 Q_SIGNALS:
  // Whether item `source` may be dropped at pos (viewport coordinates); the
  // receiver sets accept.
  void DragOver(int source, QPoint pos, bool& accept);
  void Dropped(int source, QPoint pos);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  int FDragRow = -1;  // the item being dragged from this view, -1 for none
};

class TfrmNoteList final : public QDialog {
  Q_OBJECT
 public:
  TfrmNoteList(TNoteListSession& session, QWidget* parent = nullptr);
  ~TfrmNoteList() override;

  TNoteListView* lv1 = nullptr;
  QPushButton* btnDel = nullptr;
  QPushButton* btnClose = nullptr;

  // The handlers, also reached directly by tests.
  void lv1Click(QListWidgetItem* item);
  void lv1DblClick(QListWidgetItem* item);
  void btnDelClick();
  // A drag of item source over pos (viewport coordinates): whether it may drop
  // there; the list scrolls near its top and bottom edges.
  bool lv1DragOver(int source, QPoint pos);
  void lv1DragDrop(int source, QPoint pos);

  // Thumbnails still being made.
  int ThumbnailsPending() const;

 private:
  void BuildThumbnails();
  void ThumbnailReady(int index, const QImage& thumb);
  void RequestMissing();

  TNoteListSession& FSession;
  std::vector<QImage> FThumbs;  // by item; null while still being made
};

}  // namespace inkora
