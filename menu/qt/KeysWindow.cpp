// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/KeysWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cstddef>

#include "platform/qt/KeyNames.h"

namespace ui {

namespace {

using platform::Action;
using platform::kActions;
using platform::kKeySlots;

// Edits a private copy of the key table and hands it over only on OK. A click on a key button puts
// its place into waiting_; the event filter then turns the next key press on that button into a
// change to table_, and ShowKeys writes the captions again from table_. While waiting_ is empty,
// keys keep their usual meaning in the dialog. Only accept passes table_ to the controls and the
// settings file, so Cancel simply drops the copy.
std::size_t IndexOf(Action action) {
  return static_cast<std::size_t>(action);
}

QString KeyText(const std::string& name) {
  return name.empty() ? QStringLiteral("(none)") : QString::fromStdString(name);
}

// Shift, Ctrl, Alt and the like pressed on their own are no key yet: the
// window waits for the key they are held with.
bool IsModifier(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

KeysWindow::KeysWindow(platform::Controls& controls, std::string settingsFile, QWidget* parent)
    : QDialog(parent),
      controls_(controls),
      settingsFile_(std::move(settingsFile)),
      table_(controls.Keys()) {
  setWindowTitle(QStringLiteral("Vortlebee Keys"));
  auto* grid = new QGridLayout;
  grid->addWidget(BoldLabel(QStringLiteral("Action"), this), 0, 0);
  grid->addWidget(BoldLabel(QStringLiteral("Key"), this), 0, 1);
  grid->addWidget(BoldLabel(QStringLiteral("Second key"), this), 0, 2);
  grid->addWidget(BoldLabel(QStringLiteral("Gamepad"), this), 0, 3);
  for (const Action action : kActions) {
    // Row 0 holds the headings, so the action with value 2 gets row 3 and its second key (slot 1)
    // column 2. The same value indexes buttons_, so the actions' values must stay below
    // kActions.size().
    const int row = static_cast<int>(IndexOf(action)) + 1;
    grid->addWidget(new QLabel(QString::fromUtf8(platform::ActionTitle(action)), this), row, 0);
    for (int slot = 0; slot < kKeySlots; ++slot) {
      auto* button = new QPushButton(this);
      button->setAutoDefault(false);
      button->setMinimumWidth(110);
      button->installEventFilter(this);
      connect(button, &QPushButton::clicked, this, [this, action, slot] { Wait({action, slot}); });
      buttons_[IndexOf(action)][static_cast<std::size_t>(slot)] = button;
      grid->addWidget(button, row, slot + 1);
    }
    // An action without a gamepad button must give an empty string, not null, as the pointer is
    // read at once.
    const char* pad = platform::PadButtonsOf(action);
    grid->addWidget(new QLabel(*pad != '\0' ? QString::fromUtf8(pad) : QStringLiteral("-"), this),
                    row, 3);
  }

  auto* south = new QLabel(
      QStringLiteral("On the gamepad, A starts a game from the menu and answers a message."), this);
  word_ = new QLabel(this);
  word_->setWordWrap(true);
  // Room for two lines from the start keeps a message that wraps from moving the buttons below it.
  word_->setMinimumHeight(2 * word_->fontMetrics().height());

  defaults_ = new QPushButton(QStringLiteral("&Defaults"), this);
  clear_ = new QPushButton(QStringLiteral("&Clear"), this);
  clear_->setToolTip(QStringLiteral("Make the chosen second key none"));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // one unasked.
  for (QPushButton* button : {defaults_, clear_, ok_, cancel_}) button->setAutoDefault(false);
  connect(clear_, &QPushButton::clicked, this, [this] { ClearWaiting(); });
  connect(defaults_, &QPushButton::clicked, this, [this] {
    table_ = platform::KeyTable::Defaults();
    waiting_.reset();
    word_->setText(QStringLiteral("The default keys are back."));
    ShowKeys();
  });
  // accept is virtual, so this reaches KeysWindow::accept and the keys are stored before the
  // dialog closes.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults_);
  buttons->addWidget(clear_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(south);
  layout->addWidget(word_);
  layout->addLayout(buttons);
  ShowKeys();
}

QPushButton& KeysWindow::KeyButton(Action action, int slot) {
  return *buttons_[IndexOf(action)][static_cast<std::size_t>(slot)];
}

void KeysWindow::accept() {
  controls_.SetKeys(table_);
  platform::WriteKeyTable(table_, settingsFile_);
  QDialog::accept();
}

// While the window waits for a key, every key pressed on the waiting button
// is the new key, the window's own keys (Tab, Esc, the buttons' letters)
// included.
bool KeysWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_ || watched != &KeyButton(waiting_->action, waiting_->slot)) return false;
  // Qt asks with ShortcutOverride before it tries shortcuts. Accepting it makes the key arrive as
  // a plain KeyPress; otherwise Alt+D would press Defaults instead of being taken here.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Returning true swallows the event but leaves waiting_ set, so the wait goes on. Of Shift+A,
  // Shift is passed over and A is taken, without its modifier.
  if (key->isAutoRepeat() || IsModifier(key->key())) return true;
  // The keys that clear a field elsewhere clear here too, rather than
  // becoming a key no one meant.
  if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
    ClearWaiting();
  else
    TakeKey(key->key());
  return true;
}

// A click on another key while one is awaited just moves the wait. ShowKeys has to run before the
// prompt is set: it restores the caption of the button left behind, and would wipe the prompt if
// it came after. The focus matters because the filter takes keys from the waiting button alone.
void KeysWindow::Wait(Place place) {
  waiting_ = place;
  ShowKeys();
  KeyButton(place.action, place.slot).setText(QStringLiteral("Press a key..."));
  KeyButton(place.action, place.slot).setFocus();
  word_->setText(QStringLiteral("Press the %1 for %2.")
                     .arg(place.slot == 0 ? QStringLiteral("key") : QStringLiteral("second key"),
                          QString::fromUtf8(platform::ActionTitle(place.action))));
}

// Serves both the Clear button and Delete or Backspace. Losing the focus does not end a wait, so a
// click on Clear still finds its place here. The button is enabled for second keys only, so the
// first-key message comes from the keyboard.
void KeysWindow::ClearWaiting() {
  if (!waiting_) return;
  const Place place = *waiting_;
  waiting_.reset();
  if (place.slot == 0) {
    word_->setText(QStringLiteral("A first key cannot be cleared; choose another key."));
  } else {
    table_.ClearSecondKey(place.action);
    word_->setText(QStringLiteral("%1: no second key")
                       .arg(QString::fromUtf8(platform::ActionTitle(place.action))));
  }
  ShowKeys();
}

// Needs waiting_ to be set, which eventFilter has checked. The wait ends whatever the outcome:
// after a refusal the player must click the key button again.
void KeysWindow::TakeKey(int qtKey) {
  const Place place = *waiting_;
  waiting_.reset();
  const std::string name = platform::KeyNameOf(qtKey);
  if (name.empty()) {
    word_->setText(QStringLiteral("That key has no name the game can keep; choose another key."));
  } else {
    const platform::Binding binding = table_.Bind(place.action, place.slot, name);
    word_->setText(
        binding.outcome == platform::Binding::Bound
            ? QStringLiteral("%1: %2").arg(QString::fromUtf8(platform::ActionTitle(place.action)),
                                           QString::fromStdString(name))
            : QString::fromStdString(platform::RefusalText(name, binding)));
  }
  ShowKeys();
}

void KeysWindow::ShowKeys() {
  for (const Action action : kActions)
    for (int slot = 0; slot < kKeySlots; ++slot)
      KeyButton(action, slot).setText(KeyText(table_.Key(action, slot)));
  // Read from waiting_, so callers must set or reset it before they call ShowKeys.
  clear_->setEnabled(waiting_ && waiting_->slot == 1);
}

void ConfigureKeys(platform::Controls& controls, const std::string& settingsFile, QWidget* parent) {
  KeysWindow window(controls, settingsFile, parent);
  window.exec();
}

}  // namespace ui
