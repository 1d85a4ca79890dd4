#include "menu/qt/ViewMenu.h"

namespace ui {

namespace {

using platform::ViewAction;

struct Item {
  const char* caption;
  ViewAction action;
};

constexpr Item kItems[] = {{"Zoom &In", ViewAction::ZoomIn},
                           {"Zoom &Out", ViewAction::ZoomOut},
                           {"&Actual Size", ViewAction::ActualSize},
                           {"&Full Screen", ViewAction::FullScreen}};

}  // namespace

QList<QAction*> MakeViewActions(QWidget& window, platform::QtArenaWindow& arena) {
  QList<QAction*> actions;
  for (const Item& item : kItems) {
    auto* action = new QAction(QString::fromUtf8(item.caption), &window);
    action->setShortcuts(platform::ViewKeysOf(item.action));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window,
                     [&arena, which = item.action] { arena.Do(which); });
    actions.push_back(action);
  }
  window.addActions(actions);
  return actions;
}

}  // namespace ui
