// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/QtArenaWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTransform>
#include <cmath>

#include "platform/Services.h"
#include "platform/qt/ArenaSurface.h"
#include "platform/qt/WindowFonts.h"

namespace platform {

namespace {

// Where the pause label sits, in arena pixels.
constexpr QPoint kLabelAt(8, 8);
const Backdrop kFullScreenBackdrop{kBlack, nullptr};

QSize Times(QSize size, double factor) {
  return QSize(static_cast<int>(std::ceil(size.width() * factor - 1e-9)),
               static_cast<int>(std::ceil(size.height() * factor - 1e-9)));
}

}  // namespace

// The arena's on-screen window. While the arena has its own window inside it,
// this one paints nothing; otherwise it shows the back buffer when the frame
// loop asks for a refresh and whenever the window system asks for a repaint.
class ArenaWidget final : public QWidget {
 public:
  explicit ArenaWidget(QtArenaWindow& owner) : owner_(owner) {
    setWindowTitle(QString::fromUtf8(kProgramTitle));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { owner_.Paint(*event); }
  void showEvent(QShowEvent* event) override {
    owner_.ApplySize();  // before the window system maps the window
    QWidget::showEvent(event);
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (!owner_.applyingGeometry_ && isVisible()) owner_.TakeRealPosition();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The window system has made the window a full screen: it is shown
    // whole at once, even while the game is paused.
    if (owner_.fullScreen_ && isVisible())
      QTimer::singleShot(0, this, [this] { owner_.ShowAgain(); });
  }

 private:
  QtArenaWindow& owner_;
};

// The zoom and full-screen keys, taken before the form's key handling so
// that the game never sees them.
class ViewKeyFilter final : public QObject {
 public:
  explicit ViewKeyFilter(QtArenaWindow& owner) : owner_(owner) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const ViewAction action = ViewActionOf(key, owner_.IsFullScreen());
    if (action == ViewAction::None) return false;
    if (event->type() == QEvent::KeyPress && !key.isAutoRepeat()) owner_.Do(action);
    return true;
  }

 private:
  QtArenaWindow& owner_;
};

QtArenaWindow::QtArenaWindow() : widget_(std::make_unique<ArenaWidget>(*this)) {
  label_ = new QLabel(widget_.get());
  label_->setGeometry(QRect(kLabelAt, QSize(121, 17)));
  label_->setFont(DefaultLabelFont());
  label_->setAutoFillBackground(true);
  QPalette palette = label_->palette();
  palette.setColor(QPalette::Window, Qt::white);
  label_->setPalette(palette);
  label_->setText(QStringLiteral("Current Score: 0"));
  label_->hide();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    Geometry().SetTwipsPerPixel(1440.0 / screen->logicalDotsPerInchX(),
                                1440.0 / screen->logicalDotsPerInchY());
  }
  const bool wayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
  windowMovable_ = !wayland;
  // A Wayland compositor shows a window only once the window itself has
  // shown pixels: the arena window paints the arena there.
  surfaceRefused_ = wayland;
  // Without a zoom chosen, an arena pixel covers what a pixel of the desktop
  // does.
  zoom_ = std::max(1, static_cast<int>(std::floor(DevicePixelRatio())));
}

QtArenaWindow::~QtArenaWindow() = default;

void QtArenaWindow::SetEvents(FormEvents& events) {
  host_ = std::make_unique<QtFormHost>(events, *widget_);
  events_ = &events;
  SetControls(*controls_);
  // Filters installed later see the keys first.
  viewKeys_ = std::make_unique<ViewKeyFilter>(*this);
  widget_->installEventFilter(viewKeys_.get());
}

void QtArenaWindow::SetControls(Controls& controls) {
  controls_ = &controls;
  controls.SetArena(events_);
  controls.arenaListens = [this] {
    return host_ != nullptr && host_->IsLoaded() && QApplication::activeModalWidget() == nullptr;
  };
  if (host_ != nullptr) host_->SetControls(&controls);
}

QWidget& QtArenaWindow::Widget() {
  return *widget_;
}
QLabel& QtArenaWindow::ScoreLabel() {
  return *label_;
}

// A game is shown in a window; a full screen begins at its first frame, as
// if the player had asked for it then: a window that goes full screen as it
// is mapped may lose the focus for a moment, and the game would pause as it
// starts.
void QtArenaWindow::Show() {
  widget_->setWindowState(widget_->windowState() & ~Qt::WindowFullScreen);
  fitPending_ = true;
  host_->Show();
  TakeRealPosition();
  AnchorPicture();
}
void QtArenaWindow::Hide() {
  host_->Hide();
}
void QtArenaWindow::Unload() {
  host_->Unload();
}

double QtArenaWindow::DevicePixelRatio() const {
  return widget_->devicePixelRatioF();
}

QSize QtArenaWindow::ArenaSize() {
  return QSize(Geometry().ScaleWidth(), Geometry().ScaleHeight());
}

QSize QtArenaWindow::ScreenSize() const {
  const QScreen* screen = widget_->screen();
  return screen != nullptr ? screen->geometry().size() : widget_->size();
}

QSize QtArenaWindow::ClientSize() {
  if (fullScreen_) return ScreenSize();
  return Times(ArenaSize() * zoom_, 1.0 / DevicePixelRatio());
}

PixelBox QtArenaWindow::ClientDeviceBox() {
  const QSize device = Times(ClientSize(), DevicePixelRatio());
  return PixelBox{0, 0, device.width(), device.height()};
}

// A full screen shows the arena at the largest zoom at which it fits: chosen
// when the full screen begins and at a game's first frame, and again only
// when the arena no longer fits, so that a shrinking arena keeps its zoom.
void QtArenaWindow::FitFullScreen() {
  const QSize screen = Times(ScreenSize(), DevicePixelRatio());
  const QSize arena = ArenaSize();
  fullScreenZoom_ = FittingZoom(arena.width(), arena.height(), screen.width(), screen.height());
}

ArenaLayout QtArenaWindow::Layout() {
  if (!fullScreen_) return ArenaLayout{zoom_, pictureShift_.x(), pictureShift_.y()};
  const QSize screen = Times(ScreenSize(), DevicePixelRatio());
  const QSize arena = ArenaSize();
  if (arena.width() * fullScreenZoom_ > screen.width() ||
      arena.height() * fullScreenZoom_ > screen.height())
    FitFullScreen();
  const int z = fullScreenZoom_;
  return ArenaLayout{z, (screen.width() - arena.width() * z) / 2 + pictureShift_.x(),
                     (screen.height() - arena.height() * z) / 2 + pictureShift_.y()};
}

int QtArenaWindow::ShownZoom() const {
  return fullScreen_ ? fullScreenZoom_ : zoom_;
}

const Backdrop& QtArenaWindow::BackdropNow() const {
  return fullScreen_ ? kFullScreenBackdrop : background_;
}

// The largest zoom at which the arena's window fits in the room the desktop
// leaves on the screen.
int QtArenaWindow::MostZoomForTheScreen() {
  const QScreen* screen = widget_->screen();
  const QSize room = Times(screen != nullptr ? screen->availableGeometry().size() : ScreenSize(),
                           DevicePixelRatio());
  const QSize arena = ArenaSize();
  return std::min(kMaxZoom,
                  FittingZoom(arena.width(), arena.height(), room.width(), room.height()));
}

void QtArenaWindow::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 1, std::max(1, MostZoomForTheScreen()));
  if (fullScreen_) return;
  resizePending_ = true;
  ShowAgain();
}

void QtArenaWindow::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  if (!widget_->isVisible()) return;
  if (on) {
    FitFullScreen();
    FillScreen();
  } else {
    host_->ExpectFocusFlicker();
    // The fixed size goes first: a window manager decorates the window it
    // gets back as the size hints say then (openbox adds a resize grip to a
    // window it may resize).
    resizePending_ = true;
    ApplySize();
    widget_->showNormal();
  }
  AnchorPicture();
  ShowAgain();
}

// The window's fixed size would keep it from filling the screen.
void QtArenaWindow::FillScreen() {
  widget_->setMinimumSize(0, 0);
  widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  host_->ExpectFocusFlicker();
  widget_->showFullScreen();
}

void QtArenaWindow::Do(ViewAction action) {
  switch (action) {
    case ViewAction::ZoomIn:
      SetZoom(zoom_ + 1);
      break;
    case ViewAction::ZoomOut:
      SetZoom(zoom_ - 1);
      break;
    case ViewAction::ActualSize:
      SetZoom(1);
      break;
    case ViewAction::FullScreen:
      SetFullScreen(!fullScreen_);
      break;
    case ViewAction::LeaveFullScreen:
      SetFullScreen(false);
      break;
    case ViewAction::None:
      return;
  }
  if (onViewChanged) onViewChanged();
}

// The frame's pixels go to the display before a new size is asked for:
// asking costs Qt and the window system up to a few milliseconds, which the
// frame would otherwise wait for. The window has its new size by the time
// the frame is over all the same.
void QtArenaWindow::Refresh() {
  // A picture a shake moved comes back at the first frame without a move.
  if (!std::exchange(movedThisFrame_, false)) AnchorPicture();
  if (std::exchange(fitPending_, false) && fullScreen_) {
    FitFullScreen();
    if (!widget_->isFullScreen()) FillScreen();
  }
  SendFrame();
  if (onFrameSent) onFrameSent();
  ApplySize();
}

// Shows what the buffer holds now, whole, between frames: after a new zoom
// or a full screen, even while the game is paused.
void QtArenaWindow::ShowAgain() {
  ForgetScreen();
  SendFrame();
  ApplySize();
}

// Only the pixels the frame really changed are sent, at once: a frame of an
// ordinary game sends a few small boxes to the display and nothing more.
// This is the one place that chooses how a frame reaches the screen.
void QtArenaWindow::SendFrame() {
  // A hidden window is painted whole when it shows again; until then what
  // was drawn stays noted.
  if (!widget_->isVisible()) return;
  Surface& buffer = BackBuffer();
  buffer.TakeDrawnBoxes(drawn_);
  const ArenaLayout layout = Layout();
  if (layout != shownLayout_) {
    shownLayout_ = layout;
    ForgetScreen();
    const double ratio = DevicePixelRatio();
    // The label stays on the same arena pixel.
    const QPoint at = kLabelAt * layout.zoom + QPoint(layout.originX, layout.originY);
    label_->move(QPoint(qRound(at.x() / ratio), qRound(at.y() / ratio)));
  }
  ArenaSurface* surface = ShownSurface();
  std::vector<PixelBox> boxes = ChangesToSend(layout);
  if (boxes.empty()) return;
  if (surface != nullptr) {
    if (surface->Send(buffer, layout, BackdropNow(), boxes)) {
      CountSent(boxes);
      return;
    }
    // Its store cannot take the pixels as they are (a scaled screen): the
    // arena window paints them from now on, beginning with all of them.
    surfaceRefused_ = true;
    HideSurface();
    boxes = ChangesToSend(layout);
  }
  // The arena window paints at the size the frame was drawn for.
  ApplySize();
  widget_->repaint(LogicalRegion(boxes));
  CountSent(boxes);
}

std::vector<PixelBox> QtArenaWindow::ChangesToSend(const ArenaLayout& layout) {
  screen_.Update(BackBuffer(), drawn_, changed_);
  const PixelBox client = ClientDeviceBox();
  if (std::exchange(wholeWindow_, false)) return {client};
  std::vector<PixelBox> boxes;
  for (const PixelBox& box : changed_) {
    const PixelBox shown = Clipped(layout.Covering(box), client);
    if (!shown.Empty()) boxes.push_back(shown);
  }
  return boxes;
}

// The window's own pixels that cover the device pixels of the boxes.
QRegion QtArenaWindow::LogicalRegion(const std::vector<PixelBox>& boxes) const {
  const double ratio = DevicePixelRatio();
  QRegion region;
  for (const PixelBox& box : boxes) {
    const int x0 = static_cast<int>(std::floor(box.x0 / ratio));
    const int y0 = static_cast<int>(std::floor(box.y0 / ratio));
    const int x1 = static_cast<int>(std::ceil(box.x1 / ratio));
    const int y1 = static_cast<int>(std::ceil(box.y1 / ratio));
    region += QRect(x0, y0, x1 - x0, y1 - y0);
  }
  return region;
}

void QtArenaWindow::CountSent(const std::vector<PixelBox>& boxes) {
  const double ratio = DevicePixelRatio();
  for (const PixelBox& box : boxes)
    pixelsSent_ += static_cast<double>(box.Area()) / (ratio * ratio);
}

void QtArenaWindow::ForgetScreen() {
  screen_.Forget();
  wholeWindow_ = true;
}

// A paint shows the buffer as it is now, on the device pixels the paint
// covers. Where it has been drawn into since the last frame was sent, the
// screen may no longer show what the copy of it says (a pixel changed and
// changed back before the frame): the next frame sends everything.
void QtArenaWindow::Paint(QPaintEvent& event) {
  if (BackBuffer().DrawnSinceTaken()) ForgetScreen();
  const double ratio = DevicePixelRatio();
  const ArenaLayout layout = Layout();
  QPainter painter(widget_.get());
  // Drawn in device pixels, one to one.
  painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
  for (const QRect& part : event.region()) {
    const PixelBox box{static_cast<int>(std::floor(part.left() * ratio)),
                       static_cast<int>(std::floor(part.top() * ratio)),
                       static_cast<int>(std::ceil((part.right() + 1) * ratio)),
                       static_cast<int>(std::ceil((part.bottom() + 1) * ratio))};
    QImage image(box.x1 - box.x0, box.y1 - box.y0, QImage::Format_RGB32);
    RenderZoomed(BackBuffer(), layout, BackdropNow(), box,
                 reinterpret_cast<uint32_t*>(image.bits()),
                 static_cast<size_t>(image.bytesPerLine()) / sizeof(uint32_t));
    painter.drawImage(QPoint(box.x0, box.y0), image);
  }
}

// The arena is shown in a window of its own while the pause label is hidden
// (the label belongs to the arena window, which that window covers). Meanwhile
// the arena window paints nothing, so that a new size does not make Qt paint
// and send the whole of it again.
ArenaSurface* QtArenaWindow::ShownSurface() {
  QWindow* own = widget_->windowHandle();
  if (surfaceRefused_ || label_->isVisible() || own == nullptr) {
    HideSurface();
    return nullptr;
  }
  // The surface goes with the widget's window, should Qt make that anew.
  if (surface_ == nullptr) surface_ = new ArenaSurface(*own);
  const bool grown = surface_->Cover(ClientSize());
  if (grown || !surface_->isVisible()) {
    widget_->setUpdatesEnabled(false);
    surface_->show();
    ForgetScreen();
  }
  return surface_;
}

// The arena window shows the arena again: Qt paints the whole of it.
void QtArenaWindow::HideSurface() {
  if (surface_ == nullptr || !surface_->isVisible()) return;
  surface_->hide();
  widget_->setUpdatesEnabled(true);
  ForgetScreen();
}

QWindow& QtArenaWindow::ShowingWindow() {
  if (surface_ != nullptr && surface_->isVisible()) return *surface_;
  widget_->winId();  // a window the screen knows
  return *widget_->windowHandle();
}

void QtArenaWindow::SetScoreLabel(const std::string& caption, bool visible) {
  label_->setText(QString::fromStdString(caption));
  if (visible) HideSurface();
  label_->setVisible(visible);
}

// Where the window system has put the window becomes the window's position.
// A full screen, or a window the program cannot move, has no position of the
// game's.
void QtArenaWindow::TakeRealPosition() {
  if (MovesPicture()) return;
  const QPoint at = widget_->frameGeometry().topLeft();
  WindowGeometry& g = Geometry();
  applyingGeometry_ = true;
  g.SetLeft(at.x() * g.TwipsPerPixelX());
  g.SetTop(at.y() * g.TwipsPerPixelY());
  applyingGeometry_ = false;
  windowAnchor_ = at;
  windowAnchorPx_ = QPoint(g.LeftPx(), g.TopPx());
}

void QtArenaWindow::AnchorPicture() {
  pictureAnchorPx_ = QPoint(Geometry().LeftPx(), Geometry().TopPx());
  pictureShift_ = QPoint();
}

void QtArenaWindow::OnMoved() {
  if (applyingGeometry_) return;
  movedThisFrame_ = true;
  const QPoint at(Geometry().LeftPx(), Geometry().TopPx());
  if (MovesPicture()) {
    pictureShift_ = (at - pictureAnchorPx_) * ShownZoom();
    return;
  }
  const QPointF moved = QPointF(at - windowAnchorPx_) * (zoom_ / DevicePixelRatio());
  applyingGeometry_ = true;
  widget_->move(windowAnchor_ + moved.toPoint());
  applyingGeometry_ = false;
  if (onGeometryAsked) onGeometryAsked();
}

// A frame of Shrinking makes the window narrower, then lower. The window
// system is told the new size once, with both: when the frame is shown, when
// the window is shown, or at the next pass of the event loop, whichever
// comes first. A full screen keeps its size: the arena inside it changes.
void QtArenaWindow::OnResized() {
  if (resizePending_ || fullScreen_) return;
  if (widget_->minimumSize() == widget_->maximumSize() && widget_->maximumSize() == ClientSize())
    return;
  resizePending_ = true;
  QTimer::singleShot(0, widget_.get(), [this] { ApplySize(); });
}

void QtArenaWindow::ApplySize() {
  if (!resizePending_) return;
  resizePending_ = false;
  if (fullScreen_) return;
  // A zoom chosen before the game's arena had its size (or on a larger
  // screen) may be too large for this arena here: the largest that fits is
  // shown; scores.ini keeps the zoom the player chose.
  zoom_ = std::min(zoom_, MostZoomForTheScreen());
  widget_->setFixedSize(ClientSize());
  if (onGeometryAsked) onGeometryAsked();
}

}  // namespace platform
