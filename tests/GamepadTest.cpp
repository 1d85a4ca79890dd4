// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A gamepad plays the arena through SDL's game-controller layer, on a virtual
// pad with no hardware: the d-pad and the left stick turn, Start pauses and
// resumes, Back shows the apple, a pad pulled out pauses the game, and a game
// steered by a pad reaches the arena exactly as one steered by keys.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Controls.h"
#include "platform/sdl/SdlPads.h"
#include "sim/ArenaHarness.h"
#include "tests/VirtualPad.h"

namespace {

using platform::kKeyF1;
using platform::kKeyLeft;
using platform::kKeyP;
using platform::kKeyRight;
using testing_support::ArenaHarness;
using testing_support::GameChoice;
using testing_support::VirtualPad;

// One call that reached the arena: the frame it came after, the key code,
// and whether it was a press.
using Heard = std::tuple<int64_t, int, bool>;

// Passes every key event on to the arena and notes it with its frame.
class HeardByArena final : public platform::FormEvents {
 public:
  HeardByArena(game::frmWorm& arena, const int64_t& frames) : arena_(arena), frames_(frames) {}
  void Form_KeyDown(int keyCode, int shift) override {
    heard.emplace_back(frames_, keyCode, true);
    arena_.Form_KeyDown(keyCode, shift);
  }
  void Form_KeyUp(int keyCode, int shift) override {
    heard.emplace_back(frames_, keyCode, false);
    arena_.Form_KeyUp(keyCode, shift);
  }
  void Form_AppDeactivate() override {
    ++deactivations;
    arena_.Form_AppDeactivate();
  }
  std::vector<Heard> heard;
  int deactivations = 0;

 private:
  game::frmWorm& arena_;
  const int64_t& frames_;
};

// A game on the stand-ins with the real controls and SDL pads, which the
// pump reads on every pass as the game's pump does. Tight at Medium: the worm
// goes straight up, clear of the walls for a hundred frames.
class PadGame : public ::testing::Test {
 protected:
  PadGame() : heard(h.arena, h.frames) {
    controls.SetArena(&heard);
    controls.arenaListens = [this] { return h.window.host.loaded; };
    h.pump.onPass = [this] { pads.Poll(); };
    h.onFrame = [this] {
      const auto step = script.find(h.frames);
      if (step != script.end()) step->second();
    };
  }
  void Start() {
    GameChoice choice;
    choice.controlStyle = 2;
    h.Start(choice);
    h.RunFrames(1);  // the apple stays out of the worm's way
    h.State().appleX = 20;
    h.State().appleY = 20;
  }
  int32_t Heading() { return h.State().heading; }
  bool Paused() { return h.window.host.loaded && !h.State().running && h.window.labelVisible; }

  ArenaHarness h;
  platform::Controls controls;
  HeardByArena heard;
  platform::SdlPads pads{controls};
  // What to do after a frame, by the frame's number.
  std::map<int64_t, std::function<void()>> script;
};

TEST_F(PadGame, TheDpadTurnsWhileHeld) {
  VirtualPad pad;
  Start();
  script[3] = [&] { pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); };
  script[13] = [&] { pad.Release(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); };
  script[20] = [&] { pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); };
  script[24] = [&] { pad.Release(SDL_CONTROLLER_BUTTON_DPAD_LEFT); };
  const int32_t before = Heading();
  h.RunFrames(30);
  EXPECT_EQ(Heading(), before + 10 - 4);
  EXPECT_FALSE(h.State().leftDown);
  EXPECT_FALSE(h.State().rightDown);
}

struct StickCase {
  const char* name;
  int16_t x;
  int turn;  // -1 left, 0 none, 1 right
};

class PadStick : public PadGame, public ::testing::WithParamInterface<StickCase> {};

TEST_P(PadStick, TurnsOnlyOutsideTheDeadZone) {
  VirtualPad pad;
  Start();
  script[3] = [&] { pad.StickX(GetParam().x); };
  script[13] = [&] { pad.StickX(0); };
  const int32_t before = Heading();
  h.RunFrames(20);
  EXPECT_EQ(Heading(), before + 10 * GetParam().turn);
  EXPECT_FALSE(h.State().leftDown || h.State().rightDown);
}

INSTANTIATE_TEST_SUITE_P(LeftStick, PadStick,
                         ::testing::Values(StickCase{"FullLeft", -32768, -1},
                                           StickCase{"FullRight", 32767, 1},
                                           StickCase{"JustOutsideLeft", -8193, -1},
                                           StickCase{"EdgeOfDeadZoneLeft", -8192, 0},
                                           StickCase{"InsideDeadZoneRight", 6000, 0},
                                           StickCase{"EdgeOfDeadZoneRight", 8192, 0},
                                           StickCase{"JustOutsideRight", 8193, 1},
                                           StickCase{"Centre", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PadGame, TheStickSwingingAcrossTurnsTheOtherWayAtOnce) {
  VirtualPad pad;
  Start();
  script[3] = [&] { pad.StickX(-30000); };
  script[8] = [&] { pad.StickX(30000); };
  script[18] = [&] { pad.StickX(0); };
  const int32_t before = Heading();
  h.RunFrames(20);
  EXPECT_EQ(Heading(), before - 5 + 10);
}

TEST_F(PadGame, StartPausesAndResumes) {
  VirtualPad pad;
  Start();
  script[5] = [&] { pad.Press(SDL_CONTROLLER_BUTTON_START); };
  h.RunFrames(50);
  ASSERT_TRUE(Paused());
  EXPECT_EQ(h.frames, 5);
  EXPECT_EQ(h.window.labelCaption, "Current Score: 0");
  // No loop runs while the game is paused: the game's timer reads the pads.
  pad.Release(SDL_CONTROLLER_BUTTON_START);
  pads.Poll();
  EXPECT_TRUE(Paused());
  h.stopAt = h.frames + 10;
  pad.Press(SDL_CONTROLLER_BUTTON_START);
  pads.Poll();  // the game runs inside
  EXPECT_EQ(h.frames, 15);
  EXPECT_FALSE(h.window.labelVisible);
}

TEST_F(PadGame, BackShowsTheApple) {
  VirtualPad pad;
  Start();
  script[4] = [&] { pad.Press(SDL_CONTROLLER_BUTTON_BACK); };
  script[5] = [&] { pad.Release(SDL_CONTROLLER_BUTTON_BACK); };
  h.RunFrames(10);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text.substr(0, 12), "20 20 form: ");
}

TEST_F(PadGame, ThePadPluggedInDuringPlaySteers) {
  std::unique_ptr<VirtualPad> pad;
  Start();
  script[3] = [&] { pad = std::make_unique<VirtualPad>(); };
  script[5] = [&] { pad->Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); };
  script[15] = [&] { pad->Release(SDL_CONTROLLER_BUTTON_DPAD_LEFT); };
  const int32_t before = Heading();
  h.RunFrames(20);
  EXPECT_EQ(pads.Count(), 1);
  EXPECT_EQ(Heading(), before - 10);
}

TEST_F(PadGame, APadPulledOutPausesTheGameAndLetsGoOfItsTurn) {
  VirtualPad pad;
  Start();
  script[3] = [&] { pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); };
  script[8] = [&] { pad.Unplug(); };
  h.RunFrames(50);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(h.frames, 8);
  EXPECT_EQ(pads.Count(), 0);
  EXPECT_EQ(heard.deactivations, 1);
  EXPECT_FALSE(h.State().rightDown);
}

TEST_F(PadGame, SeveralPadsPlayAtOnce) {
  VirtualPad first;
  VirtualPad second;
  Start();
  script[3] = [&] { first.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); };
  script[6] = [&] { second.Press(SDL_CONTROLLER_BUTTON_START); };
  const int32_t before = Heading();
  h.RunFrames(50);
  EXPECT_EQ(pads.Count(), 2);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Heading(), before - 3);
}

TEST_F(PadGame, TheSouthButtonIsNoActionOfTheArena) {
  VirtualPad pad;
  int south = 0;
  controls.onSouth = [&] { ++south; };
  Start();
  script[3] = [&] { pad.Press(SDL_CONTROLLER_BUTTON_A); };
  script[4] = [&] { pad.Release(SDL_CONTROLLER_BUTTON_A); };
  h.RunFrames(10);
  EXPECT_EQ(south, 1);
  EXPECT_TRUE(heard.heard.empty());
}

TEST_F(PadGame, NothingReachesTheArenaBetweenGames) {
  VirtualPad pad;
  pads.Poll();
  pad.Press(SDL_CONTROLLER_BUTTON_START);
  pad.StickX(-30000);
  pads.Poll();
  EXPECT_TRUE(heard.heard.empty());
}

// Both games are told the same moves at the same frames, one through the
// keys by name, one through a virtual pad, and heard by the arena on the
// pump's first pass after that frame.
struct Move {
  int64_t frame;
  std::function<void(platform::Controls&)> key;
  std::function<void(VirtualPad&)> pad;
};

std::vector<Move> Moves() {
  const auto key = [](const char* name, bool down) {
    return [name, down](platform::Controls& c) { c.Key(name, down, 0); };
  };
  const auto press = [](SDL_GameControllerButton b) { return [b](VirtualPad& p) { p.Press(b); }; };
  const auto release = [](SDL_GameControllerButton b) {
    return [b](VirtualPad& p) { p.Release(b); };
  };
  const auto stick = [](int16_t x) { return [x](VirtualPad& p) { p.StickX(x); }; };
  return {
      {4, key("Left", true), press(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
      {12, key("Left", false), release(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
      {15, key("D", true), stick(20000)},
      {27, key("D", false), stick(0)},
      {30, key("F1", true), press(SDL_CONTROLLER_BUTTON_BACK)},
      {31, key("F1", false), release(SDL_CONTROLLER_BUTTON_BACK)},
      {33, key("A", true), stick(-32768)},
      {36, key("Right", true), press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
      {40, key("Right", false), release(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
      {41, key("A", false), stick(0)},
      {45, key("P", true), press(SDL_CONTROLLER_BUTTON_START)},
  };
}

struct FrameRecord {
  std::vector<std::tuple<int32_t, double, double>> frames;  // heading, head x, y
  std::vector<Heard> heard;
  std::vector<std::string> messages;
};

FrameRecord PlayGame(bool withPad) {
  ArenaHarness h(7);
  platform::Controls controls;
  HeardByArena heard(h.arena, h.frames);
  controls.SetArena(&heard);
  controls.arenaListens = [&] { return h.window.host.loaded; };
  platform::SdlPads pads(controls);
  VirtualPad pad;
  std::vector<std::function<void()>> due;
  FrameRecord record;
  h.pump.onPass = [&] {
    for (auto& step : due) step();
    due.clear();
    if (withPad) pads.Poll();
  };
  h.onFrame = [&] {
    game::ArenaState& st = h.State();
    const game::Segment& head = st.Point(st.headIndex);
    record.frames.emplace_back(st.heading, head.x, head.y);
    for (const Move& move : Moves()) {
      if (move.frame != h.frames) continue;
      if (withPad)
        move.pad(pad);
      else
        due.push_back([&controls, key = move.key] { key(controls); });
    }
  };
  GameChoice choice;
  choice.controlStyle = 2;
  h.Start(choice);
  h.RunFrames(60);  // ends paused at frame 45
  // Resumed the same way, then on until frame 70.
  h.stopAt = 70;
  if (withPad) {
    pad.Release(SDL_CONTROLLER_BUTTON_START);
    pads.Poll();
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    pads.Poll();
  } else {
    controls.Key("P", false, 0);
    controls.Key("P", true, 0);
  }
  record.heard = heard.heard;
  for (const auto& message : h.dialogs.messages) record.messages.push_back(message.text);
  return record;
}

TEST(PadAndKeys, AGameSteeredByThePadIsTheGameSteeredByKeysAtTheSameFrames) {
  const FrameRecord keys = PlayGame(false);
  const FrameRecord pad = PlayGame(true);
  ASSERT_EQ(keys.frames.size(), 70u);
  EXPECT_EQ(pad.frames, keys.frames);
  EXPECT_EQ(pad.heard, keys.heard);
  EXPECT_EQ(pad.messages, keys.messages);
  // And the moves did steer the game: 8 frames left, 12 right, 3 left, 4
  // right, then the stick's left held again for one frame.
  const std::vector<Heard> expected = {
      {4, kKeyLeft, true},    {12, kKeyLeft, false}, {15, kKeyRight, true}, {27, kKeyRight, false},
      {30, kKeyF1, true},     {31, kKeyF1, false},   {33, kKeyLeft, true},  {36, kKeyRight, true},
      {40, kKeyRight, false}, {41, kKeyLeft, false}, {45, kKeyP, true},     {45, kKeyP, false},
      {45, kKeyP, true}};
  EXPECT_EQ(keys.heard, expected);
  ASSERT_EQ(keys.messages.size(), 1u);
}

}  // namespace
