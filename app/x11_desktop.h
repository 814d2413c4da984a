#pragma once

struct xcb_connection_t;

namespace startup {

// The X server in DISPLAY as a desktop sees it, asked before Qt connects: its scale.
class X11Desktop {
  public:
    X11Desktop();  // connects to DISPLAY and reads Xft.dpi
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool connected() const { return connection != nullptr; }
    // The Xft.dpi resource; 0 when the server holds none.
    int dpi() const { return xft_dpi; }

  private:
    xcb_connection_t* connection = nullptr;
    int xft_dpi = 0;
};

}  // namespace startup
