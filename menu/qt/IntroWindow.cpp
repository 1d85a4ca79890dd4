// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/IntroWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <span>

#include "menu/qt/HelpWindow.h"
#include "menu/qt/MenuBar.h"
#include "menu/qt/WindowLook.h"
#include "platform/Services.h"

namespace ui {

namespace {

using game::OptionGroup;

constexpr int kClientWidth = 441;
constexpr int kClientHeight = 398;
constexpr int kOptionHeight = 17;

// Option buttons with their text close beside the circle, as on the desktop
// the window was laid out for, so that every caption fits its button.
class OptionButtonStyle final : public QProxyStyle {
 public:
  OptionButtonStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_RadioButtonLabelSpacing) return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

struct OptionButton {
  const char* caption;
  int x, y, width;
};

constexpr OptionButton kGameTypes[] = {
    {"Standard", 0, 16, 73},      {"Endless", 72, 16, 57},
    {"Shrinking", 136, 16, 65},   {"The Diet of Worms", 200, 16, 113},
    {"Daggar Drop", 328, 16, 89}, {"Survival", 0, 40, 73},
};
constexpr OptionButton kSpeeds[] = {
    {"Slow", 0, 16, 57}, {"Medium", 64, 16, 81}, {"Fast", 136, 16, 57}, {"Very Fast", 192, 16, 73}};
constexpr OptionButton kSizes[] = {
    {"Small", 8, 16, 57}, {"Medium", 64, 16, 57}, {"Large", 128, 16, 57}};
constexpr OptionButton kDifficulties[] = {
    {"Easy", 8, 16, 57}, {"Medium", 64, 16, 57}, {"Hard", 128, 16, 57}};
constexpr OptionButton kControls[] = {{"Loose", 8, 16, 57},
                                      {"Medium", 64, 16, 57},
                                      {"Tight", 128, 16, 57},
                                      {"Super Glued", 176, 16, 89}};

std::size_t IndexOf(OptionGroup group) {
  return static_cast<std::size_t>(group);
}

QLabel* MakeLabel(QWidget* parent, const char* caption, int x, int y, int width, int height,
                  Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setGeometry(x, y, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* caption, int x) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(x, 352, 65, 33);
  button->setAutoDefault(false);
  return button;
}

// A frame as desktop forms draw it: a thin rectangle with the caption set
// into its top line, so the option buttons inside keep their places.
class FrameBox final : public QGroupBox {
 public:
  FrameBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int top = metrics.height() / 2;
    // Every frame spans the window's width, so only its top and bottom lines
    // are drawn: side lines would run along the window's edges, under the
    // option buttons that start there.
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(0, top, width() - 1, top);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    const int textWidth = metrics.horizontalAdvance(title());
    painter.fillRect(6, 0, textWidth + 4, metrics.height(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(8, metrics.ascent(), title());
  }
};

QGroupBox* MakeFrame(QWidget* parent, const char* caption, int y, int height) {
  auto* frame = new FrameBox(QString::fromUtf8(caption), parent);
  frame->setGeometry(0, y, kClientWidth, height);
  return frame;
}

// One option group: its buttons in the frame, with ids that are their indices.
QButtonGroup* MakeOptions(QWidget* owner, QGroupBox* frame, std::span<const OptionButton> options,
                          int selected) {
  auto* buttons = new QButtonGroup(owner);
  buttons->setExclusive(true);
  int index = 0;
  for (const OptionButton& option : options) {
    auto* button = new QRadioButton(QString::fromUtf8(option.caption), frame);
    button->setGeometry(option.x, option.y, option.width, kOptionHeight);
    buttons->addButton(button, index++);
  }
  buttons->button(selected)->setChecked(true);
  return buttons;
}

}  // namespace

IntroWindow::IntroWindow()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QString::fromUtf8(platform::kProgramTitle));
  PaintWhite(*this);
  setFont(platform::DefaultLabelFont());
  onEndProgram = [] { QCoreApplication::exit(0); };

  // The menu bar sits above the client area, which keeps its size and the
  // places of its controls.
  menuBar_ = new MenuBar(this);
  const int barHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, kClientWidth, barHeight);
  client_ = new QWidget(this);
  client_->setGeometry(0, barHeight, kClientWidth, kClientHeight);
  setFixedSize(kClientWidth, barHeight + kClientHeight);

  QLabel* maker = MakeLabel(client_, "Brackenhall's", 80, 0, 265, 17, Qt::AlignHCenter);
  SetTextColour(*maker, QColor(255, 128, 0));
  QLabel* title = MakeLabel(client_, "Vortlebee", 8, 8, 425, 41, Qt::AlignHCenter);
  title->setFont(PixelFont(kArialBlack, kPixels26Point, QFont::Black));

  auto* optionStyle = new OptionButtonStyle;
  optionStyle->setParent(this);
  QGroupBox* gameType = MakeFrame(client_, "Game Type", 48, 73);
  QGroupBox* speed = MakeFrame(client_, "Speed", 136, 41);
  QGroupBox* size = MakeFrame(client_, "Arena Starting Size", 192, 41);
  QGroupBox* difficulty = MakeFrame(client_, "Difficulty (Depends on Game Type)", 248, 41);
  QGroupBox* control = MakeFrame(client_, "Control Style", 304, 41);
  groups_[IndexOf(OptionGroup::GameType)] = MakeOptions(this, gameType, kGameTypes, 0);
  groups_[IndexOf(OptionGroup::Speed)] = MakeOptions(this, speed, kSpeeds, 1);
  groups_[IndexOf(OptionGroup::Size)] = MakeOptions(this, size, kSizes, 1);
  groups_[IndexOf(OptionGroup::Difficulty)] = MakeOptions(this, difficulty, kDifficulties, 1);
  groups_[IndexOf(OptionGroup::Control)] = MakeOptions(this, control, kControls, 1);
  for (QButtonGroup* group : groups_)
    for (QAbstractButton* button : group->buttons()) button->setStyle(optionStyle);

  const QFont bold = PixelFont(kSansSerif, kPixels8Point, QFont::Bold);
  MakeLabel(client_, "Current High Score:", 0, 352, 97, 17);
  lblHighScore = MakeLabel(client_, "0", 96, 352, 57, 17);
  lblHighScore->setFont(bold);
  MakeLabel(client_, "High Score Multiplier:", 0, 368, 113, 17);
  lblMult = MakeLabel(client_, "1", 104, 368, 33, 17);
  lblMult->setFont(bold);
  QLabel* version = MakeLabel(client_, "Version 1.41", 368, 384, 73, 17);
  version->setFont(bold);

  // The buttons lie above the labels they touch.
  cmdStart = MakeButton(client_, "&Start", 144);
  cmdHelp = MakeButton(client_, "&Help", 216);
  cmdAbout = MakeButton(client_, "&About", 288);
  cmdExit = MakeButton(client_, "E&xit", 360);
  version->lower();
}

IntroWindow::~IntroWindow() = default;

void IntroWindow::Attach(game::frmIntro& form, platform::FormWindow* arena) {
  host_ = std::make_unique<platform::QtFormHost>(form, *this);
  // The menu's close box ends the program, as Exit does.
  host_->onCloseBox = [this] { EndProgram(); };
  form.SetWindows(host_.get(), arena);
  // A click the player makes before the menu's queued Activate has run (Start
  // pressed the moment the menu shows) comes after it, as the window was
  // active before it could be clicked: the Activate takes the choices from
  // the buttons, and would otherwise change the game Start began.
  const auto activateFirst = [this] { host_->ActivateIfQueued(); };
  for (QPushButton* button : {cmdStart, cmdHelp, cmdAbout, cmdExit})
    connect(button, &QPushButton::clicked, this, activateFirst);
  for (const OptionGroup group : {OptionGroup::GameType, OptionGroup::Speed, OptionGroup::Size,
                                  OptionGroup::Difficulty, OptionGroup::Control}) {
    connect(&Group(group), &QButtonGroup::idClicked, this, activateFirst);
    connect(&Group(group), &QButtonGroup::idClicked, this,
            [&form, group](int index) { form.OptionClick(group, static_cast<int16_t>(index)); });
  }
  connect(cmdStart, &QPushButton::clicked, this, [&form] { form.cmdStart_Click(); });
  connect(cmdHelp, &QPushButton::clicked, this, [&form] { form.cmdHelp_Click(); });
  connect(cmdAbout, &QPushButton::clicked, this, [&form] { form.cmdAbout_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [&form] { form.cmdExit_Click(); });
  ConnectMenuBar(form);
}

void IntroWindow::ConnectMenuBar(game::frmIntro& form) {
  // Each item does what its button does.
  connect(&menuBar_->StartItem(), &QAction::triggered, cmdStart, &QPushButton::click);
  connect(&menuBar_->QuitItem(), &QAction::triggered, cmdExit, &QPushButton::click);
  connect(&menuBar_->HelpItem(), &QAction::triggered, cmdHelp, &QPushButton::click);
  connect(&menuBar_->AboutItem(), &QAction::triggered, cmdAbout, &QPushButton::click);
  // The arena's M may have switched the sound since the menu last showed it.
  QAction& sound = menuBar_->SoundItem();
  connect(&menuBar_->SettingsMenu(), &QMenu::aboutToShow, this,
          [&form, &sound] { sound.setChecked(form.SoundOn()); });
  connect(&sound, &QAction::triggered, this, [&form, &sound] {
    form.SwitchSound();
    sound.setChecked(form.SoundOn());
  });
}

QButtonGroup& IntroWindow::Group(OptionGroup group) {
  return *groups_[IndexOf(group)];
}

int IntroWindow::SelectedIndex(OptionGroup group) const {
  return groups_[IndexOf(group)]->checkedId();
}

bool IntroWindow::Select(OptionGroup group, int index) {
  QAbstractButton* button = Group(group).button(index);
  if (button == nullptr || button->isChecked()) return false;
  button->setChecked(true);
  return true;
}

void IntroWindow::SetMultiplierText(const std::string& text) {
  lblMult->setText(QString::fromStdString(text));
}

void IntroWindow::SetHighScoreText(const std::string& text) {
  lblHighScore->setText(QString::fromStdString(text));
}

void IntroWindow::ShowHelp() {
  if (!help_) help_ = std::make_unique<HelpWindow>();
  help_->Present();
}

void IntroWindow::EndProgram() {
  if (onEndProgram) onEndProgram();
}

}  // namespace ui
