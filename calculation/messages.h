#pragma once

#include <QString>

// What the window tells the user, each text written once: the titles and first lines of the error
// boxes, and why a paste was refused. A refusal reads on from "at character N of the text, ".
namespace message {

QString error_title();
QString invalid_expression(const QString& why);  // "=" failed: the engine's or the formatter's message
QString cannot_paste(const QString& why);        // a refused paste
QString at_character(int character, const QString& why);  // where it stopped, counted from 1

// Characters and words.
QString no_key(const QString& name);
QString equals_inside();
QString superscript_sign();
QString after_superscript(QChar after, const QString& power);

// Numbers.
QString no_digit(const QString& number);
QString separators(const QString& number);
QString thousands_comma(const QString& number);
QString cut_number(const QString& number);
QString integer_too_large(const QString& number);
QString space_after_display_number(const QString& display_number);
QString continues_into_no_number(const QString& display_number, const QString& together);
QString column(const QString& number);
QString split_digits(const QString& digits);

// The grammar.
QString unmatched_close();
QString cannot_stand(const QString& token);
QString too_deep(int depth);
QString double_factorial();
QString missing_operator(const QString& operand);
QString number_before_root(const QString& operand);
QString no_operand_between(const QString& token, const QString& before);
QString no_operand_before(const QString& token);
QString sign_after_function(const QString& function);

// Writing onto the display.
QString display_unreadable(const QString& token);
QString display_otherwise(const QString& displayed);
QString unfinished_operand(const QString& op);
QString would_replace(const QString& glyph, const QString& replaced);
QString too_long(int characters);
QString expression_too_long(int characters);

}  // namespace message
