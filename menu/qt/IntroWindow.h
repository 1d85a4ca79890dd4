// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The menu window frmIntro as the player sees it: a white fixed tool window
// with a client area of 441 x 398 holding the title, the five option groups,
// the high score and multiplier labels and the buttons Start, Help, About and
// Exit. What the controls do is frmIntro's business; this window only shows
// its choices and passes the clicks on.

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "menu/MenuForm.h"
#include "platform/qt/QtFormHost.h"

namespace ui {

class HelpWindow;
class MenuBar;

class IntroWindow final : public QWidget, public game::MenuView {
 public:
  IntroWindow();
  ~IntroWindow() override;
  IntroWindow(const IntroWindow&) = delete;
  IntroWindow& operator=(const IntroWindow&) = delete;

  // Hands the window's clicks to the form, and gives the form this window and
  // the arena's. Call once, before the window is first shown (through Host(),
  // so that the form's Load and Activate come).
  void Attach(game::frmIntro& form, platform::FormWindow* arena);
  platform::QtFormHost& Host() { return *host_; }

  int SelectedIndex(game::OptionGroup group) const override;
  bool Select(game::OptionGroup group, int index) override;
  void SetMultiplierText(const std::string& text) override;
  void SetHighScoreText(const std::string& text) override;
  void ShowHelp() override;
  void EndProgram() override;

  // What ending the program does; by default the application quits at once.
  std::function<void()> onEndProgram;

  QButtonGroup& Group(game::OptionGroup group);
  QPushButton& StartButton() { return *cmdStart; }
  QPushButton& HelpButton() { return *cmdHelp; }
  QPushButton& AboutButton() { return *cmdAbout; }
  QPushButton& ExitButton() { return *cmdExit; }
  QLabel& MultiplierLabel() const { return *lblMult; }
  QLabel& HighScoreLabel() const { return *lblHighScore; }
  MenuBar& Menus() { return *menuBar_; }
  // The area below the menu bar that holds the choices and buttons.
  QWidget& ClientArea() { return *client_; }
  // The help window once Help has been pressed, else null.
  HelpWindow* Help() const { return help_.get(); }

 private:
  void ConnectMenuBar(game::frmIntro& form);

  MenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  QLabel* lblHighScore = nullptr;
  QLabel* lblMult = nullptr;
  QPushButton* cmdStart = nullptr;
  QPushButton* cmdHelp = nullptr;
  QPushButton* cmdAbout = nullptr;
  QPushButton* cmdExit = nullptr;
  // opGameType, opSpeed, opSize, opDif, opControl, in OptionGroup's order.
  std::array<QButtonGroup*, 5> groups_{};

  std::unique_ptr<platform::QtFormHost> host_;
  std::unique_ptr<HelpWindow> help_;
};

}  // namespace ui
