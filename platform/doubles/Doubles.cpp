// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/doubles/Doubles.h"

namespace platform::doubles {

// Records dialogs and sounds in lists and plays the event loop by hand. Show loads a window at
// once but posts its activation, which runs in a later pump pass, after the clock has advanced.
void RecordingDialogs::MessageBox(const std::string& text, const std::string& title,
                                  MessageIcon icon) {
  messages.push_back({text, title, icon});
  if (onMessage) onMessage(messages.back());
}

void RecordingAudio::Record(const AudioEvent& e) {
  events.push_back(e);
  if (onEvent) onEvent(e);
}

void PostedCalls::RunPosted() {
  std::deque<std::function<void()>> due;
  due.swap(queue_);
  for (auto& call : due) call();
}

void ScriptedPump::DoEvents(int /*maxWaitMs*/) {
  ++passes;
  clock_.Advance(1);
  posted_.RunPosted();
  if (onPass) onPass();
}

void FakeFormHost::Show() {
  if (!loaded) {
    loaded = true;
    ++loads;
    if (events_ != nullptr) events_->Form_Load();
  }
  visible = true;
  posted_.Post([this] {
    // The window may have been unloaded since the call was posted.
    if (!loaded || events_ == nullptr) return;
    ++activations;
    events_->Form_Activate();
  });
}

void FakeFormHost::Unload() {
  if (!loaded) return;
  // Cleared before Form_Unload runs, so an Unload called from that handler returns at once.
  loaded = false;
  visible = false;
  if (events_ != nullptr) events_->Form_Unload();
}

void FakeFormHost::AppDeactivate() {
  if (loaded && events_ != nullptr) events_->Form_AppDeactivate();
}

}  // namespace platform::doubles
