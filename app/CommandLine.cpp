// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <ostream>

namespace app {

namespace {

// Turns the program's arguments into a CommandLine and builds the help text. One Options table
// feeds both: ReadCommandLine hands it to the parser, and OptionsText lays it out for Usage, so
// what is accepted and what is listed stay the same. Output goes to the two streams the caller
// passes in, and the caller ends the program, not this code.
constexpr const char* kProgram = "vortlebee";

const char* const kAbout =
    "A worm crawls freely around a walled arena: eat apples to grow and score,\n"
    "and keep off the walls and your own body. The menu window chooses the\n"
    "game type, the speed, the arena's size, the difficulty and the control.\n";

const char* const kKeys =
    "Keys in the arena:\n"
    "  Left, Right (or A, D)   turn the worm\n"
    "  P                       pause and show the score; P again goes on\n"
    "  M                       all sound and music off, or on again\n"
    "  F1                      show where the apple is\n"
    "  Ctrl++, Ctrl+-, Ctrl+0  zoom in, zoom out, actual size (in the menu too)\n"
    "  F11, Esc                full screen on and off\n"
    "The first four can be changed in Settings, Configure Keys.\n";

const char* const kFiles =
    "Files:\n"
    "  scores.ini   the menu's last choices and the best score of each game type;\n"
    "               beside the program when its sounds lie there too, else in\n"
    "               $XDG_DATA_HOME/vortlebee/ (~/.local/share/vortlebee/)\n"
    "  hall.ini     the hall of fame beside it: the ten best games of each type\n"
    "  replays/     the replays of those games, and last.txt, the last game\n";

// Every option of the program, in the order --help lists them. A new option
// is one more entry here, and its value is taken in ReadCommandLine.
struct Options {
  QCommandLineOption help{{"h", "help"}, "show this help and end"};
  QCommandLineOption version{"version", "show the program's version and end"};
  // The value name makes the parser demand a value here; the two options above have none and are
  // plain flags.
  QCommandLineOption replay{"replay", "watch a kept game (a replay file), then the menu", "FILE"};

  // An option declared above but left out of this list is neither parsed nor shown in the help.
  QList<QCommandLineOption> All() const { return {help, version, replay}; }
};

// "-h, --help" or "--replay FILE".
QString Spelling(const QCommandLineOption& option) {
  QStringList names;
  for (const QString& name : option.names()) names << (name.size() == 1 ? "-" : "--") + name;
  QString spelling = names.join(", ");
  if (!option.valueName().isEmpty()) spelling += " " + option.valueName();
  return spelling;
}

// The widest spelling sets the column: "--replay FILE" has 13 characters, so each spelling is
// padded to 15 and the descriptions line up.
QString OptionsText(const Options& options) {
  qsizetype width = 0;
  for (const QCommandLineOption& option : options.All())
    width = std::max(width, Spelling(option).size());
  QString text = "Options:\n";
  for (const QCommandLineOption& option : options.All())
    text += "  " + Spelling(option).leftJustified(width + 2) + option.description() + "\n";
  return text;
}

}  // namespace

std::string Usage() {
  return std::string("Usage: ") + kProgram + " [OPTION]...\n" + kAbout + "\n" + kKeys + "\n" +
         kFiles + "\n" + OptionsText(Options()).toStdString();
}

CommandLine ReadCommandLine(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err) {
  const Options options;
  QCommandLineParser parser;
  parser.addOptions(options.All());
  // The parser skips the first entry as the program's name; without it the first real argument
  // would be lost.
  QStringList arguments{kProgram};
  for (const std::string& arg : args) arguments << QString::fromLocal8Bit(arg);

  const auto mistake = [&err](const QString& what) {
    err << kProgram << ": " << what.toStdString() << "\n" << Usage();
    return CommandLine{kUsageMistake, {}};
  };
  // parse() only reports a failure, where process() would end the program itself.
  if (!parser.parse(arguments)) return mistake(parser.errorText());
  // The parser accepts stray words, so a file named without --replay has to be refused here.
  if (!parser.positionalArguments().isEmpty())
    return mistake("unexpected argument '" + parser.positionalArguments().front() + "'");
  // Mistakes are handled first, so --help beside an unknown option still ends with status 2. With
  // --version too, the help wins.
  if (parser.isSet(options.help)) {
    out << Usage();
    // A status of 0 still counts as set in the optional, so main ends at once.
    return {0, {}};
  }
  if (parser.isSet(options.version)) {
    out << kProgram << " " << VORTLEBEE_VERSION << "\n";
    return {0, {}};
  }
  CommandLine command;
  // "--replay=" with no file is how the desktop's launcher starts the game
  // (its entry's "--replay=%f" given no file): the menu, as with no option.
  if (parser.isSet(options.replay)) command.replay = parser.value(options.replay).toStdString();
  return command;
}

}  // namespace app
