// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu window's View menu: its place in the bar, its items with the
// desktop's standard keys beside them, and what they do to the arena window.

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QStringList>

#include "menu/qt/IntroWindow.h"
#include "menu/qt/MenuBar.h"
#include "menu/qt/ViewMenu.h"

namespace {

TEST(ViewMenu, SitsAfterGameWithTheStandardKeysAndZoomsTheArena) {
  ui::IntroWindow menuWindow;
  platform::QtArenaWindow arena;
  QMenu& view = ui::AddViewMenu(menuWindow.Menus(), arena);
  QStringList menus;
  for (const QAction* action : menuWindow.Menus().actions()) menus << action->text();
  EXPECT_EQ(menus, (QStringList{"&Game", "&View", "Se&ttings", "Hel&p"}));

  const QList<QAction*> items = view.actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "Zoom &In");
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(QKeySequence::ZoomIn));
  EXPECT_EQ(items[1]->text(), "Zoom &Out");
  EXPECT_EQ(items[1]->shortcut(), QKeySequence(QKeySequence::ZoomOut));
  EXPECT_EQ(items[2]->text(), "&Actual Size");
  EXPECT_EQ(items[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
  EXPECT_EQ(items[3]->text(), "&Full Screen");
  EXPECT_TRUE(items[3]->shortcuts().contains(QKeySequence(Qt::Key_F11)));

  arena.SetZoom(2);
  items[0]->trigger();
  EXPECT_EQ(arena.Zoom(), 3);
  items[1]->trigger();
  items[1]->trigger();
  EXPECT_EQ(arena.Zoom(), 1);
  items[1]->trigger();
  EXPECT_EQ(arena.Zoom(), 1) << "no zoom below 1";
  arena.SetZoom(4);
  items[2]->trigger();
  EXPECT_EQ(arena.Zoom(), 1);
  items[3]->trigger();
  EXPECT_TRUE(arena.IsFullScreen());
  items[3]->trigger();
  EXPECT_FALSE(arena.IsFullScreen());
}

}  // namespace
