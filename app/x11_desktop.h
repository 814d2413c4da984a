#pragma once

#include <QMargins>
#include <QSize>
#include <optional>

struct xcb_connection_t;

namespace startup {

// The X server in DISPLAY as a desktop sees it, asked before Qt connects: its scale, the part of
// the screen the window manager leaves to windows, and the frame it puts around them.
class X11Desktop {
  public:
    X11Desktop();  // connects to DISPLAY and reads Xft.dpi and the work area in one exchange
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool connected() const { return connection != nullptr; }
    // The Xft.dpi resource; 0 when the server holds none.
    int dpi() const { return xft_dpi; }
    // The size of the window manager's work area on the current desktop (_NET_WORKAREA), in
    // pixels; the whole screen when no window manager states one.
    QSize work_area() const { return area; }
    // Whether a window manager states a work area, and so decorates windows.
    bool managed() const { return has_window_manager; }
    // The frame the window manager would put around a new window, asked of it with
    // _NET_REQUEST_FRAME_EXTENTS; nothing when it does not answer within a fraction of a second.
    std::optional<QMargins> frame_extents();

  private:
    xcb_connection_t* connection = nullptr;
    unsigned root = 0;  // the root window of the default screen
    int xft_dpi = 0;
    QSize area;
    bool has_window_manager = false;
};

}  // namespace startup
