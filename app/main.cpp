// Vortlebee: builds the application and opens the menu window.

#include <QApplication>

#include "app/GameApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  app::GameApp game;
  game.Open();
  return application.exec();
}
