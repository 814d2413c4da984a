/*
 * Walks the argument words once, left to right, looking up each dashed word in a table of Qt
 * option names to learn whether the next word is its value. The first help, version or unknown
 * option settles the action and ends the walk; otherwise the action stays run. An unknown word is
 * kept as raw bytes, which a separate function turns into text fit for one line.
 */
#include "command_line.h"

#include <QChar>
#include <QString>
#include <QVector>
#include <algorithm>

namespace startup {

// The parser reads all but the last flag, so X11 options are accepted on every platform. The
// header repeats the 24, so a new row changes both.
const std::array<QtOption, 24> kQtOptions = {{
    {"platform", true, false, false},
    {"platformpluginpath", true, false, false},
    {"platformtheme", true, false, false},
    {"plugin", true, false, false},
    {"qwindowgeometry", true, false, false},
    {"qwindowicon", true, false, false},
    {"qwindowtitle", true, false, false},
    {"session", true, false, false},
    {"style", true, true, false},
    {"stylesheet", true, true, false},
    {"qmljsdebugger", true, true, false},
    {"geometry", true, false, true},
    {"icon", true, false, true},
    {"title", true, false, true},
    {"display", true, false, true},
    {"name", true, false, true},
    {"visual", true, false, true},
    {"reverse", false, false, false},
    {"testability", false, false, false},
    {"widgetcount", false, false, false},
    {"qdebug", false, false, false},
    {"qdevel", false, false, false},
    {"nograb", false, false, true},
    {"dograb", false, false, true},
}};

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine command;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            command.action = CommandLine::Action::help;
            return command;
        }
        if (argument == "--version") {
            command.action = CommandLine::Action::version;
            return command;
        }
        if (argument == "--") break;  // what follows is no option
        // Words that are not options are left to Qt, which passes over them.
        if (!argument.startsWith('-') || argument.size() < 2) continue;
        const QByteArray word = argument.mid(argument.startsWith("--") ? 2 : 1);
        const int equals = word.indexOf('=');
        // "-style=fusion" has its '=' at 5, giving "style"; with '=' at 0 the whole word stays the
        // name and matches no row.
        const QByteArray name = equals > 0 ? word.left(equals) : word;
        const auto option = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                         [&](const QtOption& known) { return name == known.name; });
        // "-platform=xcb" is refused although the name is known, because that row has equals
        // false.
        if (option == kQtOptions.end() || (equals > 0 && !option->equals)) {
            command.action = CommandLine::Action::unknown_option;
            command.unknown = argument;
            return command;
        }
        if (!option->value || equals > 0) continue;
        if (i + 1 < argc) {
            // A repeated option overwrites the earlier value, so the last one stands.
            if (name == "platform") command.platform = argv[i + 1];
            if (name == "display") command.display = argv[i + 1];
        }
        // Without this step "-title --help" would show the help. After a last word it merely ends
        // the loop.
        ++i;  // the value, whatever it looks like
    }
    return command;
}

QByteArray usage() {
    return QByteArrayLiteral(
        "Usage: veskaro [--help | --version] [Qt options]\n"
        "A desktop calculator: opens one window with a display and a keypad.\n"
        "\n"
        "  -h, --help     show this text and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "Qt's own options are accepted with one dash or two, such as -platform offscreen,\n"
        "-style fusion or -reverse. See man veskaro for the keys.\n");
}

QByteArray printable(const QByteArray& argument) {
    constexpr int kShown = 40;  // characters
    // Split into code points, so the cut never falls inside a surrogate pair.
    const auto characters = QString::fromUtf8(argument).toUcs4();
    QString shown;
    for (int i = 0; i < characters.size() && i < kShown; ++i) {
        const uint c = uint(characters[i]);
        if (c == '\n') {
            shown += QLatin1String("\\n");
        } else if (c == '\t') {
            shown += QLatin1String("\\t");
        } else if (c < 0x80 && !QChar::isPrint(c)) {
            shown += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        } else if (!QChar::isPrint(c) || c == QChar::ReplacementCharacter) {
            shown += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        } else if (QChar::requiresSurrogates(c)) {
            shown += QChar(QChar::highSurrogate(c));
            shown += QChar(QChar::lowSurrogate(c));
        } else {
            shown += QChar(c);
        }
    }
    // The limit counts characters read, not written: 40 DEL bytes show as 160 characters of \x7f,
    // then the dots.
    if (characters.size() > kShown) shown += QLatin1String("...");
    return shown.toUtf8();
}

}  // namespace startup
