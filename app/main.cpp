// Vortlebee: builds the application and opens the arena with the defaults.

#include <QApplication>

#include "arena/ArenaForm.h"
#include "platform/ArenaPictures.h"
#include "platform/Files.h"
#include "platform/QtForms.h"
#include "platform/QtServices.h"
#include "platform/SdlAudio.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::SystemTickCounter ticks;
  platform::Random random(ticks);
  random.Randomize();
  platform::QtEventPump pump;
  platform::QtDialogs dialogs;
  platform::SdlAudio audio;
  platform::Platform os{ticks, random, pump, dialogs, audio, platform::ExecutableFolder()};

  game::Settings settings;
  settings.gameType = 0;
  settings.speed = 1;
  settings.arenaSize = 1;
  settings.difficulty = 1;
  settings.controlStyle = 1;
  settings.multiplier = 1;

  platform::QtArenaWindow arenaWindow;
  game::frmWorm arena(settings, os, arenaWindow, platform::LoadArenaPictures());
  arenaWindow.SetEvents(arena);
  arenaWindow.Show();
  return app.exec();
}
