// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The arena window on Qt: shows the back buffer at a whole zoom, in a window
// or centred on a full screen, and follows the window geometry the game sets.

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/ScreenCopy.h"
#include "platform/ZoomedPicture.h"
#include "platform/qt/QtFormHost.h"
#include "platform/qt/ViewKeys.h"

namespace platform {

class ArenaWidget;
class ArenaSurface;
class ViewKeyFilter;

// The game speaks in arena pixels; this window alone turns them into the
// screen's. Every arena pixel is zoom x zoom device pixels. The rules' window
// sizes are applied times the zoom, and so are their moves (the shake): to
// the window where the window system lets the program move it, else (a full
// screen, or a Wayland desktop) to the picture inside it, which comes back to
// its place at the first frame without a move.
class QtArenaWindow final : public ArenaWindow {
 public:
  static constexpr int kMaxZoom = 16;

  QtArenaWindow();
  ~QtArenaWindow() override;

  void SetEvents(FormEvents& events);
  // The form hears its keys, and the pads, through these controls; until
  // they are given, through controls of the window's own with the default
  // keys. The pads reach the form while a game is loaded and no message box
  // is open.
  void SetControls(Controls& controls);
  void Show() override;
  void Hide() override;
  void Unload() override;
  void Refresh() override;
  void SetScoreLabel(const std::string& caption, bool visible) override;

  QWidget& Widget();
  QLabel& ScoreLabel();
  // The window the arena's pixels are shown in now: a window of their own
  // inside the arena window, or the arena window itself while the pause
  // label is up or where that window cannot be used.
  QWindow& ShowingWindow();
  // How many of Qt's pixels the frames have sent to the display so far (on
  // a scaled screen, a pixel of Qt's is several device pixels).
  int64_t PixelsSent() const { return std::llround(pixelsSent_); }
  // Called when the window has asked the window system to move it or give
  // it a new size.
  std::function<void()> onGeometryAsked;
  // Called when a frame's pixels have been handed to the display.
  std::function<void()> onFrameSent;

  // The zoom of the window (not of a full screen). A new one is shown at
  // once; it is kept between 1 and the largest at which the arena fits on
  // the screen.
  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);
  bool IsFullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  // Does what a view key or menu item asks; tells onViewChanged.
  void Do(ViewAction action);
  // Called when the player has changed the zoom or full screen.
  std::function<void()> onViewChanged;
  // Whether the window system lets the program move its window; by default
  // every platform but Wayland does.
  void SetWindowMovable(bool movable) { windowMovable_ = movable; }
  // What shows beside the arena in a window whose picture a shake has moved:
  // the arena's background, going on from its edges.
  void SetBackground(const Picture* tiles) { background_.tiles = tiles; }
  // Where the next frame puts the arena's pixels.
  ArenaLayout Layout();

 protected:
  void OnMoved() override;
  void OnResized() override;

 private:
  friend class ArenaWidget;
  bool MovesPicture() const { return fullScreen_ || !windowMovable_; }
  QSize ArenaSize();
  // The screen's size in Qt's (logical) pixels.
  QSize ScreenSize() const;
  double DevicePixelRatio() const;
  // The window's client size in Qt's (logical) pixels, and in device pixels.
  QSize ClientSize();
  PixelBox ClientDeviceBox();
  void FitFullScreen();
  // Makes the window a full screen.
  void FillScreen();
  int ShownZoom() const;
  int MostZoomForTheScreen();
  const Backdrop& BackdropNow() const;
  void TakeRealPosition();
  void AnchorPicture();
  void ApplySize();
  void SendFrame();
  void ShowAgain();
  ArenaSurface* ShownSurface();
  void HideSurface();
  void ForgetScreen();
  // The device pixels the frame must send; the screen copy then takes the
  // arena's as sent.
  std::vector<PixelBox> ChangesToSend(const ArenaLayout& layout);
  QRegion LogicalRegion(const std::vector<PixelBox>& boxes) const;
  void CountSent(const std::vector<PixelBox>& boxes);
  void Paint(QPaintEvent& event);

  std::unique_ptr<ArenaWidget> widget_;
  std::unique_ptr<QtFormHost> host_;
  FormEvents* events_ = nullptr;
  Controls ownControls_;
  Controls* controls_ = &ownControls_;
  std::unique_ptr<ViewKeyFilter> viewKeys_;
  QLabel* label_ = nullptr;
  bool applyingGeometry_ = false;
  ScreenCopy screen_;
  std::vector<PixelBox> drawn_;
  std::vector<PixelBox> changed_;
  bool resizePending_ = false;
  // Owned by the arena window's own window, which goes with the widget.
  QPointer<ArenaSurface> surface_;
  bool surfaceRefused_ = false;
  double pixelsSent_ = 0;

  int zoom_ = 1;
  bool fullScreen_ = false;
  int fullScreenZoom_ = 1;
  // The full screen's zoom is fitted to the next game's arena at its first
  // frame.
  bool fitPending_ = false;
  bool windowMovable_ = true;
  Backdrop background_{Surface::kButtonFace, nullptr};
  // The layout the screen shows; another one is sent whole.
  ArenaLayout shownLayout_;
  bool wholeWindow_ = true;
  // A move of the window asks for the window's real position plus the
  // arena pixels moved since then, times the zoom.
  QPoint windowAnchor_;
  QPoint windowAnchorPx_;
  // A move of the picture: the arena pixels moved since the last frame
  // without a move, and the shift on the screen they make.
  QPoint pictureAnchorPx_;
  QPoint pictureShift_;
  bool movedThisFrame_ = false;
};

}  // namespace platform
