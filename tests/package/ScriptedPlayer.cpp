// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A player for the installed game, loaded into the real program with
// LD_PRELOAD by scripts/check-package.sh, so that the program under test is
// the installed file itself. It chooses Survival at Very Fast in a Small
// arena (the worm crawls straight on into a wall, and a Survival game always
// scores), presses Start, answers every message box with OK and closes the
// menu window once the game is over. It prints what a player would read:
//
//   menu high score: N    when the menu first shows, and again after the game
//   arena window: W x H   the arena window's client size when it first shows
//   message: TEXT         for every message box
//
// and "scripted player: gave up" with exit status 2 if the game never ends.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 50;
constexpr qint64 kGiveUpMs = 120000;

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

template <typename Widget>
Widget* WithText(QWidget* window, const QString& text) {
  for (Widget* widget : window->findChildren<Widget*>())
    if (widget->text() == text) return widget;
  return nullptr;
}

// The game's other window: the arena, once it shows.
QWidget* ArenaWindow(const QWidget* menu) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != menu && window->isVisible() && window->windowTitle() == menu->windowTitle())
      return window;
  return nullptr;
}

QWidget* MenuWindow() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (WithText<QPushButton>(window, QStringLiteral("&Start")) != nullptr) return window;
  return nullptr;
}

// The label right beside the caption "Current High Score:".
QString HighScore(QWidget* menu) {
  const QLabel* caption = WithText<QLabel>(menu, QStringLiteral("Current High Score:"));
  if (caption == nullptr) return QStringLiteral("?");
  const QLabel* nearest = nullptr;
  for (const QLabel* label : menu->findChildren<QLabel*>()) {
    if (label->y() != caption->y() || label->x() <= caption->x()) continue;
    if (nearest == nullptr || label->x() < nearest->x()) nearest = label;
  }
  return nearest != nullptr ? nearest->text() : QStringLiteral("?");
}

class Player final : public QObject {
 public:
  explicit Player(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    timer_.start(kPollMs);
    clock_.start();
  }

 private:
  enum class Stage { kWaitingForMenu, kStarted, kPlaying, kDone };

  void Step() {
    if (clock_.elapsed() > kGiveUpMs) {
      Say(QStringLiteral("scripted player: gave up"));
      std::_Exit(2);
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Say(QStringLiteral("message: ") + box->text());
      box->accept();
      return;
    }
    QWidget* menu = MenuWindow();
    if (menu == nullptr) return;
    switch (stage_) {
      case Stage::kWaitingForMenu:
        if (!menu->isVisible()) return;
        Say(QStringLiteral("menu high score: ") + HighScore(menu));
        for (const char* option : {"Survival", "Very Fast", "Small"})
          if (auto* button = WithText<QRadioButton>(menu, QString::fromUtf8(option)))
            button->click();
        stage_ = Stage::kStarted;
        WithText<QPushButton>(menu, QStringLiteral("&Start"))->click();
        break;
      case Stage::kStarted:
        if (!menu->isVisible()) stage_ = Stage::kPlaying;
        break;
      case Stage::kPlaying:
        if (!arenaSeen_) {
          if (const QWidget* arena = ArenaWindow(menu)) {
            arenaSeen_ = true;
            Say(QStringLiteral("arena window: %1 x %2").arg(arena->width()).arg(arena->height()));
          }
        }
        if (!menu->isVisible()) return;
        Say(QStringLiteral("menu high score: ") + HighScore(menu));
        stage_ = Stage::kDone;
        menu->close();
        break;
      case Stage::kDone:
        break;
    }
  }

  QTimer timer_;
  QElapsedTimer clock_;
  Stage stage_ = Stage::kWaitingForMenu;
  bool arenaSeen_ = false;
};

// Runs as the application object is made; the player starts with its event
// loop.
void StartPlayer() {
  QMetaObject::invokeMethod(
      qApp, [] { new Player(qApp); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPlayer)
