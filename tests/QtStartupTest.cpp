// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt settings the game chooses before the application starts, and the
// user's own choices in the environment, which stay.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <optional>

#include "platform/qt/QtStartup.h"

namespace {

// Sets or clears an environment variable for one test, and puts back what was there.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, std::optional<const char*> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~EnvironmentVariable() {
    if (saved_)
      qputenv(name_, *saved_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<QByteArray> saved_;
};

TEST(QtStartup, ChoosesQtsOwnLoopAndPicturesInTheRequestUnlessTheUserChoseOtherwise) {
  struct Case {
    std::optional<const char*> userGlib;
    std::optional<const char*> userShm;
    const char* glib;
    const char* shm;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "1", "1"},
      {"0", std::nullopt, "0", "1"},
      {std::nullopt, "0", "1", "0"},
      {"", "", "", ""},  // set, though empty, is a choice
  };
  for (const Case& c : cases) {
    EnvironmentVariable glib("QT_NO_GLIB", c.userGlib);
    EnvironmentVariable shm("QT_XCB_NO_MITSHM", c.userShm);
    platform::ChooseQtDefaults();
    EXPECT_EQ(qgetenv("QT_NO_GLIB"), c.glib);
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), c.shm);
  }
}

}  // namespace
