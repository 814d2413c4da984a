#pragma once

#include <QChar>
#include <QString>
#include <vector>

#include "paste_tokens.h"

// What the characters of a pasted text, or of the display, stand for.
namespace pasted {

// Line feed, carriage return, vertical tab, form feed, next line and the line and paragraph separators.
bool is_line_break(QChar c);
// White space that groups thousands between digits: space, no-break, narrow no-break and thin space.
bool is_group_space(QChar c);
// The operator a character stands for, look-alikes included ("·", "∗", "–", "−"); false for none.
bool operator_kind(QChar c, TokenKind& kind);
// The key that types an operator, as the display writes it ("×", "ln").
QString key_text(TokenKind kind);
// A superscript digit's value, or -1.
int superscript_digit(QChar c);
// True for the superscript minus and plus.
bool is_superscript_sign(QChar c);
// A vulgar fraction's numerator and denominator ("¾"); false for any other character.
bool vulgar_fraction(QChar c, int& numerator, int& denominator);

// How a character of `text` is named to the user: itself in quotes, or its code when invisible.
QString character_name(const QString& text, int at);

// The display text's tokens, from `from` on, each marked as on the display. A minus or plus glued
// to a number ("-5", "( -5"), or waiting for one at the end ("( -"), is a glued sign.
std::vector<Token> lex_display(const QString& display, int from);

}  // namespace pasted
