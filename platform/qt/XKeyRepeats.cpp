// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/XKeyRepeats.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/KeyRepeats.h"
#include "platform/qt/QtFormHost.h"

namespace platform {

namespace {

QtFormHost* HostOf(const KeyRepeats::Key& key) {
  return QtFormHost::Of(QWidget::find(key.window));
}

// One round trip to the server: rare, as the two halves of a repeat nearly
// always come in the same pass.
bool KeyIsDown(uint32_t code) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
      xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
  return keymap != nullptr && code < 256 && (keymap->keys[code / 8] >> (code % 8) & 1) != 0;
}

class XKeyRepeatFilter final : public QAbstractNativeEventFilter {
 public:
  XKeyRepeatFilter() {
    repeats_.changesNothing = [](const KeyRepeats::Key& key) {
      const QtFormHost* host = HostOf(key);
      return host != nullptr && host->RepeatChangesNothing(key.code);
    };
    repeats_.stillDown = [](const KeyRepeats::Key& key) { return KeyIsDown(key.code); };
    repeats_.letGo = [](const KeyRepeats::Key& key) {
      if (QtFormHost* host = HostOf(key)) host->LetGo(key.code);
    };
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // A key event another client sent has the top bit set: no repeat of the
    // server's, and like any other event it ends a held-back release.
    switch (event->response_type) {
      case XCB_KEY_PRESS:
        return !repeats_.Pressed(KeyOf(event));
      case XCB_KEY_RELEASE:
        return !repeats_.Released(KeyOf(event));
      default:
        repeats_.OtherEvent();
        return false;
    }
  }

  void Settle() { repeats_.Settle(); }

 private:
  static KeyRepeats::Key KeyOf(const xcb_generic_event_t* event) {
    // A release has the same layout as a press.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    return KeyRepeats::Key{key->detail, key->event, key->time};
  }

  KeyRepeats repeats_;
};

std::unique_ptr<XKeyRepeatFilter>& Filter() {
  static std::unique_ptr<XKeyRepeatFilter> filter;
  return filter;
}

}  // namespace

void SpareKeyRepeats(QCoreApplication& application) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb") || Filter() != nullptr) return;
  Filter() = std::make_unique<XKeyRepeatFilter>();
  application.installNativeEventFilter(Filter().get());
  // Qt's own loops (a message box's, the menu's) settle before they wait.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &application, [] { SettleKeyRepeats(); });
}

void SettleKeyRepeats() {
  if (Filter() != nullptr) Filter()->Settle();
}

}  // namespace platform
