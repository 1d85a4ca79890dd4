// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/QtFormHost.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/qt/KeyNames.h"

namespace platform {

namespace {

// The form whose window was last the program's active one.
QtFormHost* lastActiveForm = nullptr;

std::map<const QWidget*, QtFormHost*>& Hosts() {
  static std::map<const QWidget*, QtFormHost*> hosts;
  return hosts;
}

// How long the focus may flicker while a window becomes a full screen.
constexpr int kFlickerMs = 1000;

}  // namespace

int VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same codes as ASCII
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kKeyF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    default:
      return 0;
  }
}

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

QtFormHost::QtFormHost(FormEvents& events, QWidget& widget) : events_(events), widget_(widget) {
  widget_.installEventFilter(this);
  Hosts()[&widget_] = this;
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          &QtFormHost::OnApplicationState);
}

QtFormHost::~QtFormHost() {
  if (lastActiveForm == this) lastActiveForm = nullptr;
  Hosts().erase(&widget_);
}

QtFormHost* QtFormHost::Of(const QWidget* widget) {
  const auto host = Hosts().find(widget);
  return host != Hosts().end() ? host->second : nullptr;
}

std::map<int, QtFormHost::Press>::const_iterator QtFormHost::HeldWith(quint32 nativeKey) const {
  return std::find_if(presses_.begin(), presses_.end(),
                      [&](const auto& held) { return held.second.nativeKey == nativeKey; });
}

bool QtFormHost::RepeatChangesNothing(quint32 nativeKey) const {
  const auto held = HeldWith(nativeKey);
  return held != presses_.end() && PressChangesNothing(held->first);
}

bool QtFormHost::PressChangesNothing(int qtKey) const {
  if (!loaded_) return false;
  if (controls_ != nullptr) return controls_->KeyDownChangesNothing(KeyNameOf(qtKey));
  return events_.Form_KeyDownChangesNothing(VirtualKeyOf(qtKey));
}

void QtFormHost::LetGo(quint32 nativeKey) {
  const auto held = HeldWith(nativeKey);
  if (held == presses_.end()) return;
  const auto [key, press] = *held;
  presses_.erase(held);
  Release(key, press);
}

// The key's release, as the window system would give it.
void QtFormHost::Release(int qtKey, const Press& press) {
  TakeKey(QKeyEvent(QEvent::KeyRelease, qtKey, press.modifiers, press.nativeKey,
                    press.nativeVirtualKey, press.nativeModifiers, press.text));
}

void QtFormHost::QueueActivate() {
  ++queuedActivations_;
  QPointer<QWidget> alive(&widget_);
  QTimer::singleShot(0, &widget_, [this, alive] {
    if (!alive || queuedActivations_ == 0) return;  // it ran before a click
    --queuedActivations_;
    RunActivate();
  });
}

// A window hidden since its activation was queued is no longer the one the
// player looks at: the menu hidden by Start must not read its buttons again
// into the game's choices, after the game's setup has raised its speed.
void QtFormHost::RunActivate() {
  if (loaded_ && widget_.isVisible()) events_.Form_Activate();
}

void QtFormHost::ActivateIfQueued() {
  while (queuedActivations_ > 0) {
    --queuedActivations_;
    RunActivate();
  }
}

void QtFormHost::ExpectFocusFlicker() {
  flickerEnds_.setRemainingTime(kFlickerMs);
}

void QtFormHost::OnApplicationState(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive || !loaded_) return;
  if (flickerEnds_.hasExpired()) {
    Deactivate();
    return;
  }
  QPointer<QWidget> alive(&widget_);
  QTimer::singleShot(kFlickerMs / 2, &widget_, [this, alive] {
    if (alive && loaded_ && qGuiApp->applicationState() != Qt::ApplicationActive) Deactivate();
  });
}

void QtFormHost::Deactivate() {
  // A key held down now is released in the other program: this window
  // would never hear of it, and the worm would go on turning.
  for (const auto& [key, press] : std::exchange(presses_, {})) Release(key, press);
  events_.Form_AppDeactivate();
}

void QtFormHost::Show() {
  if (!loaded_) {
    loaded_ = true;
    events_.Form_Load();
  }
  widget_.show();
  widget_.raise();
  widget_.activateWindow();
  lastActiveForm = this;
  QueueActivate();
}

void QtFormHost::Hide() {
  widget_.hide();
}

void QtFormHost::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  widget_.hide();
  events_.Form_Unload();
}

bool QtFormHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &widget_) return false;
  switch (event->type()) {
    case QEvent::WindowActivate:
      // The window manager's notice can come late, when the window has been
      // hidden already: a hidden window is not active.
      if (lastActiveForm != this && widget_.isVisible()) {
        const bool cameFromOurs = lastActiveForm != nullptr;
        lastActiveForm = this;
        if (cameFromOurs && loaded_) QueueActivate();
      }
      return false;
    case QEvent::Close:
      event->ignore();
      if (onCloseBox)
        onCloseBox();
      else
        Unload();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      NoteHeld(*static_cast<QKeyEvent*>(event));
      return TakeKey(*static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

void QtFormHost::NoteHeld(const QKeyEvent& key) {
  if (key.type() == QEvent::KeyPress)
    presses_[key.key()] = Press{key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                                key.nativeModifiers(), key.text()};
  else
    presses_.erase(key.key());
}

// True when the key was the form's to take: an action's key for the
// controls, or a key with a virtual code for the form.
bool QtFormHost::TakeKey(const QKeyEvent& key) {
  const bool down = key.type() == QEvent::KeyPress;
  const int shift = ShiftStateOf(key.modifiers());
  // A held key's repeat that would change nothing is spared, as it is on X
  // before Qt handles it (XKeyRepeats.h); Qt repeats a key itself elsewhere.
  if (down && key.isAutoRepeat() && PressChangesNothing(key.key())) return true;
  if (controls_ != nullptr) {
    const std::string name = KeyNameOf(key.key());
    if (controls_->Keys().ActionOf(name)) {
      // A held key repeats as key-downs; the release the window system
      // reports with each repeat is no key-up.
      if (!down && key.isAutoRepeat()) return true;
      controls_->Key(name, down, shift);
      return true;
    }
  }
  const int code = VirtualKeyOf(key.key());
  if (code == 0) return false;
  // With controls, the arena's actions come only by the player's own keys;
  // a key that is no action's (Space, Esc for a replay) passes as it is.
  if (controls_ != nullptr && IsActionCode(code)) return false;
  if (!down && key.isAutoRepeat()) return true;
  if (down)
    events_.Form_KeyDown(code, shift);
  else
    events_.Form_KeyUp(code, shift);
  return true;
}

}  // namespace platform
