// The board's message boxes: a modal box over parent with the engine's
// icon and button set, answering with the button that closed it.
#pragma once

#include "engine/ports/uUserPrompts.h"

#include <QString>

class QWidget;

namespace inkora {

TModalResult RunMessageBox(QWidget* parent, const QString& text, TMsgDlgType type, uint32_t buttons);

}  // namespace inkora
