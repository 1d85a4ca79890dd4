#include "platform/qt/QtForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/qt/ArenaSurface.h"
#include "platform/qt/KeyNames.h"
#include "platform/qt/WindowFonts.h"

namespace platform {

namespace {

// The form whose window was last the program's active one.
QtFormHost* lastActiveForm = nullptr;

}  // namespace

int VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same codes as ASCII
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kKeyF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    default:
      return 0;
  }
}

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

QtFormHost::QtFormHost(FormEvents& events, QWidget& widget) : events_(events), widget_(widget) {
  widget_.installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          &QtFormHost::OnApplicationState);
}

QtFormHost::~QtFormHost() {
  if (lastActiveForm == this) lastActiveForm = nullptr;
}

void QtFormHost::QueueActivate() {
  QPointer<QWidget> alive(&widget_);
  QTimer::singleShot(0, &widget_, [this, alive] {
    if (alive && loaded_) events_.Form_Activate();
  });
}

void QtFormHost::OnApplicationState(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive && loaded_) events_.Form_AppDeactivate();
}

void QtFormHost::Show() {
  if (!loaded_) {
    loaded_ = true;
    events_.Form_Load();
  }
  widget_.show();
  widget_.raise();
  widget_.activateWindow();
  lastActiveForm = this;
  QueueActivate();
}

void QtFormHost::Hide() {
  widget_.hide();
}

void QtFormHost::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  widget_.hide();
  events_.Form_Unload();
}

bool QtFormHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &widget_) return false;
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (lastActiveForm != this) {
        const bool cameFromOurs = lastActiveForm != nullptr;
        lastActiveForm = this;
        if (cameFromOurs && loaded_) QueueActivate();
      }
      return false;
    case QEvent::Close:
      event->ignore();
      if (onCloseBox)
        onCloseBox();
      else
        Unload();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return TakeKey(*static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

// True when the key was the form's to take: an action's key for the
// controls, or a key with a virtual code for the form.
bool QtFormHost::TakeKey(const QKeyEvent& key) {
  std::string name;
  int code = 0;
  if (controls_ != nullptr) {
    name = KeyNameOf(key.key());
    if (!controls_->Keys().ActionOf(name)) return false;
  } else {
    code = VirtualKeyOf(key.key());
    if (code == 0) return false;
  }
  const bool down = key.type() == QEvent::KeyPress;
  // A held key repeats as key-downs; the release the window system reports
  // with each repeat is no key-up.
  if (!down && key.isAutoRepeat()) return true;
  const int shift = ShiftStateOf(key.modifiers());
  if (controls_ != nullptr)
    controls_->Key(name, down, shift);
  else if (down)
    events_.Form_KeyDown(code, shift);
  else
    events_.Form_KeyUp(code, shift);
  return true;
}

// The arena's on-screen window. While the arena has its own window inside it,
// this one paints nothing; otherwise it shows the back buffer when the frame
// loop asks for a refresh and whenever the window system asks for a repaint.
class ArenaWidget final : public QWidget {
 public:
  explicit ArenaWidget(QtArenaWindow& owner) : owner_(owner) {
    setWindowTitle(QStringLiteral("Vortlebee"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // A paint shows the buffer as it is now. Where it has been drawn into
    // since the last frame was sent, the screen may no longer show what the
    // copy of it says (a pixel changed and changed back before the frame):
    // the next frame sends everything.
    if (owner_.BackBuffer().DrawnSinceTaken()) owner_.screen_.Forget();
    QPainter painter(this);
    // Straight from the back buffer: no copy of it is made to paint from.
    const Surface& buffer = owner_.BackBuffer();
    const QImage image(reinterpret_cast<const uchar*>(buffer.Bits()), buffer.Width(),
                       buffer.Height(), buffer.Width() * 4, QImage::Format_RGB32);
    const QRect inside(0, 0, buffer.Width(), buffer.Height());
    for (const QRect& part : event->region() & inside)
      painter.drawImage(part.topLeft(), image, part);
    for (const QRect& part : event->region() - inside)
      painter.fillRect(part, QColor(240, 240, 240));
  }
  void showEvent(QShowEvent* event) override {
    owner_.ApplySize();  // before the window system maps the window
    QWidget::showEvent(event);
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (!owner_.applyingGeometry_ && isVisible()) owner_.TakeRealPosition();
  }

 private:
  QtArenaWindow& owner_;
};

QtArenaWindow::QtArenaWindow() : widget_(std::make_unique<ArenaWidget>(*this)) {
  label_ = new QLabel(widget_.get());
  label_->setGeometry(8, 8, 121, 17);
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
}

QtArenaWindow::~QtArenaWindow() = default;

void QtArenaWindow::SetEvents(FormEvents& events) {
  host_ = std::make_unique<QtFormHost>(events, *widget_);
  events_ = &events;
  SetControls(*controls_);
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

void QtArenaWindow::Show() {
  host_->Show();
  TakeRealPosition();
}
void QtArenaWindow::Hide() {
  host_->Hide();
}
void QtArenaWindow::Unload() {
  host_->Unload();
}

// The frame's pixels go to the display before a new size is asked for:
// asking costs Qt and the window system up to a few milliseconds, which the
// frame would otherwise wait for. The window has its new size by the time
// the frame is over all the same.
void QtArenaWindow::Refresh() {
  SendFrame();
  if (onFrameSent) onFrameSent();
  ApplySize();
}

// Only the pixels the frame really changed are sent, at once: a frame of an
// ordinary game sends a few small boxes to the display and nothing more.
void QtArenaWindow::SendFrame() {
  // A hidden window is painted whole when it shows again; until then what
  // was drawn stays noted.
  if (!widget_->isVisible()) return;
  Surface& buffer = BackBuffer();
  buffer.TakeDrawnBoxes(drawn_);
  ArenaSurface* surface = ShownSurface();
  QRegion region = ChangesToSend();
  if (region.isEmpty()) return;
  if (surface != nullptr) {
    if (surface->Send(buffer, region)) {
      CountSent(region);
      return;
    }
    // Its store cannot take the pixels as they are (a scaled screen): the
    // arena window paints them from now on, beginning with all of them.
    surfaceRefused_ = true;
    HideSurface();
    region = ChangesToSend();
  }
  // The arena window paints at the size the frame was drawn for.
  ApplySize();
  widget_->repaint(region);
  CountSent(region);
}

QRegion QtArenaWindow::ChangesToSend() {
  screen_.Update(BackBuffer(), drawn_, changed_);
  QRegion region;
  for (const PixelBox& box : changed_)
    region += QRect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  return region;
}

void QtArenaWindow::CountSent(const QRegion& region) {
  for (const QRect& part : region) pixelsSent_ += int64_t{part.width()} * part.height();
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
  const Surface& buffer = BackBuffer();
  const bool grown = surface_->Cover(QSize(buffer.Width(), buffer.Height()));
  if (grown || !surface_->isVisible()) {
    widget_->setUpdatesEnabled(false);
    surface_->show();
    screen_.Forget();
  }
  return surface_;
}

// The arena window shows the arena again: Qt paints the whole of it.
void QtArenaWindow::HideSurface() {
  if (surface_ == nullptr || !surface_->isVisible()) return;
  surface_->hide();
  widget_->setUpdatesEnabled(true);
  screen_.Forget();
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
void QtArenaWindow::TakeRealPosition() {
  const QPoint at = widget_->frameGeometry().topLeft();
  WindowGeometry& g = Geometry();
  applyingGeometry_ = true;
  g.SetLeft(at.x() * g.TwipsPerPixelX());
  g.SetTop(at.y() * g.TwipsPerPixelY());
  applyingGeometry_ = false;
}

void QtArenaWindow::OnMoved() {
  if (applyingGeometry_) return;
  applyingGeometry_ = true;
  widget_->move(Geometry().LeftPx(), Geometry().TopPx());
  applyingGeometry_ = false;
  if (onGeometryAsked) onGeometryAsked();
}

// A frame of Shrinking makes the window narrower, then lower. The window
// system is told the new size once, with both: when the frame is shown, when
// the window is shown, or at the next pass of the event loop, whichever
// comes first.
void QtArenaWindow::OnResized() {
  if (resizePending_) return;
  if (widget_->minimumSize() == widget_->maximumSize() &&
      widget_->maximumSize() == QSize(Geometry().ScaleWidth(), Geometry().ScaleHeight()))
    return;
  resizePending_ = true;
  QTimer::singleShot(0, widget_.get(), [this] { ApplySize(); });
}

void QtArenaWindow::ApplySize() {
  if (!resizePending_) return;
  resizePending_ = false;
  widget_->setFixedSize(Geometry().ScaleWidth(), Geometry().ScaleHeight());
  if (onGeometryAsked) onGeometryAsked();
}

}  // namespace platform
