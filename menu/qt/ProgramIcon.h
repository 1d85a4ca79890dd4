#pragma once
// The program's icon, the same on every window: a dark worm curled around a
// red apple, drawn in code at 16, 32, 48 and 64 pixels.

#include <QIcon>
#include <QPixmap>

namespace ui {

QPixmap ProgramIconPixmap(int size);
QIcon ProgramIcon();

}  // namespace ui
