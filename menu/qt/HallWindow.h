// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Hall of Fame window: a tab for each game type listing its ten best
// games (place, name, score, level, length, date, and the menu's choices
// each in a column of its own), with Watch,
// Export…, Open…, Rename… and Close.

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "hall/HallStore.h"
#include "platform/Forms.h"

namespace ui {

class HallWindow final : public QWidget, public platform::FormWindow {
 public:
  // `folder()` is asked for each time: the settings folder may change.
  explicit HallWindow(std::function<std::string()> folder);

  // Plays a kept game; this window comes back when it ends.
  std::function<void(game::GameRecord)> onWatch;

  // What the buttons ask the player: a new name for the entry (its present
  // one shown), a file to export to (a name for it proposed), a file to
  // open. Qt's own dialogs unless someone else answers; nothing or an empty
  // file is a Cancel.
  std::function<std::optional<std::string>(const std::string& present)> askName;
  std::function<std::string(const std::string& proposed)> askExportFile;
  std::function<std::string()> askOpenFile;

  // The file dialogs' filters: Export's lists the extension it writes, Open's
  // the replays of every extension the game has written, first.
  static QString ExportFilter();
  static QString OpenFilter();

  // Reads hall.ini again and shows the window.
  void Show() override;
  void Hide() override { hide(); }
  void Unload() override { hide(); }

  QTabWidget& Tabs() { return *tabs_; }
  QTableWidget& Table(int gameType) { return *tables_[static_cast<std::size_t>(gameType)]; }
  QPushButton& WatchButton() { return *watch_; }
  QPushButton& ExportButton() { return *export_; }
  QPushButton& OpenButton() { return *open_; }
  QPushButton& RenameButton() { return *rename_; }

  // The actions of the buttons, with the file or name already chosen.
  void WatchSelected();
  bool ExportSelected(const std::string& file);
  void OpenFile(const std::string& file);
  void RenameSelected(const std::string& name);

 private:
  void Fill();
  // The selected entry of the tab shown; null when none.
  const game::HallEntry* Selected() const;
  void Say(const std::string& problem);

  std::function<std::string()> folder_;
  game::Hall hall_;
  QTabWidget* tabs_ = nullptr;
  std::array<QTableWidget*, game::kGameTypeCount> tables_{};
  QPushButton* watch_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* rename_ = nullptr;
};

}  // namespace ui
