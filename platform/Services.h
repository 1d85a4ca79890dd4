// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The small services the game asks of the operating system, each behind an
// interface so that tests and the headless driver can stand in for them.

#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal box with an OK button; an empty title shows the program's title.
  // Returns when the player has answered it.
  virtual void MessageBox(const std::string& text, const std::string& title = {},
                          MessageIcon icon = MessageIcon::None) = 0;
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Handles every pending window event. When maxWaitMs is above 0, it first
  // waits until that many more milliseconds have passed on the tick counter;
  // what arrives meanwhile is handled then.
  virtual void DoEvents(int maxWaitMs = 0) = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  // Starts a WAV file at once, cutting off an effect still playing.
  virtual void PlayWave(const std::string& path) = 0;
  // Music is addressed by its path: a stop reaches only the music that a
  // play with the same path text started. Music plays once.
  virtual void PlayMusic(const std::string& path) = 0;
  virtual void StopMusic(const std::string& path) = 0;
};

// The title every message box without one of its own carries.
inline constexpr const char* kProgramTitle = "Vortlebee";

}  // namespace platform
