// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/ViewMenu.h"

namespace ui {

namespace {

using platform::ViewAction;

// Builds the View menu from a table that pairs each caption with an arena action, which supplies
// both the shortcuts and what a click does.
struct Item {
  const char* caption;
  ViewAction action;
};

constexpr Item kItems[] = {{"Zoom &In", ViewAction::ZoomIn},
                           {"Zoom &Out", ViewAction::ZoomOut},
                           {"&Actual Size", ViewAction::ActualSize},
                           {"&Full Screen", ViewAction::FullScreen}};

}  // namespace

QMenu& AddViewMenu(MenuBar& bar, platform::QtArenaWindow& arena) {
  auto* view = new QMenu(QStringLiteral("&View"), &bar);
  for (const Item& item : kItems) {
    QAction* action = view->addAction(QString::fromUtf8(item.caption));
    action->setShortcuts(platform::ViewKeysOf(item.action));
    // The arena is held by reference and must outlive the menu's use; the action is copied into
    // the handler.
    QObject::connect(action, &QAction::triggered, view,
                     [&arena, which = item.action] { arena.Do(which); });
  }
  // Inserting before Settings is what places View after Game.
  bar.insertMenu(bar.SettingsMenu().menuAction(), view);
  return *view;
}

}  // namespace ui
