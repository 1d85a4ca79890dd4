// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real arena window on the offscreen platform: the game runs on the real
// clock and Qt's event pump, keys come in as Qt key events, and what the
// window shows is read back from the widget itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arena/ArenaForm.h"
#include "menu/qt/IntroWindow.h"
#include "platform/ArenaPictures.h"
#include "platform/Numbers.h"
#include "platform/ZoomedPicture.h"
#include "platform/doubles/Doubles.h"
#include "platform/qt/QtArenaWindow.h"
#include "platform/qt/QtServices.h"

namespace {

bool IsBlack(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
}

// Whether the screen's own copy of what the arena window shows is exactly
// the buffer, but under the pause label when it is up; nothing is painted to
// find out. The arena may be shown in a larger window of its own, which the
// arena window clips.
bool ScreenShows(platform::QtArenaWindow& window, const platform::Surface& buffer) {
  QWidget& widget = window.Widget();
  const QImage grabbed = widget.screen()
                             ->grabWindow(window.ShowingWindow().winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
  if (grabbed.width() < widget.width() || grabbed.height() < widget.height() ||
      widget.size() != QSize(buffer.Width(), buffer.Height()))
    return false;
  const QLabel& label = window.ScoreLabel();
  const QRect covered = label.isVisible() ? label.geometry() : QRect();
  for (int y = 0; y < buffer.Height(); ++y) {
    const platform::Rgb* row = buffer.Bits() + static_cast<size_t>(y) * buffer.Width();
    const auto* shown = reinterpret_cast<const QRgb*>(grabbed.constScanLine(y));
    for (int x = 0; x < buffer.Width(); ++x)
      if (shown[x] != row[x] && !covered.contains(x, y)) return false;
  }
  return true;
}

using platform::ArenaLayout;
using platform::Rgb;

// What the screen's copy of the arena's pixels holds, in device pixels.
QImage Shown(platform::QtArenaWindow& window) {
  QWidget& widget = window.Widget();
  QImage image = &window.ShowingWindow() == widget.windowHandle()
                     ? widget.grab().toImage()
                     : widget.screen()->grabWindow(window.ShowingWindow().winId()).toImage();
  return image.convertToFormat(QImage::Format_RGB32);
}

QSize ClientFor(QSize arena, int zoom, double ratio) {
  return QSize(static_cast<int>(std::ceil(arena.width() * zoom / ratio - 1e-9)),
               static_cast<int>(std::ceil(arena.height() * zoom / ratio - 1e-9)));
}

// Empty when every arena pixel is a block of zoom x zoom device pixels of
// its colour where the layout puts it, and, inside clip, every other device
// pixel is what outside gives; else where it first is not.
std::string Mismatch(const QImage& image, const platform::Surface& buffer,
                     const ArenaLayout& layout, const QRect& clip,
                     const std::function<Rgb(int, int)>& outside) {
  for (int y = clip.top(); y <= clip.bottom(); ++y)
    for (int x = clip.left(); x <= clip.right(); ++x) {
      if (!image.rect().contains(x, y)) return "the picture lacks " + std::to_string(x);
      const int ax = static_cast<int>(std::floor(double(x - layout.originX) / layout.zoom));
      const int ay = static_cast<int>(std::floor(double(y - layout.originY) / layout.zoom));
      const bool inside = ax >= 0 && ay >= 0 && ax < buffer.Width() && ay < buffer.Height();
      const Rgb want = inside ? buffer.Bits()[size_t(ay) * size_t(buffer.Width()) + size_t(ax)]
                              : outside(ax, ay);
      if ((image.pixel(x, y) & 0xffffff) != (want & 0xffffff))
        return "device pixel " + std::to_string(x) + "," + std::to_string(y) +
               (inside ? " of the arena" : " beside the arena");
    }
  return {};
}

QSize ScreenSizeOf(platform::QtArenaWindow& window) {
  return window.Widget().screen()->geometry().size();
}
double RatioOf(platform::QtArenaWindow& window) {
  return window.Widget().devicePixelRatioF();
}
QSize ArenaOf(platform::QtArenaWindow& window) {
  return QSize(window.Geometry().ScaleWidth(), window.Geometry().ScaleHeight());
}
// Shows the arena and lets it play frames, the apple out of the worm's way.
void PlayFrames(game::frmWorm& arena, platform::QtArenaWindow& window, int frames) {
  window.Show();
  arena.State().appleX = 20;
  arena.State().appleY = 20;
  ASSERT_TRUE(QTest::qWaitFor([&] { return arena.FramesRun() >= uint64_t(frames); }, 20000));
  window.Unload();
}

// The arena in the real window, on the real clock and Qt's event pump, with
// message boxes recorded (none may block a test) and the menu a double.
class RealArenaWindow : public testing::Test {
 protected:
  platform::SystemTickCounter ticks;
  platform::Random random{ticks, 7};
  platform::QtEventPump pump;
  platform::doubles::RecordingDialogs dialogs;
  platform::doubles::RecordingAudio audio;
  platform::Platform os{ticks,
                        random,
                        pump,
                        dialogs,
                        audio,
                        "/nonexistent-vortlebee-folder",
                        "/nonexistent-vortlebee-folder"};
  platform::doubles::PostedCalls posted;
  platform::doubles::FakeFormWindow menu{posted};
  game::Settings settings;
  platform::QtArenaWindow window;
  std::optional<game::frmWorm> arena;

  // A game at Medium speed with the worm starting straight up.
  void MakeArena(int32_t gameType = game::kStandard) {
    settings.gameType = gameType;
    settings.speed = 1;         // Medium: two pixels a frame
    settings.controlStyle = 2;  // Tight: the worm starts straight up
    settings.arenaSize = 1;
    settings.difficulty = 1;
    settings.multiplier = 1;
    arena.emplace(settings, os, window, platform::LoadArenaPictures());
    window.SetEvents(*arena);
    arena->SetMenuWindow(&menu);
  }
};

TEST_F(RealArenaWindow, ArrowKeysSteerTheTrailTheWindowShows) {
  MakeArena();
  game::frmWorm& arena = *this->arena;
  QWidget& widget = window.Widget();

  // Straight up for a while, then Right held, then P to pause.
  enum class Phase { Straight, Turning, Done };
  Phase phase = Phase::Straight;
  int frames = 0;
  int turnFrames = 0;
  double turnFromX = 0;
  double turnFromY = 0;
  QImage straightShot;
  int32_t headingAtTurn = 0;
  arena.onFrameShown = [&] {
    ++frames;
    game::ArenaState& st = arena.State();
    if (phase == Phase::Straight && frames == 12) {
      straightShot = widget.grab().toImage();
      const game::Segment& head = st.Point(st.headIndex);
      turnFromX = head.x;
      turnFromY = head.y;
      headingAtTurn = st.heading;
      QTest::keyPress(&widget, Qt::Key_Right);
      phase = Phase::Turning;
    } else if (phase == Phase::Turning && ++turnFrames == 12) {
      QTest::keyRelease(&widget, Qt::Key_Right);
      QTest::keyClick(&widget, Qt::Key_P);
      phase = Phase::Done;
    }
    if (frames > 400) st.running = false;  // never hang the test
  };

  settings.gameLoaded = false;
  window.Show();              // loads the arena (the setup) and queues its activation
  arena.State().appleX = 20;  // the apple stays out of the worm's way
  arena.State().appleY = 20;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return phase == Phase::Done && !arena.State().running; }, 20000));
  game::ArenaState& st = arena.State();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  EXPECT_EQ(phase, Phase::Done);

  // The straight part: a black column above the start point, on the
  // background picture.
  const int w = window.Geometry().ScaleWidth();
  const int h = window.Geometry().ScaleHeight();
  ASSERT_EQ(straightShot.width(), w);
  ASSERT_EQ(straightShot.height(), h);
  const int startX = w / 2;
  const int startY = h - 10;
  for (int y = startY - 20; y < startY; ++y)
    EXPECT_TRUE(IsBlack(straightShot, startX, y)) << "no trail at " << startX << "," << y;
  EXPECT_FALSE(IsBlack(straightShot, startX - 6, startY - 10));
  EXPECT_FALSE(IsBlack(straightShot, startX + 6, startY - 10));

  // Right turned the worm clockwise: from straight up towards the right.
  EXPECT_EQ(st.heading - headingAtTurn, 12);
  EXPECT_FALSE(st.rightDown);
  const QImage shot = widget.grab().toImage();
  const game::Segment& head = st.Point(st.headIndex);
  EXPECT_GT(head.x, turnFromX + 10);
  EXPECT_LT(head.y, turnFromY);
  EXPECT_TRUE(IsBlack(shot, num::Round(head.x), num::Round(head.y)));
  int blackRightOfTurn = 0;
  for (int y = 5; y < num::Round(turnFromY); ++y)
    for (int x = num::Round(turnFromX) + 2; x < w - 5; ++x) blackRightOfTurn += IsBlack(shot, x, y);
  EXPECT_GE(blackRightOfTurn, 10) << "the trail does not bend to the right";

  // P paused the game and shows the raw score over the arena.
  EXPECT_TRUE(window.ScoreLabel().isVisible());
  EXPECT_EQ(window.ScoreLabel().text().toStdString(), "Current Score: " + std::to_string(st.score));

  window.Unload();
  EXPECT_FALSE(widget.isVisible());
  EXPECT_TRUE(menu.host.visible);
}

// What the window shows after every frame is exactly the back buffer, though
// a frame sends only the pixels it changed: read back from the screen's own
// copy of the window, not painted again for the test.
TEST_F(RealArenaWindow, EveryFrameShowsTheBufferAndSendsOnlyWhatChanged) {
  MakeArena();
  QWidget& widget = window.Widget();
  int frames = 0;
  int framesCompared = 0;
  int framesNotShown = 0;
  std::string firstNotShown;
  std::vector<int64_t> sentPerFrame;
  int64_t sentBefore = 0;
  arena->onFrameShown = [&] {
    ++frames;
    sentPerFrame.push_back(window.PixelsSent() - std::exchange(sentBefore, window.PixelsSent()));
    // Until the window system shows the window, there is nothing to compare.
    if (window.ShowingWindow().isExposed()) {
      ++framesCompared;
      if (!ScreenShows(window, window.BackBuffer()) && framesNotShown++ == 0)
        firstNotShown = "frame " + std::to_string(frames);
    }
    if (frames == 20) QTest::keyPress(&widget, Qt::Key_Right);
    if (frames == 70) QTest::keyClick(&widget, Qt::Key_P);
    if (frames > 400) arena->State().running = false;  // never hang the test
  };
  window.Show();
  arena->State().appleX = 20;  // out of the worm's way: the score stays 0
  arena->State().appleY = 20;
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 70 && !arena->State().running; }, 20000));
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;

  EXPECT_GE(framesCompared, 60);
  EXPECT_EQ(framesNotShown, 0) << firstNotShown << " is not what the screen shows";
  // Past the first frames, a frame sends the head's two new pixels, the
  // tail's and little else: never the whole arena again.
  const int64_t arenaArea =
      int64_t{window.Geometry().ScaleWidth()} * window.Geometry().ScaleHeight();
  ASSERT_GE(sentPerFrame.size(), 70u);
  EXPECT_EQ(sentPerFrame[0], arenaArea);
  for (size_t f = 5; f < sentPerFrame.size(); ++f)
    EXPECT_LE(sentPerFrame[f], 64) << "frame " << f + 1 << " of an arena of " << arenaArea;
  window.Unload();
}

// A dagger's hit shakes the window: five frames each move it up and left or
// down and right. Every move is made at once, and the event pump is told of
// each, so that it takes the window system's answer in before the next frame.
TEST_F(RealArenaWindow, AShakeMovesTheWindowAndTellsThePump) {
  MakeArena();
  QWidget& widget = window.Widget();
  int asked = 0;
  window.onGeometryAsked = [&] { ++asked; };
  std::vector<int> askedPerFrame;
  int framesElsewhere = 0;
  arena->onFrameShown = [&] {
    askedPerFrame.push_back(std::exchange(asked, 0));
    if (widget.pos() != QPoint(window.Geometry().LeftPx(), window.Geometry().TopPx()))
      ++framesElsewhere;
    if (askedPerFrame.size() == 1) arena->State().shakeCount = 1;
    if (askedPerFrame.size() == 8) arena->State().running = false;
  };
  window.Show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return askedPerFrame.size() >= 8; }, 20000));
  // The first frame's count is what showing the window asked for.
  EXPECT_EQ(std::vector<int>(askedPerFrame.begin() + 1, askedPerFrame.end()),
            (std::vector<int>{2, 2, 2, 2, 2, 0, 0}));
  EXPECT_EQ(framesElsewhere, 0) << "the window was not where the game put it";
  window.Unload();
}

// Shrinking makes the window narrower, then lower, every frame; the window
// system is told each new size once, with both, and the window always has
// the size the rules give when a frame is shown. A new size makes the arena
// window paint nothing: the arena is shown in a window of its own, which
// keeps what it showed.
TEST_F(RealArenaWindow, ShrinkingResizesTheWindowOnceAFrame) {
  MakeArena(game::kShrinking);
  QWidget& widget = window.Widget();
  struct Resizes : QObject {
    std::vector<QSize> sizes;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Resize)
        sizes.push_back(static_cast<QResizeEvent*>(event)->size());
      paints += event->type() == QEvent::Paint;
      return false;
    }
  } resizes;
  widget.installEventFilter(&resizes);
  size_t sizesAsked = 0;
  // 's' when a frame's pixels are sent, 'a' when a size is asked for, '|'
  // when the frame is over.
  std::string order;
  window.onGeometryAsked = [&] {
    ++sizesAsked;
    order += 'a';
  };
  window.onFrameSent = [&] { order += 's'; };
  int frames = 0;
  int framesAtAnotherSize = 0;
  int framesNotShown = 0;
  int64_t sentBefore = 0;
  int64_t mostSentLater = 0;
  arena->onFrameShown = [&] {
    order += '|';
    ++frames;
    const int64_t sent = window.PixelsSent() - std::exchange(sentBefore, window.PixelsSent());
    if (frames == 1) resizes.paints = 0;
    if (frames > 5) mostSentLater = std::max(mostSentLater, sent);
    if (widget.size() != QSize(window.Geometry().ScaleWidth(), window.Geometry().ScaleHeight()))
      ++framesAtAnotherSize;
    if (window.ShowingWindow().isExposed() && !ScreenShows(window, window.BackBuffer()))
      ++framesNotShown;
    if (frames == 60) arena->State().running = false;
  };
  window.Show();
  EXPECT_EQ(widget.size(), QSize(window.Geometry().ScaleWidth(), window.Geometry().ScaleHeight()))
      << "shown at another size than the arena's";
  arena->State().appleX = 20;
  arena->State().appleY = 20;
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 60; }, 20000));
  EXPECT_EQ(framesAtAnotherSize, 0);
  EXPECT_EQ(framesNotShown, 0) << "a shrunk window does not show the buffer";
  // A smaller window keeps what it showed: a frame sends the walls at its new
  // edges, never the whole arena.
  const QSize last(window.Geometry().ScaleWidth(), window.Geometry().ScaleHeight());
  EXPECT_LE(mostSentLater, 5 * (last.width() + last.height()) + 64);
  EXPECT_EQ(resizes.paints, 0) << "the arena window painted itself after a new size";
  // The event pump is told of each new size asked for (all but the size the
  // window was shown at), so that it takes the window system's answer in
  // before the next frame is due.
  EXPECT_EQ(sizesAsked, resizes.sizes.size() - 1);
  // A frame sends its pixels first and asks for its new size after: the
  // window system's work on the size does not hold the pixels up.
  EXPECT_NE(order.find("sa|"), std::string::npos) << order;
  EXPECT_EQ(order.find("|a"), std::string::npos) << order;
  // Both sides lose a pixel at the same frame here: no size in between.
  ASSERT_GE(resizes.sizes.size(), 5u);
  for (size_t i = 1; i < resizes.sizes.size(); ++i) {
    EXPECT_LT(resizes.sizes[i].width(), resizes.sizes[i - 1].width()) << i;
    EXPECT_LT(resizes.sizes[i].height(), resizes.sizes[i - 1].height()) << i;
  }
  window.Unload();
}

// An arena window of 200 x 150 pixels, shown, that only the test draws into.
class SmallArenaWindow : public testing::Test {
 protected:
  void SetUp() override {
    window.SetEvents(idle);
    window.Geometry().SetWidth(200 * window.Geometry().TwipsPerPixelX());
    window.Geometry().SetHeight(150 * window.Geometry().TwipsPerPixelY());
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }
  void TearDown() override { window.Unload(); }

  void Fill(int x, int y, int w, int h, platform::Rgb colour) {
    const platform::Picture solid(w, h, std::vector<platform::Rgb>(size_t(w) * size_t(h), colour));
    buffer.BitBlt(x, y, w, h, solid, 0, 0, platform::RasterOp::SRCCOPY);
  }
  // Shows a frame; gives the pixels it sent.
  int64_t SentByFrame() {
    const int64_t before = window.PixelsSent();
    window.Refresh();
    return window.PixelsSent() - before;
  }

  platform::FormEvents idle;
  platform::QtArenaWindow window;
  QWidget& widget = window.Widget();
  platform::Surface& buffer = window.BackBuffer();
};

// With the pause label up, the arena window shows the arena itself, and a
// paint the frame did not ask for (as when the window is uncovered) shows the
// buffer as it is at that moment. Between frames that is what the screen was
// last sent, and the next frame sends only what it changes; in the middle of
// a frame what the screen shows is no longer known, and the next frame sends
// everything. When the label goes, the arena is shown in its own window again,
// and that is sent everything first.
TEST_F(SmallArenaWindow, APaintNotAskedForIsFollowedByWhatTheScreenLacks) {
  const int64_t area = int64_t{buffer.Width()} * buffer.Height();
  Fill(0, 0, buffer.Width(), buffer.Height(), platform::MakeRgb(0, 128, 0));
  EXPECT_EQ(SentByFrame(), area);
  ASSERT_NE(&window.ShowingWindow(), widget.windowHandle()) << "no window of its own";
  ASSERT_TRUE(ScreenShows(window, buffer));

  window.SetScoreLabel("Current Score: 0", true);
  ASSERT_EQ(&window.ShowingWindow(), widget.windowHandle());
  Fill(150, 100, 3, 3, platform::MakeRgb(0, 0, 255));
  EXPECT_EQ(SentByFrame(), area);
  EXPECT_TRUE(ScreenShows(window, buffer));

  widget.repaint();  // the window system's paint, between frames
  Fill(150, 100, 3, 3, platform::MakeRgb(255, 0, 0));
  EXPECT_EQ(SentByFrame(), 9);
  EXPECT_TRUE(ScreenShows(window, buffer));

  Fill(150, 100, 3, 3, platform::MakeRgb(0, 128, 0));
  widget.repaint();  // the window system's paint, in the middle of a frame
  Fill(150, 100, 3, 3, platform::MakeRgb(255, 0, 0));
  EXPECT_EQ(SentByFrame(), area);
  EXPECT_TRUE(ScreenShows(window, buffer));

  window.SetScoreLabel("Current Score: 0", false);
  Fill(20, 100, 3, 3, platform::MakeRgb(255, 0, 0));
  EXPECT_EQ(SentByFrame(), area);
  EXPECT_NE(&window.ShowingWindow(), widget.windowHandle());
  EXPECT_TRUE(ScreenShows(window, buffer));
  Fill(20, 100, 3, 3, platform::MakeRgb(0, 128, 0));
  EXPECT_EQ(SentByFrame(), 9);
  EXPECT_TRUE(ScreenShows(window, buffer));
}

// On a screen scaled by two, the arena's own window cannot take the buffer's
// pixels as they are: the arena window paints them itself, each pixel a
// square of four, and a frame still sends only what changed.
// Disabled in the ordinary run: the suite runs it apart with QT_SCALE_FACTOR=2.
TEST_F(SmallArenaWindow, DISABLED_AScaledScreenIsPaintedByTheArenaWindow) {
  ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
  // What the arena window paints, at the screen's two pixels to one.
  const auto paintsTheBufferDoubled = [&] {
    const QImage painted = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (painted.width() != 2 * buffer.Width() || painted.height() != 2 * buffer.Height())
      return false;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x)
        if (painted.pixel(x, y) !=
            buffer.Bits()[size_t(y / 2) * size_t(buffer.Width()) + size_t(x / 2)])
          return false;
    return true;
  };
  Fill(0, 0, buffer.Width(), buffer.Height(), platform::MakeRgb(0, 128, 0));
  EXPECT_EQ(SentByFrame(), int64_t{buffer.Width()} * buffer.Height());
  EXPECT_EQ(&window.ShowingWindow(), widget.windowHandle());
  EXPECT_TRUE(paintsTheBufferDoubled());
  Fill(150, 100, 3, 3, platform::MakeRgb(255, 0, 0));
  EXPECT_EQ(SentByFrame(), 9);
  EXPECT_TRUE(paintsTheBufferDoubled());
}

// The pause label keeps the menu's label font under a wide desktop font, so
// a six-digit raw score fits its 121 x 17 box.
TEST(RealArenaWindowLabel, PauseLabelFitsASixDigitScore) {
  const QFont desktop = QApplication::font();
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
  platform::QtArenaWindow window;
  ui::IntroWindow menu;
  QApplication::setFont(desktop);
  const QLabel& label = window.ScoreLabel();
  EXPECT_EQ(label.geometry(), QRect(8, 8, 121, 17));
  EXPECT_EQ(label.font().toString().toStdString(), menu.font().toString().toStdString());
  for (const char digit : std::string("0123456789")) {
    const std::string caption = "Current Score: " + std::string(6, digit);
    window.SetScoreLabel(caption, true);
    const QFontMetrics metrics = label.fontMetrics();
    ASSERT_LE(metrics.horizontalAdvance(label.text()), label.contentsRect().width()) << caption;
    ASSERT_LE(metrics.height(), label.contentsRect().height()) << caption;
  }
}

// The window's key events as the game sees them. A held key repeats as
// key-downs only: the release that the window system reports with each
// repeat is not a key-up.
TEST_F(RealArenaWindow, KeyEventsReachTheGameAsKeyCodes) {
  arena.emplace(settings, os, window, platform::LoadArenaPictures());
  window.SetEvents(*arena);
  QWidget& widget = window.Widget();
  const game::ArenaState& st = arena->State();

  const auto send = [&](QEvent::Type type, int key, bool autoRepeat = false,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(&widget, &event);
  };
  send(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_TRUE(st.rightDown);
  send(QEvent::KeyRelease, Qt::Key_Right, true);
  EXPECT_TRUE(st.rightDown) << "a repeat's release let go of the arrow";
  send(QEvent::KeyPress, Qt::Key_Right, true);
  EXPECT_TRUE(st.rightDown);
  send(QEvent::KeyRelease, Qt::Key_Right);
  EXPECT_FALSE(st.rightDown);

  send(QEvent::KeyPress, Qt::Key_Left, false, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(st.leftDown);
  send(QEvent::KeyPress, Qt::Key_Up);
  send(QEvent::KeyPress, Qt::Key_Down);
  EXPECT_TRUE(st.leftDown);
  EXPECT_FALSE(st.rightDown);
  send(QEvent::KeyRelease, Qt::Key_Left);
  EXPECT_FALSE(st.leftDown);

  window.Geometry().SetWidth(220 * window.Geometry().TwipsPerPixelX());
  window.Geometry().SetHeight(175 * window.Geometry().TwipsPerPixelY());
  arena->State().appleX = 132;
  arena->State().appleY = 57;
  send(QEvent::KeyPress, Qt::Key_F1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "132 57 form: 214 148");
}

// The zoomed window: the game's arena pixels reach the screen as equal
// blocks of device pixels, the rules' sizes and moves are applied times the
// zoom, and a frame still sends only what changed. The suite runs these
// again on screens scaled by 1.5 and 2.

TEST_F(SmallArenaWindow, AtEveryZoomEveryArenaPixelIsAnEqualBlock) {
  const double ratio = widget.devicePixelRatioF();
  const QSize arena(buffer.Width(), buffer.Height());
  for (int y = 0; y < arena.height(); y += 10)
    for (int x = 0; x < arena.width(); x += 10)
      Fill(x, y, 10, 10, platform::MakeRgb(x, y, (x * 3 + y) & 0xff));
  for (const int zoom : {1, 2, 3, 4}) {
    window.SetZoom(zoom);
    ASSERT_EQ(window.Zoom(), zoom);
    window.Refresh();
    QTest::qWait(1);
    EXPECT_EQ(widget.size(), ClientFor(arena, zoom, ratio)) << "zoom " << zoom << " at " << ratio;
    const QImage shown = Shown(window);
    EXPECT_EQ(Mismatch(shown, buffer, ArenaLayout{zoom, 0, 0}, QRect(QPoint(0, 0), arena * zoom),
                       [](int, int) { return Rgb{0}; }),
              "")
        << "zoom " << zoom << " at " << ratio;
    // A frame that changes nine arena pixels sends their blocks alone
    // (counted in Qt's pixels).
    Fill(100, 50, 3, 3, platform::MakeRgb(255, 0, 0));
    EXPECT_NEAR(SentByFrame(), 9 * zoom * zoom / (ratio * ratio), 1) << "zoom " << zoom;
    EXPECT_EQ(
        Mismatch(Shown(window), buffer, ArenaLayout{zoom, 0, 0},
                 QRect(99 * zoom, 49 * zoom, 5 * zoom, 5 * zoom), [](int, int) { return Rgb{0}; }),
        "");
    Fill(100, 50, 3, 3, platform::MakeRgb(100, 50, (300 + 50) & 0xff));
  }
}

// A zoom kept from a larger screen, or set before the game's arena had its
// size, is more than this screen holds: the window shows the largest zoom at
// which it fits, and never grows past the screen.
TEST_F(RealArenaWindow, AZoomTooLargeForTheScreenShowsTheLargestThatFits) {
  window.SetZoom(platform::QtArenaWindow::kMaxZoom);  // as the program starts, with no arena yet
  MakeArena(game::kStandard);
  settings.arenaSize = 2;  // the largest arena
  std::optional<QSize> shown;
  arena->onFrameShown = [&] {
    if (!shown) shown = window.Widget().size();
    if (arena->FramesRun() >= 3) arena->State().running = false;
  };
  PlayFrames(*arena, window, 3);
  ASSERT_TRUE(shown);
  const QSize room = window.Widget().screen()->availableGeometry().size();
  EXPECT_LE(shown->width(), room.width());
  EXPECT_LE(shown->height(), room.height());
  const QSize device = room * RatioOf(window);
  const int fits = platform::FittingZoom(ArenaOf(window).width(), ArenaOf(window).height(),
                                         device.width(), device.height());
  EXPECT_EQ(window.Zoom(), fits);
  EXPECT_EQ(*shown, ClientFor(ArenaOf(window), fits, RatioOf(window)));
}

// Shrinking and a level end at zoom 2: the window is always the rules' size
// times two.
TEST_F(RealArenaWindow, ShrinkingAndALevelEndSizeTheWindowTimesTheZoom) {
  MakeArena(game::kShrinking);
  window.SetZoom(2);
  int wrongSize = 0;
  int notShown = 0;
  std::vector<QSize> arenas;
  arena->onFrameShown = [&] {
    arenas.push_back(ArenaOf(window));
    if (window.Widget().size() != ClientFor(ArenaOf(window), 2, RatioOf(window))) ++wrongSize;
    if (window.ShowingWindow().isExposed() &&
        !Mismatch(Shown(window), window.BackBuffer(), window.Layout(),
                  QRect(QPoint(0, 0), ArenaOf(window) * 2), [](int, int) { return Rgb{0}; })
             .empty())
      ++notShown;
    if (arena->FramesRun() == 20) arena->LoadNextLevel();
    if (arena->FramesRun() >= 40) arena->State().running = false;
  };
  PlayFrames(*arena, window, 40);
  EXPECT_EQ(wrongSize, 0);
  EXPECT_EQ(notShown, 0);
  // The arena both shrank and, at the level end, grew.
  bool shrank = false;
  bool grew = false;
  for (size_t i = 1; i < arenas.size(); ++i) {
    shrank |= arenas[i].width() < arenas[i - 1].width();
    grew |= arenas[i].width() > arenas[i - 1].width();
  }
  EXPECT_TRUE(shrank);
  EXPECT_TRUE(grew);
}

// On a full screen the window keeps the screen's size; the arena is drawn
// centred on black at the largest zoom that fits, and shrinks inside it at
// that zoom. A level end that makes it too large for the zoom takes a smaller
// one.
TEST_F(RealArenaWindow, OnAFullScreenTheArenaShrinksCentredAndTheWindowStays) {
  MakeArena(game::kShrinking);
  window.SetFullScreen(true);
  std::string wrongWindow;
  bool filled = false;
  int notShown = 0;
  int framesCompared = 0;
  std::vector<int> zooms;
  arena->onFrameShown = [&] {
    const ArenaLayout layout = window.Layout();
    zooms.push_back(layout.zoom);
    const QSize device = ScreenSizeOf(window) * RatioOf(window);
    EXPECT_EQ(layout.originX, (device.width() - ArenaOf(window).width() * layout.zoom) / 2);
    EXPECT_EQ(layout.originY, (device.height() - ArenaOf(window).height() * layout.zoom) / 2);
    EXPECT_GE(std::min(layout.originX, layout.originY), 0) << "the arena does not fit";
    // The window system makes the window a full screen in its own time;
    // from then on it keeps that size.
    filled |= window.Widget().size() == ScreenSizeOf(window);
    if (filled && window.Widget().size() != ScreenSizeOf(window))
      wrongWindow += " frame " + std::to_string(arena->FramesRun()) + ": " +
                     std::to_string(window.Widget().width()) + " x " +
                     std::to_string(window.Widget().height());
    if (window.ShowingWindow().isExposed() && window.Widget().size() == ScreenSizeOf(window)) {
      ++framesCompared;
      if (!Mismatch(Shown(window), window.BackBuffer(), layout, QRect(QPoint(0, 0), device),
                    [](int, int) { return platform::kBlack; })
               .empty())
        ++notShown;
    }
    if (arena->FramesRun() == 20) arena->LoadNextLevel();
    if (arena->FramesRun() >= 40) arena->State().running = false;
  };
  PlayFrames(*arena, window, 40);
  EXPECT_EQ(wrongWindow, "");
  EXPECT_GE(framesCompared, 30);
  EXPECT_EQ(notShown, 0);
  ASSERT_GE(zooms.size(), 20u);
  EXPECT_EQ(zooms.front(),
            platform::FittingZoom(254, 183, (ScreenSizeOf(window) * RatioOf(window)).width(),
                                  (ScreenSizeOf(window) * RatioOf(window)).height()));
  for (size_t frame = 1; frame < 19; ++frame)
    EXPECT_EQ(zooms[frame], zooms.front()) << "a shrinking arena keeps its zoom: frame " << frame;
}

// Where the window cannot be moved, a shake moves the picture: up and left,
// back, up and left, back, up and left, and back at the first frame without
// a move; the uncovered strip shows the arena's background going on. The
// window stays where it is. On a full screen the same, on black.
TEST_F(RealArenaWindow, AShakeMovesThePictureWhereTheWindowCannotMove) {
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "a window that cannot move");
    MakeArena(game::kStandard);
    window.SetZoom(2);
    window.SetWindowMovable(false);
    window.SetFullScreen(fullScreen);
    const platform::Picture& background = platform::LoadArenaPictures().picCircles;
    window.SetBackground(&background);
    // 50 twips from a whole pixel are 3 pixels (from 3.3 pixels they are 4).
    window.Geometry().SetLeft(0);
    window.Geometry().SetTop(0);
    int zoom = 0;
    std::vector<QPoint> shifts;
    std::optional<QPoint> windowAt;
    int windowMoved = 0;
    int notShown = 0;
    QPoint centre;
    arena->onFrameShown = [&] {
      const ArenaLayout layout = window.Layout();
      if (shifts.empty()) centre = QPoint(layout.originX, layout.originY);
      zoom = layout.zoom;
      shifts.push_back(QPoint(layout.originX, layout.originY) - centre);
      if (!windowAt) windowAt = window.Widget().pos();
      windowMoved += window.Widget().pos() != *windowAt;
      const QSize device = window.Widget().size() * RatioOf(window);
      const auto outside = [&](int x, int y) {
        return fullScreen ? platform::kBlack : *background.At(x, y);
      };
      if (window.ShowingWindow().isExposed() &&
          !Mismatch(Shown(window), window.BackBuffer(), layout, QRect(QPoint(0, 0), device),
                    outside)
               .empty())
        ++notShown;
      if (shifts.size() == 1) arena->State().shakeCount = 1;
      if (shifts.size() == 8) arena->State().running = false;
    };
    PlayFrames(*arena, window, 8);
    const int step = 3 * zoom;
    EXPECT_EQ(shifts, (std::vector<QPoint>{{0, 0},
                                           {-step, -step},
                                           {0, 0},
                                           {-step, -step},
                                           {0, 0},
                                           {-step, -step},
                                           {0, 0},
                                           {0, 0}}));
    EXPECT_EQ(windowMoved, 0);
    EXPECT_EQ(notShown, 0);
    window.SetFullScreen(false);
    arena.reset();
  }
}

// A window manager decorates the window it gets back from a full screen as
// its size hints are at that moment (openbox gives a window it may resize a
// grip): the window's fixed size at the zoom is asked for while the window
// system still has it as a full screen, and is its size once it is back.
TEST_F(RealArenaWindow, AWindowGivenBackFromAFullScreenHasItsFixedSizeAlready) {
  MakeArena();
  window.SetZoom(2);
  QWidget& widget = window.Widget();
  QSize client;
  std::vector<bool> askedWhileFull;
  arena->onFrameShown = [&] {
    if (arena->FramesRun() == 2) {
      client = widget.size();
      window.SetFullScreen(true);
    }
    if (arena->FramesRun() == 4) {
      ASSERT_TRUE(widget.isFullScreen());
      window.onGeometryAsked = [&] {
        EXPECT_EQ(widget.minimumSize(), client);
        EXPECT_EQ(widget.maximumSize(), client);
        askedWhileFull.push_back(
            widget.windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
      };
      window.SetFullScreen(false);
      window.onGeometryAsked = nullptr;
      arena->State().running = false;
    }
  };
  PlayFrames(*arena, window, 4);
  EXPECT_EQ(client, ClientFor(ArenaOf(window), 2, RatioOf(window)));
  EXPECT_EQ(askedWhileFull, std::vector<bool>{true});
  EXPECT_FALSE(widget.isFullScreen());
  EXPECT_EQ(widget.minimumSize(), client);
  EXPECT_EQ(widget.maximumSize(), client);
}

}  // namespace
