// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Games played in the real program are kept and watched again in its arena
// window: the keys reach the arena through Qt at chosen frames (a pause, F1
// and M among them), the game is written as replays/last.txt, and watching
// it at 1×, 2× and 8×, or playing it headless, ends on the same last picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "hall/HallStore.h"
#include "hall/OptionNames.h"
#include "hall/ReplayFile.h"
#include "menu/Storage.h"
#include "pilot/Pilot.h"
#include "platform/IniFile.h"
#include "sim/ReplayCheck.h"
#include "tests/BufferHash.h"
#include "tests/NamedCases.h"
#include "tests/ShortGame.h"
#include "tests/TempFolder.h"

namespace {

using game::OptionGroup;
using testing_support::TempFolder;

struct Played {
  uint64_t hash = 0;
  int32_t length = 0;
  std::string lastBox;
};

// The keys pressed in a game, each at the frame it is pressed after.
using KeysAtFrames = std::map<uint64_t, std::function<void()>>;

int Presses(const game::GameRecord& kept, int key) {
  int presses = 0;
  for (const game::RecordedEvent& e : kept.events)
    presses += e.kind == game::RecordedEvent::Down && e.value == static_cast<uint32_t>(key);
  return presses;
}

class KeptInTheRealProgram : public ::testing::Test {
 protected:
  KeptInTheRealProgram() {
    program.os.settingsFolder = folder.Path().string();
    // Every message box is answered at once, its text noted.
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      lastBox = box->text().toStdString();
      boxes.push_back(lastBox);
      box->accept();
    });
    answerer.start();
  }

  void Press(Qt::Key key) { QTest::keyPress(&program.arenaWindow.Widget(), key); }
  void Release(Qt::Key key) { QTest::keyRelease(&program.arenaWindow.Widget(), key); }

  // P pauses the game, and P again a moment later, from the event loop, goes on.
  void PauseAWhile() {
    Press(Qt::Key_P);
    Release(Qt::Key_P);
    QTimer::singleShot(60, [this] { Press(Qt::Key_P); });
  }

  // The menu, once its activation has taken the choices from its buttons.
  void OpenMenu() {
    program.Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.menuWindow.isVisible(); }, 5000));
    QTest::qWait(50);
  }

  // Plays a game from the menu's Start with the keys pressed after their
  // frames and `eachFrame` called after every other frame shown.
  Played Play(KeysAtFrames keys, const std::function<void()>& eachFrame = nullptr) {
    program.arena.onFrameShown = [&] {
      const auto key = keys.find(program.arena.GameFrames());
      if (key != keys.end()) key->second();
      if (eachFrame) eachFrame();
    };
    program.menuWindow.StartButton().click();
    const Played played = WaitForTheEnd(program.menuWindow);
    program.arena.onFrameShown = nullptr;
    return played;
  }

  // Waits for the arena window to close and whatever it hands back to show.
  Played WaitForTheEnd(QWidget& comesBack) {
    QWidget& arena = program.arenaWindow.Widget();
    EXPECT_TRUE(QTest::qWaitFor([&] { return arena.isVisible(); }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !arena.isVisible() && comesBack.isVisible(); }, 60000));
    return {testing_support::BufferHash(program.arenaWindow.BackBuffer()),
            program.arena.State().wormLength, lastBox};
  }

  // The game last played, as replays/last.txt keeps it.
  std::optional<game::GameRecord> LastKept() const {
    const game::HallStore store(folder.Path().string());
    std::string problem;
    auto kept = store.ReadReplayFile(store.ReplayPath(game::kLastReplayName), problem);
    EXPECT_TRUE(kept) << problem;
    return kept;
  }

  // The kept game played headless on the driver's virtual clock, to its end
  // with the replay check finding no difference.
  struct Headless {
    Played played;
    int32_t score = 0;
  };
  Headless PlayHeadless(const game::GameRecord& kept) const {
    sim::Options given;
    given.every = 0;
    given.folder = folder.Path().string();
    auto game = sim::LoadReplay(given, game::ReplayText(kept));
    EXPECT_TRUE(game.value) << game.error;
    if (!game.value) return {};
    std::ostringstream out;
    sim::Simulation s(game.value->options, game.value->script, out);
    sim::ReplayCheck check(s, game.value->kept);
    EXPECT_EQ(s.Run(), "gameover");
    EXPECT_EQ(check.Difference().value_or(""), "");
    return {
        {testing_support::BufferHash(s.arenaWindow.BackBuffer()), s.arena->State().wormLength, {}},
        s.lastSeenScore};
  }

  // The kept game watched in the arena window: Right doubles the pace after
  // the first frame.
  Played Watch(const game::GameRecord& kept, int doublings) {
    program.arena.onFrameShown = nullptr;
    program.Watch(kept, &program.menuWindow.Host());
    EXPECT_EQ(program.arenaWindow.Widget().windowTitle().toStdString(), game::Watch::Caption(kept));
    QTimer::singleShot(0, [this, doublings] {
      for (int d = 0; d < doublings; ++d) Press(Qt::Key_Right);
    });
    const Played watched = WaitForTheEnd(program.menuWindow);
    EXPECT_EQ(program.pace.Factor(), 1u) << "the pace is the normal one again";
    EXPECT_EQ(program.arenaWindow.Widget().windowTitle(), QStringLiteral("Vortlebee"));
    return watched;
  }

  TempFolder folder;
  app::GameApp program;
  QTimer answerer;
  std::string lastBox;
  std::vector<std::string> boxes;
};

TEST_F(KeptInTheRealProgram, WatchingAtAnyPaceAndHeadlessEndAsTheGamePlayedEnded) {
  OpenMenu();
  program.menuWindow.Group(OptionGroup::GameType).button(game::kDaggarDrop)->click();
  program.menuWindow.Group(OptionGroup::Speed).button(2)->click();

  // The keys at their frames: the worm turns, pauses, asks where the apple
  // is, switches the sound off and on, and runs straight into a wall.
  const Played played = Play({{10, [this] { Press(Qt::Key_Left); }},
                              {16, [this] { Release(Qt::Key_Left); }},
                              {45, [this] { PauseAWhile(); }},
                              {60, [this] { Press(Qt::Key_Right); }},
                              {75, [this] { Press(Qt::Key_F1); }},
                              {90,
                               [this] {
                                 Release(Qt::Key_Right);
                                 Press(Qt::Key_M);
                               }},
                              {110, [this] { Press(Qt::Key_M); }}});
  ASSERT_EQ(played.lastBox.rfind("You", 0), 0u) << played.lastBox;

  const auto kept = LastKept();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->gameType, game::kDaggarDrop);
  EXPECT_EQ(kept->wormLength, played.length);
  EXPECT_EQ(Presses(*kept, platform::kKeyP), 2);
  const game::HallStore store(folder.Path().string());
  std::string problem;
  // The first game is a record, when it scored at all.
  EXPECT_EQ(store.Load(problem)[game::kDaggarDrop].empty(), kept->shownScore == 0)
      << kept->shownScore;

  // Headless, on the driver's virtual clock.
  const Played headless = PlayHeadless(*kept).played;
  EXPECT_EQ(headless.hash, played.hash);

  // Watched at 1×, 2× and 8×.
  const std::string highScoresBefore = testing_support::ReadBytes(folder.File("scores.ini"));
  for (int doublings : {0, 1, 3}) {
    const Played watched = Watch(*kept, doublings);
    EXPECT_EQ(watched.hash, headless.hash) << doublings << " doublings";
    EXPECT_EQ(watched.length, headless.length);
    EXPECT_EQ(watched.hash, played.hash);
  }
  EXPECT_EQ(testing_support::ReadBytes(folder.File("scores.ini")), highScoresBefore)
      << "watching saves nothing";
}

// A replay file watched as the program starts (vortlebee --replay) ends in
// a menu that has what scores.ini keeps: the high score and the sound
// switched off, read as the menu first loads, are not lost when the
// watch puts the program back as it found it.
TEST_F(KeptInTheRealProgram, AReplayFileEndsInTheMenuWithWhatScoresIniKeeps) {
  TempFolder played;
  const std::string file = folder.File("given.txt");
  testing_support::WriteBytes(
      file, game::ReplayText(testing_support::ShortSurvivalGame(played.Path().string())));
  const std::string scores = folder.File("scores.ini");
  game::SaveScore("500", "5", "5L", scores, program.random);
  game::SaveSoundOn(false, scores);
  platform::WritePrivateProfileString("GEN", "GAMETYPE", "5", scores);  // the menu shows Survival's
  program.OpenReplay(file);
  WaitForTheEnd(program.menuWindow);
  QTest::qWait(50);  // the menu's activation
  EXPECT_EQ(program.menuWindow.HighScoreLabel().text(), QStringLiteral("500"));
  EXPECT_EQ(program.settings.highScores[game::kSurvival], 500);
  EXPECT_FALSE(program.settings.soundOn);
}

// A game played after a kept game was watched from the Hall of Fame window
// ends, as every game does, in the menu window.
TEST_F(KeptInTheRealProgram, AGamePlayedAfterAWatchEndsInTheMenu) {
  TempFolder played;
  const game::HallStore store(folder.Path().string());
  ASSERT_EQ(store.Keep(testing_support::ShortSurvivalGame(played.Path().string())), "");
  program.Open();
  ASSERT_TRUE(QTest::qWaitFor([this] { return program.menuWindow.isVisible(); }, 5000));
  program.OpenHallOfFame();
  program.hallWindow.Tabs().setCurrentIndex(game::kSurvival);
  program.hallWindow.Table(game::kSurvival).selectRow(0);
  program.hallWindow.WatchButton().click();
  WaitForTheEnd(program.hallWindow);
  program.hallWindow.hide();
  QTest::qWait(50);
  program.menuWindow.StartButton().click();
  WaitForTheEnd(program.menuWindow);
  EXPECT_TRUE(program.menuWindow.isVisible());
  EXPECT_FALSE(program.hallWindow.isVisible()) << "the game ended in the Hall of Fame window";
}

// Whatever the viewer and the window manager do during a watch, the kept
// game plays to its kept end. A game with a pause at its sixth frame is
// watched again and again, each time disturbed at its fifteenth frame: a
// late notice that the hidden menu window is active (its activation would
// read the menu's buttons into the choices being watched), another
// activation of the arena window while the viewer holds the watch (it would
// set the held game running), the focus going to another program and back,
// and keys pressed and released.
struct Disturbance {
  const char* name;
  std::function<void()> now;
  std::function<void()> aMomentLater;
};

class WatchDisturbed : public KeptInTheRealProgram {
 protected:
  static void NoticeActive(QWidget& window) {
    QEvent notice(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &notice);
  }
  void ViewerPause() {
    Press(Qt::Key_Space);
    Release(Qt::Key_Space);
  }
};

TEST_F(WatchDisturbed, TheKeptGamePlaysToItsKeptEnd) {
  OpenMenu();
  program.menuWindow.Group(OptionGroup::Speed).button(2)->click();
  const Played played = Play({{6, [this] { PauseAWhile(); }},
                              {10, [this] { Press(Qt::Key_Left); }},
                              {18, [this] { Release(Qt::Key_Left); }}});
  const auto kept = LastKept();
  ASSERT_TRUE(kept);
  ASSERT_EQ(Presses(*kept, platform::kKeyP), 2);

  const Disturbance disturbances[] = {
      {"a late notice to the hidden menu",
       [this] {
         NoticeActive(program.menuWindow);
         NoticeActive(program.arenaWindow.Widget());
       },
       nullptr},
      {"another activation while the viewer holds it",
       [this] {
         ViewerPause();
         program.arenaEvents.Form_Activate();
       },
       [this] { ViewerPause(); }},
      {"the focus away and back", [this] { program.arenaEvents.Form_AppDeactivate(); },
       [this] { ViewerPause(); }},
      {"keys pressed and released",
       [this] {
         Press(Qt::Key_Left);
         Press(Qt::Key_M);
         Press(Qt::Key_F1);
         Release(Qt::Key_Left);
       },
       [this] { Release(Qt::Key_M); }},
  };
  for (const Disturbance& d : disturbances) {
    SCOPED_TRACE(d.name);
    bool disturbed = false;
    QTimer disturber;
    disturber.setInterval(1);
    QObject::connect(&disturber, &QTimer::timeout, [&] {
      if (disturbed || program.arena.GameFrames() < 15) return;
      disturbed = true;
      d.now();
      if (d.aMomentLater) QTimer::singleShot(60, d.aMomentLater);
    });
    program.Watch(*kept, &program.menuWindow.Host());
    disturber.start();
    const Played watched = WaitForTheEnd(program.menuWindow);
    disturber.stop();
    EXPECT_TRUE(disturbed);
    EXPECT_EQ(watched.hash, played.hash);
    EXPECT_EQ(watched.length, played.length);
    EXPECT_EQ(program.settings.speed, 2) << "the menu's choices came back after the watch";
  }
}

// A game of each type played in the real program at eight times the pace:
// the frame loop counts its frames by the game's clock, so the same frames
// come sooner. The pilot steers with the arrows, P pauses and goes on, F1
// and M are pressed; at its end the game is kept, played headless and
// watched, and each ends where the game played ended.
//
// Where the apples fall is the one thing in these games the clock would
// choose: each reseed would mix in when it happened, and on a busy machine
// the pilot then met other apples and could fail to reach its level three
// games running. So the reseeds here take their readings from a count, and
// the games start from a seed of the test's own: each game is the same on
// every machine, and the recorder still keeps each reading as it would the
// clock's.
class CountedReadings final : public platform::ReseedReadings {
 public:
  uint32_t Reading(uint32_t /*clockNow*/) override { return next_ += 7919; }

 private:
  uint32_t next_ = 0;
};

struct TypeCase {
  const char* name;
  int type, speed, size, difficulty, control;
  bool forApples;            // the pilot heads for the apple, else only keeps clear
  uint64_t steerFrames;      // then the arrows are let go and the worm runs into a wall
  int32_t reachesLevel = 1;  // through the doors to it, where the pilot lets go
};
using testing_support::PrintTo;

class EveryTypeInTheRealProgram : public KeptInTheRealProgram,
                                  public ::testing::WithParamInterface<TypeCase> {
 protected:
  static constexpr uint32_t kPace = 8;
  static constexpr int kGamesToReachTheLevel = 3;

  int Level() const {
    int level = 1;
    for (const std::string& text : boxes) level += text.rfind("Level complete!", 0) == 0;
    return level;
  }

  // Holds the arrow the pilot asks for, through Qt as the player's keys come.
  void Steer(const TypeCase& c) {
    const game::ArenaState& st = program.arena.State();
    if (!st.running) return;
    pilot::Turn turn = pilot::Turn::Straight;
    const bool levelToGo = Level() == 1 || Level() < c.reachesLevel;
    if (program.arena.GameFrames() < c.steerFrames && levelToGo) {
      std::optional<pilot::Box> target;
      if (c.forApples) target = pilot::AppleOf(st);
      turn = pilot_.Steer({st, program.settings, program.arenaWindow.BackBuffer(),
                           program.arenaWindow.Geometry(), target, std::nullopt});
    }
    if (turn != pilot::Turn::Left && st.leftDown) Release(Qt::Key_Left);
    if (turn != pilot::Turn::Right && st.rightDown) Release(Qt::Key_Right);
    if (turn == pilot::Turn::Left && !st.leftDown) Press(Qt::Key_Left);
    if (turn == pilot::Turn::Right && !st.rightDown) Press(Qt::Key_Right);
  }

  pilot::Pilot pilot_;
};

TEST_P(EveryTypeInTheRealProgram, EndsTheSamePlayedHeadlessAndWatched) {
  const TypeCase& c = GetParam();
  OpenMenu();
  program.menuWindow.Group(OptionGroup::GameType).button(c.type)->click();
  program.menuWindow.Group(OptionGroup::Speed).button(c.speed)->click();
  program.menuWindow.Group(OptionGroup::Size).button(c.size)->click();
  program.menuWindow.Group(OptionGroup::Difficulty).button(c.difficulty)->click();
  program.menuWindow.Group(OptionGroup::Control).button(c.control)->click();
  program.pace.SetFactor(kPace);
  // The pilot is no perfect player: of a few games, each from a seed of its
  // own, one has to live past the last key pressed and get through the doors
  // asked for, and that one is checked.
  constexpr uint64_t kLastKeyFrame = 95;
  const auto playedEnough = [&](const std::optional<game::GameRecord>& kept) {
    return kept && kept->frames > kLastKeyFrame && kept->level >= c.reachesLevel;
  };
  Played played;
  std::optional<game::GameRecord> kept;
  int games = 0;
  for (; games < kGamesToReachTheLevel && !playedEnough(kept); ++games) {
    pilot_ = pilot::Pilot{};
    boxes.clear();
    CountedReadings readings;
    program.recorder.TakeReadingsFrom(&readings);
    program.random.Seed(static_cast<uint64_t>(games));
    played = Play({{30, [this] { PauseAWhile(); }},
                   {50, [this] { Press(Qt::Key_F1); }},
                   {70, [this] { Press(Qt::Key_M); }},
                   {kLastKeyFrame, [this] { Press(Qt::Key_M); }}},
                  [&] { Steer(c); });
    program.recorder.TakeReadingsFrom(nullptr);
    ASSERT_EQ(played.lastBox.rfind("You", 0), 0u) << played.lastBox;
    kept = LastKept();
    ASSERT_TRUE(kept);
  }
  RecordProperty("games", games);
  EXPECT_EQ(kept->gameType, c.type);
  EXPECT_EQ(kept->speed, c.speed);
  EXPECT_EQ(kept->arenaSize, c.size);
  EXPECT_EQ(kept->difficulty, c.difficulty);
  EXPECT_EQ(kept->controlStyle, c.control);
  EXPECT_EQ(kept->wormLength, played.length);
  EXPECT_EQ(kept->level, Level());
  EXPECT_GE(kept->level, c.reachesLevel) << "the game went through fewer doors than it should";
  EXPECT_EQ(Presses(*kept, platform::kKeyP), 2);
  EXPECT_EQ(Presses(*kept, platform::kKeyF1), 1);
  EXPECT_EQ(Presses(*kept, platform::kKeyM), 2);
  EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                      "You lose!  Your score was " + std::to_string(kept->shownScore)),
            boxes.end());
  RecordProperty("frames", std::to_string(kept->frames));
  RecordProperty("level", kept->level);
  RecordProperty("score", kept->shownScore);

  const Headless headless = PlayHeadless(*kept);
  EXPECT_EQ(headless.score, kept->shownScore);
  EXPECT_EQ(headless.played.length, played.length);
  EXPECT_EQ(headless.played.hash, played.hash);

  const Played watched = Watch(*kept, 3);
  EXPECT_EQ(watched.hash, played.hash);
  EXPECT_EQ(watched.length, played.length);
}

INSTANTIATE_TEST_SUITE_P(
    SixTypes, EveryTypeInTheRealProgram,
    ::testing::Values(TypeCase{"StandardSuperGlued", game::kStandard, 2, 1, 1, 3, true, 6000, 2},
                      TypeCase{"EndlessFastSmallHard", game::kEndless, 3, 0, 2, 2, true, 400},
                      TypeCase{"ShrinkingLarge", game::kShrinking, 2, 2, 1, 1, true, 1500},
                      TypeCase{"DietOfWormsSlowLoose", game::kDietOfWorms, 0, 1, 2, 0, true, 500},
                      TypeCase{"DaggarDropSmallHard", game::kDaggarDrop, 2, 0, 2, 1, true, 500},
                      TypeCase{"SurvivalLarge", game::kSurvival, 1, 2, 2, 2, false, 400}),
    testing_support::CaseName{});

// The title says the pace while it is not the game's own, and follows the
// viewer's Right and Left; at the normal pace it is the title it always was.
TEST_F(KeptInTheRealProgram, TheTitleShowsThePace) {
  TempFolder played;
  const game::GameRecord kept = testing_support::ShortSurvivalGame(played.Path().string());
  const std::string plain = "Replay \u2014 Survival \u2014 " + game::GroupedNumber(kept.shownScore);
  EXPECT_EQ(game::Watch::Caption(kept), plain);
  program.Watch(kept, &program.menuWindow.Host());
  QWidget& arena = program.arenaWindow.Widget();
  const auto title = [&arena] { return arena.windowTitle().toStdString(); };
  // Held, so that the game does not end meanwhile.
  Press(Qt::Key_Space);
  EXPECT_EQ(title(), plain);
  const std::pair<Qt::Key, std::string> steps[] = {{Qt::Key_Right, plain + " \u2014 2\u00d7"},
                                                   {Qt::Key_Right, plain + " \u2014 4\u00d7"},
                                                   {Qt::Key_Right, plain + " \u2014 8\u00d7"},
                                                   {Qt::Key_Right, plain + " \u2014 8\u00d7"},
                                                   {Qt::Key_Left, plain + " \u2014 4\u00d7"},
                                                   {Qt::Key_Left, plain + " \u2014 2\u00d7"},
                                                   {Qt::Key_Left, plain},
                                                   {Qt::Key_Left, plain}};
  for (const auto& [key, expected] : steps) {
    Press(key);
    Release(key);
    EXPECT_EQ(title(), expected);
  }
  Press(Qt::Key_Right);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !arena.isVisible() && program.menuWindow.isVisible(); }, 10000));
  EXPECT_EQ(arena.windowTitle(), QStringLiteral("Vortlebee"));
}

// Nobody answers a watch's message boxes: each box the kept game shows is up
// for a moment, modal as it was in the game (no frame runs under it), and
// closes by itself. Once the watch is over, a box waits for its OK again.
TEST_F(KeptInTheRealProgram, TheKeptGamesBoxesCloseByThemselves) {
  OpenMenu();
  program.menuWindow.Group(OptionGroup::Speed).button(2)->click();
  Play({{12, [this] { Press(Qt::Key_F1); }}});
  const auto kept = LastKept();
  ASSERT_TRUE(kept);
  ASSERT_EQ(Presses(*kept, platform::kKeyF1), 1);
  answerer.stop();

  struct Seen {
    std::string text;
    QElapsedTimer up;
    qint64 upMs = -1;  // until it closed
    uint64_t framesFirst = 0, framesLast = 0;
  };
  std::vector<std::unique_ptr<Seen>> seen;
  QMessageBox* current = nullptr;
  QTimer looker;
  looker.setInterval(10);
  QObject::connect(&looker, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    if (box != current) {
      current = box;
      seen.push_back(std::make_unique<Seen>());
      Seen* now = seen.back().get();
      now->text = box->text().toStdString();
      now->framesFirst = program.arena.GameFrames();
      now->up.start();
      QObject::connect(box, &QDialog::finished, [now] { now->upMs = now->up.elapsed(); });
    }
    seen.back()->framesLast = program.arena.GameFrames();
    // A box that would wait for ever is answered, as a viewer at last would.
    if (seen.back()->up.elapsed() > 6000) box->accept();
  });
  looker.start();
  program.Watch(*kept, &program.menuWindow.Host());
  WaitForTheEnd(program.menuWindow);
  looker.stop();

  // The boxes the game showed as it was played: the apple's place, the end.
  ASSERT_GE(boxes.size(), 2u);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0]->text, boxes[0]);
  EXPECT_EQ(seen[1]->text, boxes[1]);
  for (const auto& each : seen) {
    const Seen& box = *each;
    SCOPED_TRACE(box.text);
    EXPECT_EQ(box.framesLast, box.framesFirst) << "a frame ran under the box";
    EXPECT_GE(box.upMs, 1000);
    EXPECT_LE(box.upMs, 4000);
  }

  // Outside a watch a box waits for the player.
  std::string waiting;
  QTimer::singleShot(2500, [&waiting] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    waiting = box->text().toStdString();
    box->accept();
  });
  program.dialogs.MessageBox("waits");
  EXPECT_EQ(waiting, "waits") << "the box closed before it was answered";
}

}  // namespace
