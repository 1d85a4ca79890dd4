// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/HallWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QVBoxLayout>

#include "hall/OptionNames.h"
#include "hall/ReplayFile.h"
#include "platform/IniFile.h"
#include "platform/SaveFailures.h"

namespace ui {

namespace {

// A column for each of the menu's choices: in one line of text, Medium speed
// and a Medium arena read alike.
const char* const kColumns[] = {"Place", "Name", "Score",      "Level",   "Length",    "Date",
                                "Speed", "Size", "Difficulty", "Control", "Multiplier"};
// The columns right-aligned as numbers are.
bool IsNumberColumn(int column) {
  // These are positions in kColumns: Place, then Score to Length, then Multiplier. Moving or
  // inserting a column there means changing the numbers here.
  return column == 0 || (column >= 2 && column <= 4) || column == 10;
}

// The flags leave out editing, so a double click on a cell plays the replay instead of opening an
// editor. The table that receives the item through setItem owns it.
QTableWidgetItem* Cell(const std::string& text, bool number) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

QString HallWindow::ExportFilter() {
  return QStringLiteral("Replays (*%1)").arg(QString::fromUtf8(game::kReplayExtension));
}

// Besides the game's own extension, the ".txt" of the hall's replays and of
// exports from before it; and anything else on asking.
QString HallWindow::OpenFilter() {
  return QStringLiteral("Replays (*%1 *.txt);;All files (*)")
      .arg(QString::fromUtf8(game::kReplayExtension));
}

// Builds the widgets and connects them, but reads no entries; the tables stay empty until Show
// calls Fill. Child widgets belong to their Qt parents, so the raw pointers kept in the members
// need no delete.
HallWindow::HallWindow(std::function<std::string()> folder) : folder_(std::move(folder)) {
  setWindowTitle(QStringLiteral("Hall of Fame"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  // Tabs are added in the order of the game types, so a tab's index is also its type. Selected,
  // RenameSelected and the export name rely on that.
  for (int type = 0; type < game::kGameTypeCount; ++type) {
    auto* table = new QTableWidget(0, static_cast<int>(std::size(kColumns)), tabs_);
    QStringList headers;
    for (const char* column : kColumns) headers << QString::fromUtf8(column);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this] { WatchSelected(); });
    tables_[static_cast<std::size_t>(type)] = table;
    tabs_->addTab(table, QString::fromStdString(game::GameTypeName(type)));
  }
  layout->addWidget(tabs_);
  auto* buttons = new QHBoxLayout;
  watch_ = new QPushButton(QStringLiteral("&Watch"), this);
  export_ = new QPushButton(QStringLiteral("&Export…"), this);
  open_ = new QPushButton(QStringLiteral("&Open…"), this);
  rename_ = new QPushButton(QStringLiteral("&Rename…"), this);
  auto* close = new QPushButton(QStringLiteral("&Close"), this);
  for (QPushButton* b : {watch_, export_, open_, rename_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Wide enough for the eleven columns of a full entry without scrolling.
  resize(800, 360);

  connect(watch_, &QPushButton::clicked, this, [this] { WatchSelected(); });
  // The three ask functions are set here as defaults and looked up at each click, so a caller can
  // replace them after construction and the buttons use the replacement.
  askName = [this](const std::string& present) -> std::optional<std::string> {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Rename"), QStringLiteral("Name:"),
                              QLineEdit::Normal, QString::fromStdString(present), &ok);
    // Keeps a Cancel apart from an empty name confirmed with OK: the first does nothing, the
    // second reaches RenameSelected, which reports it.
    if (!ok) return std::nullopt;
    return name.toStdString();
  };
  askExportFile = [this](const std::string& proposed) {
    QFileDialog dialog(this, QStringLiteral("Export Replay"),
                       QDir::home().filePath(QString::fromStdString(proposed)), ExportFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added before the dialog asks whether to replace a file of that name.
    dialog.setDefaultSuffix(QString::fromUtf8(game::kReplayExtension + 1));
    // exec blocks until the dialog closes. An empty string stands for a Cancel, and the export
    // button's handler then writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::string();
    return dialog.selectedFiles().front().toStdString();
  };
  askOpenFile = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open Replay"), {}, OpenFilter())
        .toStdString();
  };
  connect(export_, &QPushButton::clicked, this, [this] {
    const game::HallEntry* entry = Selected();
    if (entry == nullptr) return;
    // The entry serves only to propose a name; ExportSelected looks the selection up again after
    // the dialog. WithReplayExtension is applied to the answer because askExportFile may have been
    // replaced by a function that adds no suffix.
    const std::string file = askExportFile(game::ExportName(tabs_->currentIndex(), *entry));
    if (!file.empty()) ExportSelected(game::WithReplayExtension(file));
  });
  connect(open_, &QPushButton::clicked, this, [this] {
    const std::string file = askOpenFile();
    if (!file.empty()) OpenFile(file);
  });
  connect(rename_, &QPushButton::clicked, this, [this] {
    const game::HallEntry* entry = Selected();
    if (entry == nullptr) return;
    const std::optional<std::string> name = askName(entry->name);
    if (name) RenameSelected(*name);
  });
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

// Fills before showing, so the rows are current when the window appears. raise and activateWindow
// matter when it is already open behind another window.
void HallWindow::Show() {
  Fill();
  show();
  raise();
  activateWindow();
}

void HallWindow::Fill() {
  std::string problem;
  // Replaces all of hall_, so a pointer obtained from Selected before this call must not be used
  // after it.
  hall_ = game::HallStore(folder_()).Load(problem);
  // A problem is reported but does not stop the filling: the tables show whatever Load returned.
  Say(problem);
  for (int type = 0; type < game::kGameTypeCount; ++type) {
    QTableWidget& table = Table(type);
    const auto& entries = hall_[static_cast<std::size_t>(type)];
    // Shrinking drops surplus rows, and setItem below replaces and deletes the old cells, so a
    // refill needs no clearing first.
    table.setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < table.rowCount(); ++row) {
      const game::HallEntry& e = entries[static_cast<std::size_t>(row)];
      const std::string cells[] = {std::to_string(row + 1),
                                   e.name,
                                   game::GroupedNumber(e.score),
                                   std::to_string(e.level),
                                   std::to_string(e.wormLength),
                                   e.date,
                                   game::SpeedName(e.speed),
                                   game::SizeName(e.arenaSize),
                                   game::DifficultyName(e.difficulty),
                                   game::ControlName(e.controlStyle),
                                   game::MultiplierText(e.multiplier)};
      // Ties the cells to the headings: a column added to only one of the two arrays fails to
      // compile. The order must still be matched by hand.
      static_assert(std::size(cells) == std::size(kColumns));
      for (int column = 0; column < static_cast<int>(std::size(cells)); ++column)
        table.setItem(row, column, Cell(cells[column], IsNumberColumn(column)));
    }
    table.resizeColumnsToContents();
    // Only a table without a current row gets its first one selected, so a refill does not throw
    // away the player's place and the buttons have an entry to act on.
    if (table.rowCount() > 0 && table.currentRow() < 0) table.selectRow(0);
  }
}

// The result points into hall_ and is valid until the next Fill. Both the tab and the row can be
// -1 when nothing is current, hence the checks before indexing.
const game::HallEntry* HallWindow::Selected() const {
  const int type = tabs_->currentIndex();
  if (type < 0 || type >= game::kGameTypeCount) return nullptr;
  const int row = tables_[static_cast<std::size_t>(type)]->currentRow();
  const auto& entries = hall_[static_cast<std::size_t>(type)];
  if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(row)];
}

// Empty text means success and shows nothing, so callers can pass a result on without testing it.
void HallWindow::Say(const std::string& problem) {
  if (!problem.empty())
    QMessageBox::warning(this, QStringLiteral("Hall of Fame"), QString::fromStdString(problem));
}

// Goes through OpenFile, so a kept replay meets the same reading and rules checks as a file the
// player picks.
void HallWindow::WatchSelected() {
  const game::HallEntry* entry = Selected();
  if (entry == nullptr) return;
  const game::HallStore store(folder_());
  OpenFile(store.ReplayPath(entry->replay));
}

// Returns true only once the file is written; with no selection it returns false without a
// message, and the other failures are told to the player.
bool HallWindow::ExportSelected(const std::string& file) {
  const game::HallEntry* entry = Selected();
  if (entry == nullptr) return false;
  const game::HallStore store(folder_());
  std::string problem;
  const auto record = store.ReadReplayFile(store.ReplayPath(entry->replay), problem);
  if (!record) {
    Say(problem);
    return false;
  }
  // Written again from what was read: the copy is a whole replay or nothing.
  const platform::SavingFor toldHere(platform::Loss::kToldAtOnce);
  // toldHere is created before the write and must still exist afterwards, because the message
  // takes the reason for the failure from it.
  if (!platform::WriteWholeFile(file, game::ReplayText(*record))) {
    Say("The replay could not be written to " + file + ": " + toldHere.Failure() + ".");
    return false;
  }
  return true;
}

void HallWindow::OpenFile(const std::string& file) {
  std::string problem;
  auto record = game::HallStore(folder_()).ReadReplayFile(file, problem);
  if (!record) {
    Say(problem);
    return;
  }
  // An empty answer means the recorded rules version can be played. The check comes before hide,
  // so a refused replay leaves the window open.
  const std::string otherRules = game::OtherRulesProblem(record->rulesVersion);
  if (!otherRules.empty()) {
    Say("The replay " + file + " cannot be played: " + otherRules + ".");
    return;
  }
  // The window is hidden before the handler starts the replay. The record is moved into the
  // handler and must not be used afterwards.
  hide();
  if (onWatch) onWatch(std::move(*record));
}

// The table row is passed to the store as the entry's index, which holds because Fill lays the
// entries out in their stored order.
void HallWindow::RenameSelected(const std::string& name) {
  const int type = tabs_->currentIndex();
  const int row = Table(type).currentRow();
  if (row < 0) return;
  // Qt knows more blanks than the file does (a no-break space, say): a name
  // of those alone would show as none.
  if (QString::fromStdString(name).trimmed().isEmpty()) {
    Say(game::kEmptyNameProblem);
    return;
  }
  // Rename returns a problem text, empty on success. Fill follows in either case, so the table
  // shows what the store now holds and not merely what was typed.
  Say(game::HallStore(folder_()).Rename(type, static_cast<std::size_t>(row), name));
  Fill();
  // Puts the selection back on the renamed row, since renaming does not alter which row the player
  // was working on.
  Table(type).selectRow(row);
}

}  // namespace ui
