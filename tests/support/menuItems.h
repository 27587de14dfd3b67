// The items of a menu as a test compares them.
#pragma once

#include <QAction>
#include <QWidget>
#include <QStringList>

namespace inkora::test {

// Each item's object name in order, separators as "|", hidden entries in brackets.
inline QStringList MenuItems(const QWidget* menu) {
  QStringList items;
  for (QAction* a : menu->actions()) {
    const QString name = a->isSeparator() ? "|" : a->objectName();
    items << (a->isVisible() ? name : "[" + name + "]");
  }
  return items;
}

}  // namespace inkora::test
