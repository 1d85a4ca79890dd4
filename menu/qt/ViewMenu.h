#pragma once
// The View menu's items: Zoom In, Zoom Out, Actual Size and Full Screen, each
// with the desktop's standard keys, doing what the same keys do in the arena.

#include <QAction>
#include <QList>
#include <QWidget>

#include "platform/qt/QtArenaWindow.h"

namespace ui {

// The items, owned by window, whose keys work wherever window has the focus.
QList<QAction*> MakeViewActions(QWidget& window, platform::QtArenaWindow& arena);

}  // namespace ui
