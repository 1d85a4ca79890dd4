// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/WindowSystem.h"

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/XKeyRepeats.h"

namespace platform {

namespace {

// A message Qt gave while the application object was being made.
struct KeptMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<KeptMessage>& KeptMessages() {
  static std::vector<KeptMessage> kept;
  return kept;
}

// Qt ends with a fatal message when no platform plugin could reach its window
// system; that is the one fatal message making the application object gives.
void WhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", kNoDisplayLine);
    std::fflush(stderr);
    ::_exit(1);
  }
  const auto copy = [](const char* s) { return s != nullptr ? std::string(s) : std::string(); };
  KeptMessages().push_back({type, copy(context.file), context.line, copy(context.function),
                            copy(context.category), text});
}

void GiveOutKeptMessages() {
  for (const KeptMessage& m : KeptMessages()) {
    const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                     m.function.empty() ? nullptr : m.function.c_str(),
                                     m.category.empty() ? nullptr : m.category.c_str());
    if (previousHandler != nullptr)
      previousHandler(m.type, context, m.text);
    else
      qt_message_output(m.type, context, m.text);
  }
  KeptMessages().clear();
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  previousHandler = qInstallMessageHandler(WhileOpening);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  GiveOutKeptMessages();
  SpareKeyRepeats(*application);
  return application;
}

}  // namespace platform
