/*
 * Draws a push button without keyboard focus from named pictures: SetPictures stores a picture
 * set, sizes the button to its normal picture and repaints, while enter and leave events keep the
 * hover flag that paintEvent reads when it picks which picture to draw.
 */
#include "forms/toolbars/uImageButton.h"

#include "forms/toolbars/uButtonArt.h"

#include <QPainter>

namespace inkora {

TButtonPictures TButtonPictures::Of(const QString& name) {
  return {name, name + "_OVER", name + "_UP", name + "_DOWN", name + "_DIS"};
}

TButtonPictures TButtonPictures::Selected(const QString& name) {
  return {name + "_SELECT", name + "_OVER", name + "_SELECT", name + "_DOWN", name + "_DIS"};
}

TImageButton::TImageButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void TImageButton::SetPictures(const TButtonPictures& pictures) {
  // An equal set returns here, so neither the load count nor the size changes.
  if (pictures == FPictures) return;
  FPictures = pictures;
  ++FLoads;
  resize(sizeHint());
  update();
}

QSize TImageButton::sizeHint() const {
  const QSize s = ButtonPictureSize(FPictures.Normal);
  // A normal picture with no valid size falls back to kButtonSize.
  return s.isValid() ? s : kButtonSize;
}

void TImageButton::enterEvent(QEnterEvent* e) {
  FHover = true;
  update();
  QAbstractButton::enterEvent(e);
}

void TImageButton::leaveEvent(QEvent* e) {
  FHover = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void TImageButton::paintEvent(QPaintEvent*) {
  const QString* name = &FPictures.Normal;
  // Disabled wins over pressed, and pressed over hover; a state whose name is empty falls through
  // to the next one and finally to Normal.
  if (!isEnabled() && !FPictures.Disabled.isEmpty())
    name = &FPictures.Disabled;
  else if (isDown() && !FPictures.Down.isEmpty())
    name = &FPictures.Down;
  else if (FHover && !FPictures.Over.isEmpty())
    name = &FPictures.Over;
  QPainter g(this);
  g.drawPixmap(rect(), ButtonPicture(*name, devicePixelRatioF()));
}

}  // namespace inkora
