// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/HelpWindow.h"

#include <algorithm>

#include "menu/qt/WindowLook.h"

namespace ui {

namespace {

// Lays out a fixed-size help window from a constant table of positions and texts. The constructor
// turns each table entry into a label owned by the window, colours three of them by index, and
// last creates the host through which Present shows the window. The table's order therefore
// matters: an entry's position is its label's index.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 457;

// Positions and sizes are pixels within the client area, the origin at its top left.
struct HelpText {
  int x, y, width, height;
  const char* text;
};

// lblHelp(0) to lblHelp(12), by index.
constexpr HelpText kHelpTexts[] = {
    {8, 0, 793, 105,
     "Vortlebee is a variation on the classic Snake game.  The primary objective is to consume as "
     "many apples as possible without running into yourself or the walls.  Generally, each time "
     "Vortlebee eats an apple he gets large.  Vortlebee moves in all directions, so to control "
     "him use the Left Arrow Key to turn counter-clockwise and the Right Arrow Key to turn "
     "clockwise.  Try to get the highest score in each mode!  Press P to pause and see your "
     "score."},
    {8, 256, 800, 25,
     "Standard Mode - Consume 10 Apples before the door opens to reach the next, and harder "
     "stage."},
    {8, 280, 800, 25,
     "Endless Mode - Same as Standard Mode but there is only one level with unlimited apples."},
    {8, 304, 800, 25,
     "Shrinking Mode - Standard mode, but with a twist.  The level gets smaller and smaller as "
     "time goes on."},
    {8, 328, 800, 41,
     "The Diet of Worms - In this mode it is Vortlebee that is shrinking and you need to keep him "
     "alive by eating apples quickly."},
    {8, 368, 800, 41,
     "Dagger Drop: Instead of increasing in length from eating apples, Vortlebee only grows in "
     "size when hit by a dagger falling from the sky."},
    {8, 408, 800, 41,
     "Survival: Your worm never stops growing in this mode.  There are no apples to collect, your "
     "score is based solely on how long you survive."},
    {8, 104, 120, 25, "Game Settings:"},
    {8, 128, 664, 25, "Speed: How fast Mossgrub moves across the screen."},
    {8, 152, 664, 25, "Arena Starting Size: How large the screen is to begin with"},
    {8, 176, 664, 25, "Difficulty: How hard the game settings are"},
    {8, 200, 664, 25,
     "Control Type: How much Mossgrub's angle of movement changes per key pressed"},
    {8, 232, 120, 25, "Game Options:"},
};

}  // namespace

// No parent, so it is a window of its own. CustomizeWindowHint turns off the default decorations,
// and only the title and close box are asked for again, without minimise or maximise.
HelpWindow::HelpWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("Vortlebee Help"));
  setFixedSize(kClientWidth, kClientHeight);
  PaintWhite(*this);
  const QFont font = PixelFont(kArial, kPixels12Point, QFont::Bold);
  // The count comes from lblHelp, not from the table, so kHelpTexts must hold at least as many
  // entries as the array.
  for (std::size_t index = 0; index < lblHelp.size(); ++index) {
    const HelpText& help = kHelpTexts[index];
    auto* label = new QLabel(QString::fromUtf8(help.text), this);
    // Keeps Qt from guessing the format and reading a text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    // The right margin below follows from these numbers: x 8 and width 800 reach 8 pixels past the
    // edge, giving a margin of 8; width 793 gives 1, and width 120 gives 0.
    label->setGeometry(help.x, help.y, help.width, help.height);
    // A label that reaches past the window's right edge wraps its text
    // before the edge, so that no word is cut off.
    label->setContentsMargins(0, 0, std::max(0, help.x + help.width - kClientWidth), 0);
    lblHelp[index] = label;
  }
  // Blue marks the introduction; indexes 7 and 12 are the two headings, in red. Inserting a text
  // earlier in the table would shift these.
  SetTextColour(*lblHelp[0], QColor(0, 0, 255));
  SetTextColour(*lblHelp[7], QColor(255, 0, 0));
  SetTextColour(*lblHelp[12], QColor(255, 0, 0));
  // Made last, when the window it is given is fully set up. It is declared after events_, so it is
  // destroyed before it.
  host_ = std::make_unique<platform::QtFormHost>(events_, *this);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::Present() {
  host_->Show();
}

}  // namespace ui
