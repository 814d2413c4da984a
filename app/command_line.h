#pragma once

#include <QByteArray>
#include <array>

// The program's own command line: --help, --version and Qt's options, read before any Qt object
// exists.
namespace startup {

// One of Qt's own command-line options, without its leading dash; Qt takes each with one dash or
// two. The test of this table hands every entry to Qt and checks that Qt takes it, with its value.
struct QtOption {
    const char* name;
    bool value;   // followed by a value
    bool equals;  // also written "-name=value"
    bool x11;     // taken only on the X11 platform
};
extern const std::array<QtOption, 24> kQtOptions;

// What the command line asks for. Qt's own options, single or double dash, with their values, are
// passed over; anything else starting with a dash is an unknown option.
struct CommandLine {
    enum class Action { run, help, version, unknown_option };
    Action action = Action::run;
    QByteArray unknown;   // the unknown option, as given
    QByteArray platform;  // the value of Qt's -platform option; empty when not given
    QByteArray display;   // the value of Qt's -display option; empty when not given
};
CommandLine parse_command_line(int argc, const char* const* argv);

// The --help text, ending in a line break.
QByteArray usage();

// An argument as the one-line refusal of an unknown option shows it: control characters and other
// invisible ones written as escapes (\n, \x1b, \u202e), and cut after 40 characters with "...".
QByteArray printable(const QByteArray& argument);

}  // namespace startup
