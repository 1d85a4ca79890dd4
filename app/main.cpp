// Vortlebee: builds the application and opens the menu window.

#include <QApplication>

#include "app/GameApp.h"
#include "platform/qt/QtStartup.h"

int main(int argc, char** argv) {
  platform::ChooseQtDefaults();
  QApplication application(argc, argv);
  app::GameApp game;
  game.Open();
  return application.exec();
}
