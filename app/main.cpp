// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Vortlebee: reads the command line, builds the application and opens the
// menu window.

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/qt/QtStartup.h"
#include "platform/qt/WindowSystem.h"

int main(int argc, char** argv) {
  const app::CommandLine command =
      app::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  if (command.exitNow) return *command.exitNow;
  platform::ChooseQtDefaults();
  const auto application = platform::OpenApplication(argc, argv);
  app::GameApp game;
  if (command.replay.empty())
    game.Open();
  else
    game.OpenReplay(command.replay);
  return application->exec();
}
