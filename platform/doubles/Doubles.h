// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Stand-ins for the machine, used by the tests and the headless driver: a
// virtual clock, a pump that runs whatever is due, dialogs answered at once,
// audio that only records, and windows that exist only as state.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Services.h"
#include "platform/TickCounter.h"

namespace platform::doubles {

class VirtualClock final : public TickCounter {
 public:
  explicit VirtualClock(uint32_t start = 0) : now_(start) {}
  uint32_t GetTickCount() override { return now_; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t now) { now_ = now; }

 private:
  uint32_t now_;
};

struct Message {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::None;
};

class RecordingDialogs final : public Dialogs {
 public:
  void MessageBox(const std::string& text, const std::string& title = {},
                  MessageIcon icon = MessageIcon::None) override;
  std::vector<Message> messages;
  // Runs while the box is "open", before it is answered.
  std::function<void(const Message&)> onMessage;
};

struct AudioEvent {
  enum Kind { Wave, PlayMusic, StopMusic } kind;
  std::string path;
  bool operator==(const AudioEvent&) const = default;
};

class RecordingAudio final : public Audio {
 public:
  void PlayWave(const std::string& path) override { Record({AudioEvent::Wave, path}); }
  void PlayMusic(const std::string& path) override { Record({AudioEvent::PlayMusic, path}); }
  void StopMusic(const std::string& path) override { Record({AudioEvent::StopMusic, path}); }
  std::vector<AudioEvent> events;
  std::function<void(const AudioEvent&)> onEvent;

 private:
  void Record(const AudioEvent& e);
};

// Calls posted to run later, as a window system's queued calls are.
class PostedCalls {
 public:
  void Post(std::function<void()> call) { queue_.push_back(std::move(call)); }
  // Runs what was posted so far (calls they post wait for the next time).
  void RunPosted();
  bool Empty() const { return queue_.empty(); }

 private:
  std::deque<std::function<void()>> queue_;
};

// Each pass advances the clock by one millisecond, runs posted calls, then
// whatever the owner wants delivered on that pass.
class ScriptedPump final : public EventPump {
 public:
  ScriptedPump(VirtualClock& clock, PostedCalls& posted) : clock_(clock), posted_(posted) {}
  void DoEvents(int maxWaitMs = 0) override;
  std::function<void()> onPass;
  uint64_t passes = 0;

 private:
  VirtualClock& clock_;
  PostedCalls& posted_;
};

// A window that is only state: Show loads it when needed and posts Activate.
class FakeFormHost {
 public:
  FakeFormHost(PostedCalls& posted) : posted_(posted) {}
  void SetEvents(FormEvents* events) { events_ = events; }
  void Show();
  void Hide() { visible = false; }
  void Unload();
  // The program stopped being the active application.
  void AppDeactivate();
  bool loaded = false;
  bool visible = false;
  int loads = 0;
  int activations = 0;

 private:
  PostedCalls& posted_;
  FormEvents* events_ = nullptr;
};

// Either kind of window, shown, hidden and unloaded by its host.
template <typename Window>
class HostedWindow : public Window {
 public:
  explicit HostedWindow(PostedCalls& posted) : host(posted) {}
  void Show() override { host.Show(); }
  void Hide() override { host.Hide(); }
  void Unload() override { host.Unload(); }
  FakeFormHost host;
};

class FakeFormWindow final : public HostedWindow<FormWindow> {
 public:
  using HostedWindow::HostedWindow;
};

class FakeArenaWindow final : public HostedWindow<ArenaWindow> {
 public:
  using HostedWindow::HostedWindow;
  void Refresh() override {
    ++refreshes;
    if (onRefresh) onRefresh();
  }
  void SetScoreLabel(const std::string& caption, bool visible) override {
    labelCaption = caption;
    labelVisible = visible;
  }
  int refreshes = 0;
  std::function<void()> onRefresh;
  std::string labelCaption = "Current Score: 0";
  bool labelVisible = false;
};

}  // namespace platform::doubles
