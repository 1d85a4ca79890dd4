// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The box that tells the player what became of the kept files: a save that
// failed, a damaged file set aside. It waits until no game is on the screen,
// so that it comes after the game's own messages (the final score, the new
// high score) and never in the middle of play; then it shows over the menu,
// with everything said meanwhile in the one box.

#include <QObject>
#include <QWidget>
#include <string>

#include "platform/Services.h"

namespace app {

class SaveFailureNotice : public QObject {
 public:
  // Takes over the telling of save failures for as long as it lives.
  SaveFailureNotice(platform::Dialogs& dialogs, QWidget& arenaWindow);
  ~SaveFailureNotice() override;
  SaveFailureNotice(const SaveFailureNotice&) = delete;
  SaveFailureNotice& operator=(const SaveFailureNotice&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowWhenNoGame();

  platform::Dialogs& dialogs_;
  QWidget& arenaWindow_;
  std::string waiting_;  // the messages not yet shown, a paragraph each; empty: none
};

}  // namespace app
