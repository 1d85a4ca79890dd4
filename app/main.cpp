// Vortlebee: builds the application and opens the menu window.

#include <QApplication>
#include <cstdio>
#include <optional>
#include <system_error>

#include "app/GameApp.h"
#include "platform/qt/QtStartup.h"

int main(int argc, char** argv) {
  platform::ChooseQtDefaults();
  QApplication application(argc, argv);
  std::optional<app::GameApp> game;
  try {
    game.emplace();
  } catch (const std::system_error& e) {
    // The machine would not give the game what it needs to run (a timer).
    std::fprintf(stderr, "vortlebee: %s\n", e.what());
    return 1;
  }
  game->Open();
  return application.exec();
}
