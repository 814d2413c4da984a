/*
 * Holds a light and a dark Qt style sheet and shrinks either for a smaller window. Scaling works
 * on the text, without parsing the style rules: it looks for "px", reads the digits directly
 * before it and writes the scaled number in their place. Lengths in the sheets must therefore be
 * whole numbers with the unit attached.
 */
#include "themes.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace themes {

// The QWidget rule also matches buttons and text boxes, and among equally specific rules the later
// one wins, so the QPushButton and QTextEdit rules must stay below it. The theme button's rules
// may come first, as an object name outweighs a class.
const char kLight[] = R"(
QPushButton#themeToggle {
    background-color: #ffffff;
    color: #222222;
    border: 2px solid #cccccc;
    border-radius: 8px;
    padding: 6px 14px;
    font-weight: bold;
}
QPushButton#themeToggle:hover { background-color: #f0f0f0; }
QPushButton#themeToggle:pressed { background-color: #e0e0e0; }
QMainWindow, QWidget {
    background-color: #f2f2f2;
    color: #111;
}
QPushButton {
    border-radius: 8px;
    border: 2px solid #ccc;
    color: #111;
}
QPushButton[btnClass="number"] { background-color: #ffffff; }
QPushButton[btnClass="number"]:pressed { background-color: #e0e0e0; }
QPushButton[btnClass="operator"] { background-color: #d6eaf8; }
QPushButton[btnClass="operator"]:pressed { background-color: #aed6f1; }
QPushButton[btnClass="control"] { background-color: #fadbd8; }
QPushButton[btnClass="control"]:pressed { background-color: #f5b7b1; }
QTextEdit {
    background-color: #fff;
    color: #111;
    border: 3px solid #ccc;
    border-radius: 8px;
    padding: 10px;
}
QScrollBar:horizontal {
    height: 12px;
    background-color: #f0f0f0;
}
)";

// Unlike the light sheet, this one styles the menu bar too. Its colours equal those of the QWidget
// rule further down, which is as specific and comes later.
const char kDark[] = R"(
QPushButton#themeToggle {
    background-color: #3a3a3a;
    color: #f5f5f5;
    border: 2px solid #666666;
    border-radius: 8px;
    padding: 6px 14px;
    font-weight: bold;
}
QPushButton#themeToggle:hover { background-color: #4a4a4a; }
QPushButton#themeToggle:pressed { background-color: #2f2f2f; }
QMenuBar {
    background-color: #2b2b2b;
    color: #eeeeee;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 10px;
}
QMenuBar::item:selected { background: #3a3a3a; }
QMainWindow, QWidget {
    background-color: #2b2b2b;
    color: #eeeeee;
}
QPushButton {
    border-radius: 8px;
    border: 2px solid #555;
    color: #eeeeee;
}
QPushButton[btnClass="number"] { background-color: #3c3f41; }
QPushButton[btnClass="number"]:pressed { background-color: #555555; }
QPushButton[btnClass="operator"] { background-color: #1a5276; }
QPushButton[btnClass="operator"]:pressed { background-color: #2980b9; }
QPushButton[btnClass="control"] { background-color: #7b241c; }
QPushButton[btnClass="control"]:pressed { background-color: #922b21; }
QTextEdit {
    background-color: #1e1e1e;
    color: #eeeeee;
    border: 3px solid #555;
    border-radius: 8px;
    padding: 10px;
}
QScrollBar:horizontal {
    height: 12px;
    background-color: #333333;
}
)";

QString scaled(const char* sheet, double factor) {
    const std::string_view text(sheet);
    // Written as a negation so that NaN, too, returns the sheet unscaled, like 1 and anything
    // above.
    if (!(factor < 1)) return QString::fromUtf8(text.data(), int(text.size()));
    std::string result;
    result.reserve(text.size());
    // Everything before this index is already in the result.
    std::size_t copied = 0;
    for (std::size_t unit = text.find("px"); unit != std::string_view::npos;
         unit = text.find("px", unit + 2)) {
        // Steps back over the digits, but never into text already copied.
        std::size_t start = unit;
        while (start > copied && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
        int pixels = 0;
        const auto [end, error] = std::from_chars(text.data() + start, text.data() + unit, pixels);
        // A "px" without digits before it, or a number too large for an int, is left alone; its
        // text goes out with the next copy.
        if (start == unit || error != std::errc() || end != text.data() + unit) continue;
        // At 0.5, 3 becomes 2 (1.5 rounded up); at 0.2, 2 gives 0.4 and is raised to 1, so a thin
        // border does not vanish. A 0 stays 0.
        const int length = pixels > 0 ? std::max(1, int(std::lround(pixels * factor))) : 0;
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, length);
        // Copying resumes at the unit, not behind it. At 0.5, "6px 14px" goes out as "3", then "px
        // " and "7", and the last "px" follows with the next copy.
        result.append(text.substr(copied, start - copied));
        result.append(digits, written.ptr);
        copied = unit;
    }
    // Adds what follows the last scaled number, or the whole sheet if none was found.
    result.append(text.substr(copied));
    return QString::fromStdString(result);
}

}  // namespace themes
