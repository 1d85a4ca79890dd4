// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The help window frmHelp: thirteen fixed texts on a white fixed window with a
// client area of 800 x 457. It has no code of its own; the menu opens it
// modeless, and it stays open beside the menu and the arena until its close
// box is pressed.

#include <QLabel>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/Forms.h"
#include "platform/qt/QtFormHost.h"

namespace ui {

class HelpWindow final : public QWidget {
 public:
  HelpWindow();
  ~HelpWindow() override;
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Shows the window, or brings it to the front when it is open.
  void Present();

  const QLabel& Label(int index) const { return *lblHelp[static_cast<std::size_t>(index)]; }

 private:
  std::array<QLabel*, 13> lblHelp{};
  // Through a host like every window of the program, so that moving from here
  // to the menu counts as moving between the program's windows.
  platform::FormEvents events_;
  std::unique_ptr<platform::QtFormHost> host_;
};

}  // namespace ui
