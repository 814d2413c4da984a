/*
 * Builds the fixed user-facing texts as plain strings, fresh on each call and without shared
 * state. The longer ones are lists of lines, some given a bullet, that one helper joins; an empty
 * string in a list becomes a blank line. Symbols come from the glyph constants, read as UTF-8 and
 * put in through numbered placeholders, so a changed glyph shows up in each text that uses it.
 */
#include "texts.h"

#include <QStringList>

#include "glyphs.h"

namespace texts {
namespace {

// Adds no newline, as the joining helper puts one after each entry.
QString item(const QString& line) { return QString::fromUtf8(glyph::bullet) + ' ' + line; }

// Lines joined by newlines, with a newline after the last one.
QString lines(const QStringList& all) { return all.join('\n') + '\n'; }

}  // namespace

QString product_name() { return QStringLiteral("VESKARO"); }

QString guide() {
    // Fetched once for the two entries that need it. One arg() call fills each %1 in its entry,
    // however often it occurs.
    const QString root = QString::fromUtf8(glyph::root);
    return lines({
        QStringLiteral("Simple guide:"),
        QString(),
        item(QStringLiteral("Enter the mathematical expression conventionally (infix).")),
        item(QStringLiteral("Single-operand operations (n!, ln): Enter the number first, then the operator. "
                            "(e.g., '5 n!')")),
        item(QStringLiteral("Root operation (%1): Behaves like a binary operator, enter in the format "
                            "'degree %1 base'. If degree is negative the formula used is base^(1/degree).")
                 .arg(root)),
        item(QStringLiteral("If you want to enter a negative number or a longer expression into an operation "
                            "(like %1, ln, n!), use parentheses '()'. (e.g., '3 %1 (-8)' or 'ln (5+2)').")
                 .arg(root)),
        item(QStringLiteral("'C' clears the entire display, 'DEL' deletes the last character.")),
        item(QStringLiteral("After pressing '=', the expression is evaluated.")),
        item(QStringLiteral("Use the top-right theme button (%1/%2) to switch between dark and light mode.")
                 .arg(QString::fromUtf8(glyph::sun), QString::fromUtf8(glyph::moon))),
    });
}

QString controls() {
    // In the first entry the lone % is the percent key and stays as typed, since arg() replaces
    // only a % followed by a digit. Its three symbols go in with a single call, which does not
    // search inserted text for further placeholders.
    return lines({
        QStringLiteral("Keyboard Shortcuts:"),
        QString(),
        item(QStringLiteral("0-9, +, -, %1, %2, %, %3, (, ) : Standard input")
                 .arg(QString::fromUtf8(glyph::times), QString::fromUtf8(glyph::divide),
                      QString::fromUtf8(glyph::power_key))),
        item(QStringLiteral(". or , (Comma) : Decimal point")),
        item(QStringLiteral("! (Exclamation) : Factorial (n!)")),
        item(QStringLiteral("S : Root (degree %1 base)").arg(QString::fromUtf8(glyph::root))),
        item(QStringLiteral("L : Natural logarithm (ln)")),
        item(QStringLiteral("Enter, Return or = : Evaluate (=)")),
        item(QStringLiteral("Backspace : Delete last character (DEL)")),
        item(QStringLiteral("Escape or Delete : Clear entire display (C)")),
        QString(),
        item(QStringLiteral("Ctrl+H : Open Guide")),
        item(QStringLiteral("Ctrl+M : Toggle dark/light mode")),
        item(QStringLiteral("Ctrl+K : Open Controls")),
        item(QStringLiteral("Ctrl+I : Open About")),
    });
}

QString about_info(const QString& version) {
    // The version is appended rather than put in with arg(), so any characters in it, a percent
    // sign included, appear unchanged.
    return lines({
        QStringLiteral("Version: ") + version,
        QString(),
        QStringLiteral("Authors:"),
        item(QStringLiteral("Quen Dorvath <qdorvath>")),
        item(QStringLiteral("Lisse Ombrak <lombrak>")),
        item(QStringLiteral("Tavo Renkel <trenkel>")),
        item(QStringLiteral("Fenna Kolvar <fkolvar>")),
    });
}

}  // namespace texts
