// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// When the program's windows get their Activate event on Qt: after the code
// that showed them has returned, and when the player moves between the
// program's windows; never when a message box closes or when the player
// comes back from another application.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/qt/QtFormHost.h"

namespace {

struct CountingForm : platform::FormEvents {
  void Form_Load() override { ++loads; }
  void Form_Activate() override { ++activations; }
  void Form_Unload() override { ++unloads; }
  int loads = 0;
  int activations = 0;
  int unloads = 0;
};

// Lets the window system finish what showing the windows started.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// What the window system sends when a window becomes the active one.
void Activate(QWidget& window) {
  QEvent event(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &event);
  Settle();
}

class FormActivation : public ::testing::Test {
 protected:
  void TearDown() override {
    menuHost.Hide();
    helpHost.Hide();
  }
  QWidget menuWidget;
  QWidget helpWidget;
  CountingForm menu;
  CountingForm help;
  platform::QtFormHost menuHost{menu, menuWidget};
  platform::QtFormHost helpHost{help, helpWidget};
};

TEST_F(FormActivation, ShowLoadsOnceAndActivatesAfterTheCallerReturns) {
  menuHost.Show();
  EXPECT_EQ(menu.loads, 1);
  EXPECT_EQ(menu.activations, 0);  // queued until the caller has returned
  QApplication::processEvents();
  EXPECT_EQ(menu.activations, 1);
  Activate(menuWidget);  // the window system's own notice of the same showing
  EXPECT_EQ(menu.activations, 1);

  menuHost.Hide();
  menuHost.Show();  // shown again after a game: no second load
  QApplication::processEvents();
  EXPECT_EQ(menu.loads, 1);
  EXPECT_EQ(menu.activations, 2);
}

TEST_F(FormActivation, MovingBetweenTheProgramsWindowsActivates) {
  menuHost.Show();
  helpHost.Show();
  Settle();
  Activate(helpWidget);
  const int menuBefore = menu.activations;
  const int helpBefore = help.activations;
  Activate(menuWidget);  // back from the help window
  EXPECT_EQ(menu.activations, menuBefore + 1);
  Activate(helpWidget);
  EXPECT_EQ(help.activations, helpBefore + 1);
}

TEST_F(FormActivation, AMessageBoxOrAnotherApplicationDoesNot) {
  menuHost.Show();
  QApplication::processEvents();
  ASSERT_EQ(menu.activations, 1);

  QWidget messageBox;  // any window that is not one of the program's forms
  Activate(messageBox);
  Activate(menuWidget);  // the box has closed
  EXPECT_EQ(menu.activations, 1);

  QEvent away(QEvent::WindowDeactivate);  // the player switched to another application
  QApplication::sendEvent(&menuWidget, &away);
  Activate(menuWidget);  // ... and back
  EXPECT_EQ(menu.activations, 1);
}

// The window manager's notices come when it gets to them: on a busy X server
// the menu's own notice can come after Start has hidden it, and an
// activation queued when it was shown can be run after that too. A hidden
// window is not active: its form hears nothing, and the window the player
// does look at is not activated again by coming back from it.
TEST_F(FormActivation, AWindowHiddenSinceHearsNoActivate) {
  menuHost.Show();
  helpHost.Show();  // Start shows the arena window...
  menuHost.Hide();  // ... and hides the menu, before either activation ran
  Settle();
  EXPECT_EQ(menu.activations, 0) << "the activation queued by the showing ran once hidden";
  ASSERT_EQ(help.activations, 1);
  Activate(menuWidget);  // the late notice of the menu's showing
  EXPECT_EQ(menu.activations, 0) << "a late notice activated the hidden menu";
  Activate(helpWidget);  // the window manager turns to the arena window
  EXPECT_EQ(help.activations, 1) << "the arena window was activated again";
}

TEST_F(FormActivation, UnloadRunsItsHandlerOnceAndTheCloseBoxUnloads) {
  menuHost.Show();
  QApplication::processEvents();
  menuWidget.close();  // the close box
  EXPECT_EQ(menu.unloads, 1);
  EXPECT_FALSE(menuWidget.isVisible());
  menuHost.Unload();
  EXPECT_EQ(menu.unloads, 1);
  menuHost.Show();  // a new load after an unload
  EXPECT_EQ(menu.loads, 2);
}

}  // namespace
