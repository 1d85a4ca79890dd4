// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// vortlebee-soak: the game played headless for a long time, on the same
// stand-ins as vortlebee-sim, with the rules checked after every frame.
//
//   vortlebee-soak [--frames N] [--seed S] [--games-per-run G]
//
// Every game type is played at every speed, the least played pair first,
// with random other choices, by a player that mixes careful play, random
// turns, long holds, pauses, F1 reports and closes. Every G games the program
// starts afresh with the next seed, as a player would restart it. Prints the
// figures of the run; exits 1 at the first broken rule, 2 on a bad command
// line.

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "arena/ArenaForm.h"
#include "menu/HeadlessMenuView.h"
#include "menu/MenuForm.h"
#include "platform/ArenaPictures.h"
#include "platform/WholeNumber.h"
#include "platform/doubles/Doubles.h"
#include "platform/doubles/StandInMachine.h"
#include "soak/Invariants.h"
#include "soak/Player.h"

namespace {

namespace fs = std::filesystem;
using platform::doubles::Message;

// The game type is used directly as an index into the names and the figures, so the names must
// stay in the order of its values.
constexpr int kTypes = 6;
constexpr int kSpeeds = 4;
constexpr const char* kTypeNames[kTypes] = {"Standard",          "Endless",     "Shrinking",
                                            "The Diet of Worms", "Daggar Drop", "Survival"};
constexpr int32_t kLongBody = 10000;

// The frame count is a goal for all runs together; the last game may pass it by a few frames while
// its close waits in the queue.
struct Options {
  int64_t frames = 100000;
  uint64_t seed = 1;
  int gamesPerRun = 25;
};

// Shared by all runs of the program. framesOf also steers the choice of the next game, so it must
// outlive each Program.
struct Figures {
  int64_t frames = 0;
  int64_t games = 0;
  int64_t gameOvers = 0;
  int64_t closes = 0;
  int64_t levelUps = 0;
  int64_t pauses = 0;
  int64_t reports = 0;
  int64_t runs = 0;
  std::array<std::array<int64_t, kSpeeds>, kTypes> framesOf{};
  std::array<int64_t, kTypes> gamesOf{};
  std::array<int, kTypes> topLevelOf{};
  std::array<int32_t, kTypes> longestBodyOf{};
  int64_t longBodyGames = 0;       // Survival games whose body passed kLongBody
  int64_t framesPastLongBody = 0;  // frames those games played on afterwards
};

// One run of the program: its stand-ins, its two forms, and the player.
class Program {
 public:
  // The player gets a seed scaled apart from the one for rng_, so its choices do not repeat the
  // draws for options and events. The same seed builds the same two generators again.
  Program(uint64_t seed, const std::string& folder, Figures& figures, int64_t frameLimit)
      : machine_(static_cast<uint32_t>(100000 + seed * 7919), seed, folder),
        arena_(settings_, machine_.os, arenaWindow_, platform::LoadArenaPictures()),
        intro_(settings_, machine_.os, menuView_),
        player_(seed * 2654435761u + 1),
        rng_(seed),
        figures_(figures),
        frameLimit_(frameLimit) {
    // The windows and forms must know each other, and the callbacks must be set, before the menu
    // is shown and posted work runs.
    arenaWindow_.host.SetEvents(&arena_);
    menuWindow_.host.SetEvents(&intro_);
    intro_.SetWindows(&menuWindow_, &arenaWindow_);
    arena_.SetMenuWindow(&menuWindow_);
    arena_.onFrameShown = [this] { OnFrameShown(); };
    machine_.pump.onPass = [this] { OnPumpPass(); };
    machine_.dialogs.onMessage = [this](const Message& m) { OnMessage(m); };
    // The program starts at the menu, which reads scores.ini.
    menuWindow_.Show();
    machine_.posted.RunPosted();
  }
  // These callbacks use events_ and other members declared after arena_ and machine_, which are
  // destroyed before those two. Clearing them keeps a late frame or pump pass from reaching dead
  // members.
  ~Program() {
    arena_.onFrameShown = nullptr;
    machine_.pump.onPass = nullptr;
  }

  // Plays one game to its end. False when a rule was broken.
  bool PlayGame() {
    ChooseOptions();
    intro_.cmdStart_Click();
    // A window that is still not loaded after the click means that Start turned the options down,
    // so there is no game to play.
    if (!arenaWindow_.host.loaded)
      return Broken("Start refused a multiplier of " + std::to_string(settings_.multiplier));
    const int type = settings_.gameType;
    ++figures_.games;
    ++figures_.gamesOf[static_cast<size_t>(type)];
    // The baselines need the state that Start has just set up, so this cannot move above the
    // click.
    invariants_.NewGame(arena_.State(), arenaWindow_.Geometry(), arena_.FramesRun());
    player_.NewGame(View());
    // Both belong to one game: left over from the last one, they would count a long body twice or
    // keep this game from being closed.
    longBodyAt_ = -1;
    closing_ = false;
    while (arenaWindow_.host.loaded && finding_.empty()) machine_.pump.DoEvents();
    machine_.posted.RunPosted();  // the menu comes back
    // The level is read after the game has ended, so one completed at the very end still counts.
    auto& top = figures_.topLevelOf[static_cast<size_t>(type)];
    top = std::max(top, invariants_.Level());
    if (longBodyAt_ >= 0) {
      ++figures_.longBodyGames;
      // With the mark set at frame 5000 and the game over at 5600, this adds 600.
      figures_.framesPastLongBody += figures_.frames - longBodyAt_;
    }
    // What the stand-ins recorded is not needed any more.
    machine_.dialogs.messages.clear();
    // Cleared after each game, or the recordings would grow through the whole run.
    machine_.audio.events.clear();
    return finding_.empty();
  }

  const std::string& Finding() const { return finding_; }

 private:
  // For Close the key stays 0 and is not read.
  struct Event {
    enum Kind { Down, Up, Close } kind;
    int key = 0;
  };

  // Built anew for each call, with no target set; the player adds one when it goes for the apple.
  soak::View View() {
    return {arena_.State(),          settings_,    arenaWindow_.BackBuffer(),
            arenaWindow_.Geometry(), std::nullopt, std::nullopt};
  }

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  // The draw is at least 0 and below 1, so a p of 0 never comes true and a p of 1 always does.
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  // The least played type and speed, the other choices at random; made
  // harder until Start accepts them.
  void ChooseOptions() {
    // Frames are compared, not games, so a pair whose games end quickly gets more of them. Being
    // strict, the test leaves ties with the earlier pair: with all counts at zero, type 0 at the
    // lowest speed comes first.
    int type = 0;
    int speed = 0;
    for (int t = 0; t < kTypes; ++t)
      for (int s = 0; s < kSpeeds; ++s)
        if (figures_.framesOf[static_cast<size_t>(t)][static_cast<size_t>(s)] <
            figures_.framesOf[static_cast<size_t>(type)][static_cast<size_t>(speed)])
          type = t, speed = s;
    int size = Between(0, 2);
    // With the even draw above, two Survival games in three get the largest arena.
    if (type == game::kSurvival && Chance(0.5)) size = 2;  // room for a long body
    Select(game::OptionGroup::GameType, type);
    Select(game::OptionGroup::Speed, speed);
    Select(game::OptionGroup::Size, size);
    Select(game::OptionGroup::Difficulty, Between(0, 2));
    Select(game::OptionGroup::Control, Between(0, 3));
    // Type and speed stay as chosen, or the least played pair would be missed. Difficulty goes up
    // to 2 first; after that the arena grows for The Diet of Worms and shrinks for the others. The
    // loop relies on each selection bringing the multiplier up to date.
    while (settings_.multiplier < 1) {
      if (settings_.difficulty < 2)
        Select(game::OptionGroup::Difficulty, settings_.difficulty + 1);
      else
        Select(game::OptionGroup::Size,
               settings_.arenaSize + (type == game::kDietOfWorms ? 1 : -1));
    }
  }

  // The form hears of the click only if the view reports true for the selection.
  void Select(game::OptionGroup group, int index) {
    if (menuView_.Select(group, index)) intro_.OptionClick(group, static_cast<int16_t>(index));
  }

  // Keeps the first finding with the settings needed to repeat it; later ones are dropped. It
  // returns false so that PlayGame can pass the result straight on.
  bool Broken(const std::string& what) {
    if (finding_.empty()) {
      finding_ = what + " (" + kTypeNames[settings_.gameType] + ", speed " +
                 std::to_string(settings_.speed) + ", size " + std::to_string(settings_.arenaSize) +
                 ", difficulty " + std::to_string(settings_.difficulty) + ", control " +
                 std::to_string(settings_.controlStyle) + ", level " +
                 std::to_string(invariants_.Level()) + ", frame " +
                 std::to_string(arena_.FramesRun()) + ")";
      // Replaces whatever was waiting, so the next pump pass closes the window instead of playing
      // more keys.
      events_.assign(1, {Event::Close});
    }
    return false;
  }

  void OnMessage(const Message& m) {
    // The search is pinned to position 0, so this asks whether the text starts with these words.
    // The level must go up before the next frame is checked, because the expected window size
    // depends on it.
    if (m.text.rfind("Level complete!", 0) == 0) {
      invariants_.LevelComplete();
      ++figures_.levelUps;
    }
    if (m.text.rfind("You lose!", 0) == 0) ++figures_.gameOvers;
  }

  void OnFrameShown() {
    // Counted before the early return below, so the frame that ends a game is in the figures as
    // well.
    ++figures_.frames;
    const auto type = static_cast<size_t>(settings_.gameType);
    // Speeds 1 to 4 become columns 0 to 3; the clamp keeps any other speed inside the table.
    ++figures_.framesOf[type][static_cast<size_t>(std::clamp(settings_.speed - 1, 0, 3))];
    if (!arenaWindow_.host.loaded || !finding_.empty()) return;  // the game has just ended
    const game::ArenaState& s = arena_.State();
    // The full walk over the ring is done on every 64th frame to keep the run fast.
    const std::string broken = invariants_.Check(s, settings_, arenaWindow_.Geometry(),
                                                 arena_.FramesRun(), figures_.frames % 64 == 0);
    if (!broken.empty()) {
      Broken(broken);
      return;
    }
    auto& longest = figures_.longestBodyOf[type];
    longest = std::max(longest, s.wormLength);
    // Marks just the first frame past the limit; the -1 from the start of the game shows that none
    // has come yet.
    if (longBodyAt_ < 0 && s.wormLength > kLongBody) longBodyAt_ = figures_.frames;

    Steer();
    // About one frame in 500 asks for a pause, lasting 1 to 200 idle pump passes.
    if (Chance(0.002)) {
      events_.push_back({Event::Down, platform::kKeyP});
      pauseLeft_ = Between(1, 200);
      ++figures_.pauses;
    }
    if (Chance(0.001)) {
      events_.push_back({Event::Down, platform::kKeyF1});
      ++figures_.reports;
    }
    // A game is closed early about once in 20000 frames, or when the frame goal is reached.
    // closing_ stays set until the next game, so no second close is queued while the first one
    // waits.
    if (!closing_ && (Chance(1.0 / 20000) || figures_.frames >= frameLimit_)) {
      closing_ = true;
      events_.push_back({Event::Close});
      ++figures_.closes;
    }
  }

  // Turns the player's wish into key events by comparing it with the arena's own key flags, so an
  // arrow that is already down is not pressed again. Going straight releases whichever arrows are
  // down.
  void Steer() {
    const game::ArenaState& s = arena_.State();
    switch (player_.Steer(View())) {
      case soak::Turn::Left:
        if (!s.leftDown) events_.push_back({Event::Down, platform::kKeyLeft});
        break;
      case soak::Turn::Right:
        if (!s.rightDown) events_.push_back({Event::Down, platform::kKeyRight});
        break;
      case soak::Turn::Straight:
        if (s.leftDown) events_.push_back({Event::Up, platform::kKeyLeft});
        if (s.rightDown) events_.push_back({Event::Up, platform::kKeyRight});
        break;
    }
  }

  bool Paused() const {
    // An arena that stands still while posted work is waiting does not count as paused.
    return arenaWindow_.host.loaded && machine_.posted.Empty() && !arena_.State().running;
  }

  // One event per pass, as keys arrive; a pause ends after its passes.
  void OnPumpPass() {
    if (events_.empty()) {
      // The count goes down only while the game is paused and no event waits, as the tests before
      // it cut the expression short. A count of 3 sends the second P on the third such pass.
      if (Paused() && --pauseLeft_ <= 0) arena_.Form_KeyDown(platform::kKeyP, 0);
      return;
    }
    // Copied, because pop_front destroys the element at the front.
    const Event e = events_.front();
    events_.pop_front();
    if (e.kind == Event::Close) {
      // Whatever is still queued was meant for this game and must not reach the next one.
      events_.clear();
      arenaWindow_.Unload();
    } else if (arenaWindow_.host.visible) {
      if (e.kind == Event::Down)
        arena_.Form_KeyDown(e.key, 0);
      else
        arena_.Form_KeyUp(e.key, 0);
    }
  }

  // The order of these members matters: they are built from top to bottom, and the windows and
  // forms below take references to the settings and the machine. Destruction runs the other way,
  // so the forms go first.
  game::Settings settings_;
  platform::doubles::StandInMachine machine_;
  platform::doubles::FakeArenaWindow arenaWindow_{machine_.posted};
  platform::doubles::FakeFormWindow menuWindow_{machine_.posted};
  game::HeadlessMenuView menuView_;
  game::frmWorm arena_;
  game::frmIntro intro_;
  soak::Player player_;
  soak::Invariants invariants_;
  std::mt19937_64 rng_;
  Figures& figures_;
  int64_t frameLimit_;
  std::deque<Event> events_;
  // Idle passes left in the current pause.
  int pauseLeft_ = 0;
  // Value of the total frame count when the body passed kLongBody, or -1.
  int64_t longBodyAt_ = -1;
  bool closing_ = false;
  std::string finding_;
};

// Reads names and values in pairs. Options given before a bad one have already been stored, so o
// is of use only when the result is true.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    // Text that is no whole number becomes -1 and is refused together with negative values.
    const int64_t value = num::WholeNumber<int64_t>(argv[i + 1]).value_or(-1);
    if (value < 0) return false;
    if (name == "--frames")
      o.frames = value;
    else if (name == "--seed")
      o.seed = static_cast<uint64_t>(value);
    else if (name == "--games-per-run" && value > 0)
      o.gamesPerRun = static_cast<int>(value);
    else
      return false;
  }
  // With the program's name, complete pairs make argc odd. For "--frames 5 --seed" it is 4, so the
  // name without a value is refused here.
  return argc % 2 == 1;
}

void PrintFigures(const Figures& f, const Options& o) {
  // The casts match the printf formats on platforms where the fixed-width types are not long long.
  std::printf("seed %llu: %lld frames in %lld games over %lld runs of the program\n",
              static_cast<unsigned long long>(o.seed), static_cast<long long>(f.frames),
              static_cast<long long>(f.games), static_cast<long long>(f.runs));
  std::printf("%lld game overs, %lld closed, %lld levels completed, %lld pauses, %lld F1 reports\n",
              static_cast<long long>(f.gameOvers), static_cast<long long>(f.closes),
              static_cast<long long>(f.levelUps), static_cast<long long>(f.pauses),
              static_cast<long long>(f.reports));
  std::printf("%-18s %6s %8s %8s %8s %8s %6s %8s\n", "type", "games", "speed 1", "speed 2",
              "speed 3", "speed 4", "level", "body");
  for (size_t t = 0; t < kTypes; ++t) {
    std::printf("%-18s %6lld", kTypeNames[t], static_cast<long long>(f.gamesOf[t]));
    for (const int64_t n : f.framesOf[t]) std::printf(" %8lld", static_cast<long long>(n));
    std::printf(" %6d %8d\n", f.topLevelOf[t], f.longestBodyOf[t]);
  }
  std::printf("Survival games with a body past %d: %lld, playing on %lld frames after it\n",
              kLongBody, static_cast<long long>(f.longBodyGames),
              static_cast<long long>(f.framesPastLongBody));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: vortlebee-soak [--frames N] [--seed S] [--games-per-run G]\n");
    return 2;
  }
  // mkdtemp replaces the six X characters in place, so the path has to be a writable string, and
  // afterwards folder holds the real name.
  std::string folder = (fs::temp_directory_path() / "vortlebee-soak-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::fprintf(stderr, "vortlebee-soak: cannot make a temporary folder\n");
    return 2;
  }
  // The arena writes its score with Qt's fonts; no window is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps a reference to the count and uses the argument array for as long as the application
  // object lives, so both are locals of main. The platform variable has to be set before that
  // object is built.
  int qtArgc = 1;
  char name[] = "vortlebee-soak";
  char* qtArgv[] = {name, nullptr};
  QGuiApplication app(qtArgc, qtArgv);

  Figures figures;
  std::string finding;
  // Each pass is a fresh start of the program with the next seed, while the figures and the folder
  // are shared. A goal of 0 frames starts no run.
  for (uint64_t seed = options.seed; figures.frames < options.frames && finding.empty(); ++seed) {
    Program program(seed, folder, figures, options.frames);
    ++figures.runs;
    // The frame goal is tested between games as well, so a run may end before its full number of
    // games.
    for (int g = 0; g < options.gamesPerRun && figures.frames < options.frames; ++g) {
      if (!program.PlayGame()) {
        // Copied out, because the program and its text are destroyed at the end of this pass.
        finding = program.Finding();
        break;
      }
    }
  }
  std::error_code ec;
  // The form with an error code does not throw on a file system error, so a folder that cannot be
  // removed does not cost the figures.
  fs::remove_all(folder, ec);
  PrintFigures(figures, options);
  // The figures come out in either case; the exit code tells a script whether a rule was broken.
  if (!finding.empty()) {
    std::printf("FINDING: %s\n", finding.c_str());
    return 1;
  }
  std::printf("no rule broken\n");
  return 0;
}
