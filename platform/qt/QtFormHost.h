// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A form's window on Qt: the host that gives the form its Load, Activate,
// Unload and key events.

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "platform/Controls.h"
#include "platform/Forms.h"

namespace platform {

// Maps a Qt key to the virtual key code the game knows, 0 for none.
int VirtualKeyOf(int qtKey);
// Shift 1, Ctrl 2, Alt 4.
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

// Delivers a form's events for one top-level widget.
//
// Activate comes after the code that showed the window has returned, and when
// the player moves to this window from another window of the program; neither
// a message box closing nor a switch to another application brings it.
// A loaded form hears when the whole program stops being the active
// application, after the release of every key still held (their releases go
// to the program the player switched to); Qt keeps the program active while one of its own windows
// or message boxes has the focus.
class QtFormHost : public QObject, public FormWindow {
 public:
  QtFormHost(FormEvents& events, QWidget& widget);
  ~QtFormHost() override;

  void Show() override;
  void Hide() override;
  void Unload() override;
  bool IsLoaded() const { return loaded_; }
  QWidget& Widget() { return widget_; }

  // The window is about to become a full screen or a window again: the
  // window manager may take the focus away for a moment, which is no switch
  // to another program. For the next second, the program losing the focus
  // counts only if it has not come back half a second later.
  void ExpectFocusFlicker();

  // Runs now an Activate still queued: a window is active before anything
  // in it is clicked, so the form hears its Activate before the click.
  void ActivateIfQueued();

  // What the close box does; by default it unloads the form.
  std::function<void()> onCloseBox;
  // The window's keys go to these controls by name, which pass on the
  // actions' keys; without them the form hears every key's virtual code.
  void SetControls(Controls* controls) { controls_ = controls; }

  // The host of a widget's form, if it has one.
  static QtFormHost* Of(const QWidget* widget);
  // Whether pressing again now the key held down with this window system
  // code would change nothing in the form.
  bool RepeatChangesNothing(quint32 nativeKey) const;
  // The key held down with this window system code is let go: the form
  // hears its release as from the window system.
  void LetGo(quint32 nativeKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void QueueActivate();
  void RunActivate();
  // A key's press as it came (nativeKey: the window system's code for it).
  struct Press {
    Qt::KeyboardModifiers modifiers;
    quint32 nativeKey;
    quint32 nativeVirtualKey;
    quint32 nativeModifiers;
    QString text;
  };

  bool TakeKey(const QKeyEvent& key);
  void NoteHeld(const QKeyEvent& key);
  std::map<int, Press>::const_iterator HeldWith(quint32 nativeKey) const;
  bool PressChangesNothing(int qtKey) const;
  void Release(int qtKey, const Press& press);
  void OnApplicationState(Qt::ApplicationState state);
  void Deactivate();

  FormEvents& events_;
  QWidget& widget_;
  bool loaded_ = false;
  int queuedActivations_ = 0;  // queued and not yet run
  Controls* controls_ = nullptr;
  // Every key pressed in this window and not yet released, by its Qt key.
  std::map<int, Press> presses_;
  QDeadlineTimer flickerEnds_{0};  // expired
};

}  // namespace platform
