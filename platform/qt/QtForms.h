#pragma once
// Windows on Qt: a host that gives a form its Load, Activate, Unload and key
// events, and the arena window that shows the back buffer.

#include <QKeyEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/ScreenCopy.h"

namespace platform {

// Maps a Qt key to the virtual key code the game knows, 0 for none.
int VirtualKeyOf(int qtKey);
// Shift 1, Ctrl 2, Alt 4.
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

// Delivers a form's events for one top-level widget.
//
// Activate comes after the code that showed the window has returned, and when
// the player moves to this window from another window of the program; neither
// a message box closing nor a switch to another application brings it.
// A loaded form hears when the whole program stops being the active
// application; Qt keeps the program active while one of its own windows or
// message boxes has the focus.
class QtFormHost : public QObject, public FormWindow {
 public:
  QtFormHost(FormEvents& events, QWidget& widget);
  ~QtFormHost() override;

  void Show() override;
  void Hide() override;
  void Unload() override;
  bool IsLoaded() const { return loaded_; }
  QWidget& Widget() { return widget_; }

  // What the close box does; by default it unloads the form.
  std::function<void()> onCloseBox;
  // The window's keys go to these controls by name, which pass on the
  // actions' keys; without them the form hears every key's virtual code.
  void SetControls(Controls* controls) { controls_ = controls; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void QueueActivate();
  bool TakeKey(const QKeyEvent& key);
  void OnApplicationState(Qt::ApplicationState state);

  FormEvents& events_;
  QWidget& widget_;
  Controls* controls_ = nullptr;
  bool loaded_ = false;
};

class ArenaWidget;
class ArenaSurface;

class QtArenaWindow final : public ArenaWindow {
 public:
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
  FormEvents* events_ = nullptr;
  Controls ownControls_;
  Controls* controls_ = &ownControls_;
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
