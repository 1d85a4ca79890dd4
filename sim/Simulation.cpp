// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/Simulation.h"

#include <filesystem>
#include <istream>
#include <ostream>

#include "platform/ArenaPictures.h"
#include "platform/Numbers.h"
#include "sim/Json.h"

namespace sim {

namespace {
using platform::doubles::AudioEvent;

// "sounds/eat.wav" becomes "eat", so the output does not depend on where the files lie.
std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}
}  // namespace

// The streams are kept as a reference and pointers, so they must outlive the simulation. The hooks
// set below capture this, so the object must not move.
Simulation::Simulation(const Options& options, std::vector<ScriptEvent> script, std::ostream& out,
                       std::istream* input, std::ostream* errors)
    : options_(options),
      script_(script.begin(), script.end()),
      out_(out),
      input_(input),
      errors_(errors) {
  // The order matters: the platform is built from the random numbers and the pump, and both forms
  // are built from the platform.
  random = std::make_unique<platform::Random>(clock, options.seed);
  pump = std::make_unique<platform::doubles::ScriptedPump>(clock, posted);
  os = std::make_unique<platform::Platform>(
      platform::Platform{clock, *random, *pump, dialogs, audio, options.folder, options.folder});
  arena =
      std::make_unique<game::frmWorm>(settings, *os, arenaWindow, platform::LoadArenaPictures());
  intro = std::make_unique<game::frmIntro>(settings, *os, menuView);
  arenaWindow.host.SetEvents(arena.get());
  menuWindow.host.SetEvents(intro.get());
  intro->SetWindows(&menuWindow, &arenaWindow);
  arena->SetMenuWindow(&menuWindow);

  arena->onFrameShown = [this] { OnFrameShown(); };
  pump->onPass = [this] { OnPumpPass(); };
  dialogs.onMessage = [this](const platform::doubles::Message& m) {
    // The score shown in a message is the last the player saw.
    if (m.text.rfind("You lose!", 0) == 0) lastSeenScore = arena->State().score;
    // The messages are recognised by how their text begins, so a change of wording in the game
    // must be followed here. A completed level shows the multiplied score: 40 with multiplier 3 is
    // recorded as 120. A lost game's score is taken as it stands.
    if (m.text.rfind("Level complete!", 0) == 0) {
      lastSeenScore = num::Mul32(arena->State().score, settings.multiplier).value_or(0);
      ++level;
    }
    out_ << "{\"frame\":" << Frame() << ",\"message\":" << JsonString(m.text)
         << ",\"title\":" << JsonString(m.title.empty() ? platform::kProgramTitle : m.title)
         << "}\n";
  };
  audio.onEvent = [this](const AudioEvent& e) {
    out_ << "{\"frame\":" << Frame() << ",";
    if (e.kind == AudioEvent::Wave)
      out_ << "\"sound\":" << JsonString(BaseName(e.path)) << "}\n";
    else
      out_ << "\"music\":\"" << (e.kind == AudioEvent::PlayMusic ? "play" : "stop")
           << "\",\"name\":" << JsonString(BaseName(e.path)) << "}\n";
  };
}

// Members are destroyed in reverse order, so end_ and script_ go before the arena and the pump.
// Clearing the hooks keeps those two from calling back into a simulation that is partly gone.
Simulation::~Simulation() {
  arena->onFrameShown = nullptr;
  pump->onPass = nullptr;
}

std::string Simulation::Run() {
  // The program starts at the menu: its load reads scores.ini, then it is
  // activated; the player picks the options and presses Start.
  menuWindow.Show();
  posted.RunPosted();
  const std::pair<game::OptionGroup, int> choices[] = {
      {game::OptionGroup::GameType, options_.type},
      {game::OptionGroup::Speed, options_.speed},
      {game::OptionGroup::Size, options_.size},
      {game::OptionGroup::Difficulty, options_.difficulty},
      {game::OptionGroup::Control, options_.control}};
  // The form hears of a click only when Select reports true for the choice.
  for (const auto& [group, index] : choices)
    if (menuView.Select(group, index)) intro->OptionClick(group, static_cast<int16_t>(index));
  if (beforeStart) beforeStart();
  intro->cmdStart_Click();
  // Stop keeps an earlier reason, so "refused" stands only if nothing else has ended the run by
  // now.
  if (!arenaWindow.host.loaded) {
    Stop("refused");
  } else {
    // OnFrameShown tests the limit only after a frame has been shown, so a limit of 0 has to be
    // caught before the first pass.
    if (options_.frames == 0) Stop("frames");
    while (end_.empty()) {
      // The arena window has gone and no reason was recorded, so the game ended by itself. A Close
      // event never gets here, because it records "closed" before it unloads the window.
      if (!arenaWindow.host.loaded) {
        Stop("gameover");
        break;
      }
      if (Paused()) {
        if (options_.interactive) {
          out_ << "{\"frame\":" << Frame() << ",\"paused\":true}\n";
          // On false, ReadInteractive has already recorded the reason.
          if (!ReadInteractive()) break;
        } else if (script_.empty() || static_cast<uint64_t>(script_.front().frame) > Frame()) {
          // No frame runs while paused, so an event due at a later frame can
          // never come: the run ends here, as when the script is used up.
          Stop("paused");
          break;
        }
      }
      // Each pass calls OnPumpPass through the pump's hook, and that is how queued keys reach the
      // arena, including the one that ends a pause.
      pump->DoEvents();
    }
  }
  PrintEnd();
  return end_;
}

// An arena that is not running is not enough: while calls are still posted, work is waiting to be
// done, so the queue must be empty as well.
bool Simulation::Paused() const {
  return arenaWindow.host.loaded && posted.Empty() && !arena->State().running;
}

// The first reason wins. When input runs out, ReadInteractive stops the run with its own reason,
// and the Stop that follows in OnFrameShown changes nothing.
void Simulation::Stop(const std::string& reason) {
  if (!end_.empty()) return;
  end_ = reason;
  // Every frame loop of the chain ends at its next test.
  arena->State().running = false;
}

void Simulation::OnFrameShown() {
  framesShown = static_cast<int64_t>(Frame());
  // Once the window is unloaded the last score stays, and so it does when the product has no
  // value.
  if (arenaWindow.host.loaded)
    lastSeenScore = num::Mul32(arena->State().score, settings.multiplier).value_or(lastSeenScore);
  // Interactive mode prints each frame whatever every says, since the other side answers line by
  // line. The test for 0 comes before the remainder, which would otherwise divide by zero. With
  // every at 10, frames 10, 20 and so on are printed.
  if (options_.interactive || (options_.every > 0 && framesShown % options_.every == 0))
    PrintState();
  // Comes after the printing, so the last frame can still be reported, and before the reading, so
  // no input is awaited for a frame that will not run.
  if (framesShown >= options_.frames) {
    Stop("frames");
    return;
  }
  if (options_.interactive && !ReadInteractive()) Stop("frames");
}

// Returns false only when there is no more input, after stopping the run. The flush comes first
// because a program at the other end may wait for the state before it sends its line, and both
// would then wait for ever.
bool Simulation::ReadInteractive() {
  out_.flush();
  std::string line;
  if (input_ == nullptr || !std::getline(*input_, line)) {
    // Paused() is evaluated before Stop clears running, so it still tells a paused game from a
    // running one.
    Stop(Paused() ? "paused" : "frames");
    return false;
  }
  ++inputLines_;
  const auto events = ParseInteractiveLine(line);
  if (events.value)
    for (const ScriptEvent& e : *events.value) script_.push_back(e);
  else if (errors_ != nullptr)
    // The whole line is refused: none of its events is delivered.
    *errors_ << "vortlebee-sim: input line " << inputLines_ << ": " << events.error << "\n";
  return true;
}

// Every event due is delivered in one pass, however many a frame has, as a
// kept game watched in the window hands them over. A key that paused the
// game ends the pass: the rest come from the next pass of the event loop,
// where a player's P that goes on again came from.
void Simulation::OnPumpPass() {
  while (end_.empty() && !script_.empty() &&
         static_cast<uint64_t>(script_.front().frame) <= Frame()) {
    // A copy, because pop_front destroys the element.
    const ScriptEvent e = script_.front();
    script_.pop_front();
    const bool wasRunning = arena->State().running;
    Deliver(e);
    if (wasRunning && !arena->State().running) return;
  }
}

// A key that arrives while the arena window is hidden is dropped, not kept for later: OnPumpPass
// has already taken it off the queue.
void Simulation::Deliver(const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::Down:
      if (arenaWindow.host.visible) arena->Form_KeyDown(e.key, 0);
      break;
    case ScriptEvent::Up:
      if (arenaWindow.host.visible) arena->Form_KeyUp(e.key, 0);
      break;
    case ScriptEvent::Close:
      // The reason is recorded first, so nothing that unloading sets off can put another in its
      // place.
      Stop("closed");
      arenaWindow.Unload();
      break;
  }
}

// Writes one JSON object on one line. Real numbers go through JsonNumber, so two runs can be
// compared exactly. The score here is the arena's own, without the multiplier.
void Simulation::PrintState() {
  const game::ArenaState& s = arena->State();
  const platform::WindowGeometry& g = arenaWindow.Geometry();
  std::ostream& o = out_;
  o << "{\"frame\":" << framesShown << ",\"heading\":" << s.heading
    << ",\"turnSteps\":" << s.turnSteps << ",\"stepX\":" << JsonNumber(s.stepX)
    << ",\"stepY\":" << JsonNumber(s.stepY) << ",\"headIndex\":" << s.headIndex
    << ",\"wormLength\":" << s.wormLength << ",\"growth\":" << s.growth
    << ",\"levelGrowth\":" << s.levelGrowth << ",\"score\":" << s.score
    << ",\"applesEaten\":" << s.applesEaten << ",\"doorOpen\":" << JsonBool(s.doorOpen)
    << ",\"appleX\":" << JsonNumber(s.appleX) << ",\"appleY\":" << JsonNumber(s.appleY)
    << ",\"appleW\":" << s.appleW << ",\"appleH\":" << s.appleH << ",\"appleKind\":" << s.appleKind
    << ",\"redraw\":" << JsonBool(s.redraw) << ",\"running\":" << JsonBool(s.running)
    << ",\"shakeCount\":" << s.shakeCount << ",\"midiName\":" << JsonString(s.midiName)
    << ",\"midiNumber\":" << s.midiNumber << ",\"shrinkTick\":" << s.shrinkTick
    << ",\"shrinkPeriod\":" << s.shrinkPeriod << ",\"daggerTick\":" << s.daggerTick
    << ",\"daggerPeriod\":" << s.daggerPeriod << ",\"ringSize\":" << s.ringSize << ",\"head\":";
  // Ring positions count from 1 to ringSize. Without a ring, or with headIndex outside it, head is
  // null and the segments are not touched.
  if (s.HasRing() && s.headIndex >= 1 && s.headIndex <= s.ringSize) {
    const game::Segment& h = s.segments[static_cast<size_t>(s.headIndex)];
    o << "{\"x\":" << JsonNumber(h.x) << ",\"y\":" << JsonNumber(h.y) << "}";
  } else {
    o << "null";
  }
  o << ",\"daggers\":[";
  // Daggers count from 1 as well, so the first in the output is element 1.
  for (int d = 1; d <= game::kDaggerCount; ++d) {
    const game::Segment& dg = s.daggers[static_cast<size_t>(d)];
    o << (d > 1 ? "," : "") << "{\"x\":" << JsonNumber(dg.x) << ",\"y\":" << JsonNumber(dg.y)
      << ",\"active\":" << JsonBool(dg.active) << "}";
  }
  o << "],\"scaleWidth\":" << g.ScaleWidth() << ",\"scaleHeight\":" << g.ScaleHeight()
    << ",\"left\":" << JsonNumber(g.Left()) << ",\"top\":" << JsonNumber(g.Top())
    << ",\"width\":" << JsonNumber(g.Width()) << ",\"height\":" << JsonNumber(g.Height())
    << ",\"speed\":" << settings.speed << ",\"multiplier\":" << settings.multiplier
    << ",\"gameType\":" << settings.gameType << ",\"level\":" << level << "}\n";
}

// Written once per run, whatever the reason. The score is the last one seen, so it can differ from
// the state lines: 40 there is 120 here with multiplier 3. The reason needs no escaping, as Stop
// is given only fixed words.
void Simulation::PrintEnd() {
  out_ << "{\"end\":\"" << end_ << "\",\"frames\":" << framesShown << ",\"score\":" << lastSeenScore
       << ",\"highScores\":[";
  for (size_t i = 0; i < settings.highScores.size(); ++i)
    out_ << (i ? "," : "") << settings.highScores[i];
  out_ << "]}\n";
  out_.flush();
}

}  // namespace sim
