// A button drawn with pictures by name: normal, pointer over, released,
// pressed and disabled, as the tool bar's buttons are.
#pragma once

#include <QAbstractButton>
#include <QString>

namespace inkora {

struct TButtonPictures {
  QString Normal, Over, Up, Down, Disabled;  // an empty slot shows Normal
  // NAME with its _OVER, _UP, _DOWN and _DIS states.
  static TButtonPictures Of(const QString& name);
  // The current-tool look: NAME_SELECT, pressed NAME_DOWN, over NAME_OVER.
  static TButtonPictures Selected(const QString& name);
  friend bool operator==(const TButtonPictures&, const TButtonPictures&) = default;
};

class TImageButton final : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TImageButton(QWidget* parent = nullptr);
  void SetPictures(const TButtonPictures& pictures);
  const TButtonPictures& Pictures() const { return FPictures; }
  // How many times the pictures were changed (a picture set equal to the
  // one shown is not counted).
  int PictureLoads() const { return FLoads; }
  // The group item it stands for (tool-bar Tag).
  int Tag = 0;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  TButtonPictures FPictures;
  int FLoads = 0;
  bool FHover = false;
};

}  // namespace inkora
