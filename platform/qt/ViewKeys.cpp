// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ViewKeys.h"

#include <QHash>

namespace platform {

namespace {

// The desktop's keys for a standard action, then ours where they lack them.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey standard, const QKeySequence& ours) {
  // The desktop's bindings are asked for once: a held arrow brings some 30
  // keys a second past the view's keys, and asking again costs more than
  // the rest of a key's handling.
  static QHash<QKeySequence::StandardKey, QList<QKeySequence>> bound;
  auto found = bound.constFind(standard);
  if (found == bound.constEnd())
    found = bound.insert(standard, QKeySequence::keyBindings(standard));
  QList<QKeySequence> keys = *found;
  if (!keys.contains(ours)) keys << ours;
  return keys;
}

}  // namespace

QList<QKeySequence> ViewKeysOf(ViewAction action) {
  switch (action) {
    case ViewAction::ZoomIn:
      // Ctrl+= is Ctrl++ without Shift on most keyboards.
      return StandardKeys(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    case ViewAction::ZoomOut:
      return StandardKeys(QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    case ViewAction::ActualSize:
      return {QKeySequence(Qt::CTRL | Qt::Key_0)};
    case ViewAction::FullScreen:
      return StandardKeys(QKeySequence::FullScreen, QKeySequence(Qt::Key_F11));
    case ViewAction::LeaveFullScreen:
      return {QKeySequence(Qt::Key_Escape)};
    case ViewAction::None:
      break;
  }
  return {};
}

ViewAction ViewActionOf(const QKeyEvent& key, bool fullScreen) {
  // The keypad does not change which key it is, and Shift may not: Ctrl++
  // is typed with Shift on many keyboards.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const auto keyCode = Qt::Key(key.key());
  const QKeySequence pressed(QKeyCombination(modifiers, keyCode));
  const QKeySequence unshifted(QKeyCombination(modifiers & ~Qt::ShiftModifier, keyCode));
  for (const ViewAction action : {ViewAction::ZoomIn, ViewAction::ZoomOut, ViewAction::ActualSize,
                                  ViewAction::FullScreen, ViewAction::LeaveFullScreen}) {
    if (action == ViewAction::LeaveFullScreen && !fullScreen) continue;
    for (const QKeySequence& keys : ViewKeysOf(action))
      if (keys == pressed || keys == unshifted) return action;
  }
  return ViewAction::None;
}

}  // namespace platform
