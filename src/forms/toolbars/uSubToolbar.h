// The sub-toolbar: a narrow column of every item of one tool-bar group
// (notes, colours, figures, erasers, select), popped out beside the bar. An
// item's click runs its command and closes the column; so does a click
// anywhere else.
#pragma once

#include "forms/toolbars/uImageButton.h"

#include <QList>
#include <QWidget>

namespace inkora {

class TBoard;

class TfrmMenu final : public QWidget {
  Q_OBJECT
 public:
  TfrmMenu(TBoard& board, QWidget* parent = nullptr);
  // Makes the items of group kind for a bar docked at toolbarPos (1 bottom:
  // the first item lowest, next to the bar; otherwise the first item on
  // top), sized to them; the caller places and shows the form.
  void Build(int kind, int toolbarPos);

  int SubToolbarKind = 0;
  int ChosenItem = 0;
  int ItemCount = 0;
  QList<TImageButton*> ItemButtons;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TBoard& FBoard;
};

}  // namespace inkora
