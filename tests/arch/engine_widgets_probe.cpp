/*
 * Needs the Qt widget headers to compile and returns the size of a QWidget.
 */
#include <QtWidgets/QWidget>
int probe() { return sizeof(QWidget); }
