#pragma once

#include <QByteArray>

// What the program asks an X server itself before Qt connects to it.
namespace x11_desktop {

// The Xft.dpi resource of the X display of that name (as in DISPLAY); 0 when the server holds
// none or cannot be reached. The connection stays open until let_go(): an X server that resets
// as its last client leaves (a plain Xvfb, xvfb-run) may refuse the next one meanwhile, such as
// Qt connecting right after.
int xft_dpi_of(const QByteArray& display);
void let_go();

// The Xft.dpi value in the text of an X server's resource database (xrdb's format, one
// "name:\tvalue" per line); 0 when it holds none or no positive whole number.
int xft_dpi(const QByteArray& resources);

}  // namespace x11_desktop
