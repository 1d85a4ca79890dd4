// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/WindowSystem.h"

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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

// The standard error while the application object is made: the Wayland
// client library writes its complaint (no XDG_RUNTIME_DIR, say) straight to
// it, beside the program's own line. It goes into a file meanwhile, and is
// copied out afterwards unless the program ends for want of a display.
class HeldStandardError {
 public:
  void Hold() {
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (held_ == nullptr) return;
    real_ = ::dup(STDERR_FILENO);
    if (real_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) Drop();
  }
  // Back to the real standard error; what was written meanwhile is dropped.
  void Drop() {
    std::fflush(stderr);
    if (real_ >= 0) {
      ::dup2(real_, STDERR_FILENO);
      ::close(real_);
      real_ = -1;
    }
    if (held_ != nullptr) std::fclose(held_);
    held_ = nullptr;
  }
  // Back to the real standard error, with what was written meanwhile.
  void GiveOut() {
    std::fflush(stderr);
    std::string written;
    if (held_ != nullptr && std::fseek(held_, 0, SEEK_SET) == 0) {
      char chunk[4096];
      std::size_t got = 0;
      while ((got = std::fread(chunk, 1, sizeof chunk, held_)) > 0) written.append(chunk, got);
    }
    Drop();
    std::fwrite(written.data(), 1, written.size(), stderr);
    std::fflush(stderr);
  }

 private:
  std::FILE* held_ = nullptr;
  int real_ = -1;
};

HeldStandardError heldStandardError;

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// A Wayland display named, on Qt's Wayland (chosen, or the desktop's own),
// with no runtime folder to find its socket in.
bool RuntimeFolderMissing() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool wayland = platform == nullptr || platform[0] == '\0' ||
                       std::string_view(platform).starts_with("wayland");
  return wayland && Named("WAYLAND_DISPLAY") && !Named("WAYLAND_SOCKET") &&
         !Named("XDG_RUNTIME_DIR");
}

QtMessageHandler previousHandler = nullptr;
std::vector<KeptMessage>& KeptMessages() {
  static std::vector<KeptMessage> kept;
  return kept;
}

// Qt ends with a fatal message when no platform plugin could reach its window
// system; that is the one fatal message making the application object gives.
void WhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    heldStandardError.Drop();
    std::fprintf(stderr, "%s\n", RuntimeFolderMissing() ? kNoRuntimeFolderLine : kNoDisplayLine);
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
  heldStandardError.Hold();
  previousHandler = qInstallMessageHandler(WhileOpening);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  heldStandardError.GiveOut();
  GiveOutKeptMessages();
  SpareKeyRepeats(*application);
  return application;
}

}  // namespace platform
