// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

namespace testing_support {

struct Box {
  std::string title;
  std::string text;
  QMessageBox::Icon icon;
};

// Answers every message box the program opens with its OK button, and notes
// what each one showed.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon()});
      endsTheProgram += box->parentWidget() == nullptr && box->testAttribute(Qt::WA_QuitOnClose);
      if (ok != nullptr)
        ok->click();
      else
        box->reject();  // no OK button: noted by the test, never left open
      okButtons += ok != nullptr;
    });
    timer_.start();
  }
  std::vector<Box> seen;
  int okButtons = 0;
  int endsTheProgram = 0;  // boxes whose closing would end the program

 private:
  QTimer timer_;
};

}  // namespace testing_support
