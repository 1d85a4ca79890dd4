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
//
// With SCRIPTED_PLAYER_HOLD=DIR it plays nothing: it watches the kept game
// the program was started with (--replay) and holds the picture twice with
// the watcher's pause, once soon after the arena shows and once when a shake
// has moved the picture, so that the screen can be photographed. Each hold
// prints a line and lasts until a file named "go" appears in DIR:
//
//   held: steady          the arena at its place
//   held: shaken          the arena moved by a shake
//
// Once the watch is over it closes the menu window it comes back to.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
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

// What a player does first at every step: gives up on a game that never ends
// and answers a message box. True when it answered one.
bool AnsweredBox(const QElapsedTimer& clock) {
  if (clock.elapsed() > kGiveUpMs) {
    Say(QStringLiteral("scripted player: gave up"));
    std::_Exit(2);
  }
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) return false;
  Say(QStringLiteral("message: ") + box->text());
  box->accept();
  return true;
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
    if (AnsweredBox(clock_)) return;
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

// A shake moves the arena's picture up and left, uncovering a strip of the
// background at the right, where the wall stands while the arena is at its
// place.
bool RightWallShows(QWidget* arena) {
  const QImage picture = arena->grab().toImage();
  const int x = picture.width() - 1;
  for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
    if (qGray(picture.pixel(x, y)) > 64) return false;
  return true;
}

class Holder final : public QObject {
 public:
  Holder(QObject* parent, const QString& folder) : QObject(parent), go_(folder + "/go") {
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    // Every pass of the event loop between two frames: a shake moves the
    // picture for one frame at a time.
    timer_.start(2);
    clock_.start();
  }

 private:
  enum class Stage {
    kWaitingForArena,
    kSteady,
    kHeldSteady,
    kWatching,
    kHeldShaken,
    kEnding,
    kDone
  };

  void Step() {
    if (AnsweredBox(clock_)) return;
    QWidget* arena = WatchedArena();
    switch (stage_) {
      case Stage::kWaitingForArena:
        if (arena == nullptr) return;
        shown_.start();
        stage_ = Stage::kSteady;
        break;
      case Stage::kSteady:
        // Some frames in, with the worm under way.
        if (shown_.elapsed() < 300 || arena == nullptr || !RightWallShows(arena)) return;
        Hold(arena, QStringLiteral("steady"), Stage::kHeldSteady);
        break;
      case Stage::kWatching:
        if (arena == nullptr) {
          Finish();
        } else if (!RightWallShows(arena)) {
          Hold(arena, QStringLiteral("shaken"), Stage::kHeldShaken);
        }
        break;
      case Stage::kHeldSteady:
      case Stage::kHeldShaken:
        if (QFile::exists(go_)) Release(arena);
        break;
      case Stage::kEnding:
        if (arena == nullptr) Finish();
        break;
      case Stage::kDone:
        break;
    }
  }

  // The arena window while the kept game is watched in it.
  static QWidget* WatchedArena() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->windowTitle().startsWith(QStringLiteral("Replay")))
        return window;
    return nullptr;
  }

  void Hold(QWidget* arena, const QString& what, Stage held) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QApplication::sendEvent(arena, &space);
    }
    stage_ = held;
    Say(QStringLiteral("held: ") + what);
  }

  // The watch goes on from the event loop, as after a key of the watcher's.
  void Release(QWidget* arena) {
    QFile::remove(go_);
    stage_ = stage_ == Stage::kHeldSteady ? Stage::kWatching : Stage::kEnding;
    if (arena == nullptr) return;
    QApplication::postEvent(
        arena, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QApplication::postEvent(arena, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                                                 QStringLiteral(" ")));
  }

  void Finish() {
    stage_ = Stage::kDone;
    if (QWidget* menu = MenuWindow()) menu->close();
  }

  QTimer timer_;
  QElapsedTimer clock_;
  QElapsedTimer shown_;
  const QString go_;
  Stage stage_ = Stage::kWaitingForArena;
};

// Runs as the application object is made; the player starts with its event
// loop.
void StartPlayer() {
  QMetaObject::invokeMethod(
      qApp,
      [] {
        const QString hold = qEnvironmentVariable("SCRIPTED_PLAYER_HOLD");
        if (hold.isEmpty())
          new Player(qApp);
        else
          new Holder(qApp, hold);
      },
      Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPlayer)
