#pragma once

#include <QByteArray>
#include <chrono>
#include <memory>

// What the program asks an X server itself before Qt connects to it.
namespace x11_desktop {

struct Asking;

// One look at the Xft.dpi resource of the X display of that name (as in DISPLAY), given up after
// `deadline`: a server that accepts and never answers (or answers late) costs no more, and counts
// as one without Xft.dpi. xcb waits on a server without a deadline of its own, so a thread asks;
// a look given up shuts that thread's sockets, which ends xcb's wait in an error, and the thread
// is joined: nothing of the look's waits on after it. The look owns its connection and keeps it
// open for as long as it lives: an X server that resets as its last client leaves (a plain Xvfb,
// xvfb-run) may refuse the next one meanwhile, such as Qt connecting right after.
class Look {
  public:
    Look(const QByteArray& display, std::chrono::milliseconds deadline);
    ~Look();
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    // The Xft.dpi found; 0 when the server holds none, cannot be reached or did not answer in time.
    int dpi() const { return dpi_; }
    // Whether the server answered in time (or refused at once).
    bool answered() const { return answered_; }

  private:
    std::shared_ptr<Asking> asking;
    int dpi_ = 0;
    bool answered_ = false;
};

// The Xft.dpi value in the text of an X server's resource database (xrdb's format, one
// "name:\tvalue" per line); 0 when it holds none or no positive whole number.
int xft_dpi(const QByteArray& resources);

}  // namespace x11_desktop
