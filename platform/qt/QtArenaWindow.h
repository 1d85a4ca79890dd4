#pragma once
// The arena window on Qt: shows the back buffer and follows the window
// geometry the game sets.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "platform/Forms.h"
#include "platform/ScreenCopy.h"
#include "platform/qt/QtFormHost.h"

namespace platform {

class ArenaWidget;
class ArenaSurface;

class QtArenaWindow final : public ArenaWindow {
 public:
  QtArenaWindow();
  ~QtArenaWindow() override;

  void SetEvents(FormEvents& events);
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
  // How many pixels the frames have sent to the display so far.
  int64_t PixelsSent() const { return pixelsSent_; }
  // Called when the window has asked the window system to move it or give
  // it a new size.
  std::function<void()> onGeometryAsked;
  // Called when a frame's pixels have been handed to the display.
  std::function<void()> onFrameSent;

 protected:
  void OnMoved() override;
  void OnResized() override;

 private:
  friend class ArenaWidget;
  void TakeRealPosition();
  void ApplySize();
  void SendFrame();
  ArenaSurface* ShownSurface();
  void HideSurface();
  // What the screen copy says the frame must send; the copy then takes it
  // as sent.
  QRegion ChangesToSend();
  void CountSent(const QRegion& region);

  std::unique_ptr<ArenaWidget> widget_;
  std::unique_ptr<QtFormHost> host_;
  QLabel* label_ = nullptr;
  bool applyingGeometry_ = false;
  ScreenCopy screen_;
  std::vector<PixelBox> drawn_;
  std::vector<PixelBox> changed_;
  bool resizePending_ = false;
  // Owned by the arena window's own window, which goes with the widget.
  QPointer<ArenaSurface> surface_;
  bool surfaceRefused_ = false;
  int64_t pixelsSent_ = 0;
};

}  // namespace platform
