/*
 * Turns a failure into the sentence the user reads, quoting the piece of input at fault. The
 * functions share no state and need no order of calls. A refusal's reason is worded as the tail of
 * a sentence: the paste code picks one, puts the position before it with at_character and returns
 * the whole as the reason. The two length limits are returned without a position, since they
 * concern the text as a whole.
 */
#include "messages.h"

namespace message {

QString error_title() { return QStringLiteral("Error"); }

QString invalid_expression(const QString& why) { return QStringLiteral("Invalid expression:\n") + why; }

// The paste code passes its zero-based index plus one, so index 0 reads "at character 1". The
// reason is joined on after arg has run, so a "%1" quoted from the user's text inside it stays as
// it is.
QString at_character(int character, const QString& why) {
    return QStringLiteral("at character %1 of the text, ").arg(character) + why;
}

QString cannot_paste(const QString& why) { return QStringLiteral("Cannot paste:\n") + why; }

QString no_key(const QString& name) {
    return name +
           QStringLiteral(
               " is no key of the calculator. It knows no names or units; it reads numbers, \u03C0 and e, "
               "+ - * / % ^ ! \u221A ln mod and parentheses.");
}

QString equals_inside() {
    return QStringLiteral(
        "\"=\" stands inside the text; only a leading \"=\" and a trailing one, to evaluate, are taken.");
}

QString superscript_sign() { return QStringLiteral("a superscript sign needs its digits."); }

// The first arg fills %1 with a single character; a quote follows it, so even a "%" there forms no
// new place marker, and the second arg finds only %2.
QString after_superscript(QChar after, const QString& power) {
    return QStringLiteral(
               "\"%1\" after the power \"%2\" has no one reading; write the power with \"^\" and "
               "parentheses.")
        .arg(after)
        .arg(power);
}

QString no_digit(const QString& number) {
    return QStringLiteral("\"%1\" is no number: it has no digit.").arg(number);
}

QString separators(const QString& number) {
    return QStringLiteral(
               "\"%1\" has more decimal points or commas than a number can; a number has one decimal mark "
               "at most, and thousands marks of the other kind before it in threes (1,234.5 or 1.234,5).")
        .arg(number);
}

// "1,234" can mean 1234 or 1.234, so the user is asked to choose instead of getting a value that
// may be off a thousandfold.
QString thousands_comma(const QString& number) {
    return QStringLiteral(
               "the comma in \"%1\" may group thousands or be a decimal point; write the number without it, "
               "or with \".\" for a decimal point.")
        .arg(number);
}

QString cut_number(const QString& number) {
    return QStringLiteral(
               "\"%1\" is a number cut short: an exponent needs its digits (2.5e3), a point "
               "its digits before the exponent.")
        .arg(number);
}

// Takes the number as text, because a value beyond the range could not be printed back from a
// double.
QString integer_too_large(const QString& number) {
    return QStringLiteral("\"%1\" is larger than any number this calculator holds.").arg(number);
}

QString space_after_display_number(const QString& display_number) {
    return QStringLiteral(
               "white space splits the digits of the display's \"%1\" from the text's; write the "
               "number without it.")
        .arg(display_number);
}

// Both values go into one arg call, which fills the markers in a single pass; chained calls would
// search the first value for markers too. With "1.5" on the display and ".2" pasted, the second
// value is "1.5.2".
QString continues_into_no_number(const QString& display_number, const QString& together) {
    return QStringLiteral(
               "the text would go on from the display's \"%1\" to \"%2\", which is no number; "
               "begin it with an operator, or clear the display first.")
        .arg(display_number, together);
}

QString column(const QString& number) {
    return QStringLiteral(
               "a column of numbers is no number: \"%1\" and the number on the next line have no "
               "operator between them.")
        .arg(number);
}

QString split_digits(const QString& digits) {
    return QStringLiteral(
               "white space splits the digits of \"%1\"; it groups thousands only in threes "
               "(12 345); write the number without it, or put an operator between two numbers.")
        .arg(digits);
}

QString unmatched_close() { return QStringLiteral("\")\" has no \"(\" to close."); }

QString cannot_stand(const QString& token) { return QStringLiteral("\"%1\" cannot stand here.").arg(token); }

QString too_deep(int depth) {
    return QStringLiteral("the text nests parentheses, powers and prefix operators more than %1 deep.")
        .arg(depth);
}

QString double_factorial() {
    return QStringLiteral(
        "\"!!\" has two readings: the double factorial (5!! is 5\u00D73\u00D71) or a factorial "
        "of a factorial; write (5!)! for the second.");
}

QString missing_operator(const QString& operand) {
    return QStringLiteral("an operator is missing between \"%1\" and the number after it.").arg(operand);
}

// One arg call fills every %1. For "3" before the root of 8, the degree reading gives 2 and the
// factor reading about 8.49.
QString number_before_root(const QString& operand) {
    return QStringLiteral(
               "\"%1\u221A\" has two readings: this calculator takes %1 as the root's degree "
               "(%1\u221A8 is the %1th root of 8), usual writing as a factor (%1\u00D7\u221A8); "
               "write %1*\u221A for the product.")
        .arg(operand);
}

QString no_operand_between(const QString& token, const QString& before) {
    return QStringLiteral("\"%1\" follows \"%2\" with no operand between them.").arg(token, before);
}

QString no_operand_before(const QString& token) {
    return QStringLiteral("\"%1\" has no operand before it.").arg(token);
}

QString sign_after_function(const QString& function) {
    return QStringLiteral(
               "\"%1\" takes a number or a group right after it; for a negative operand write "
               "%1(-5).")
        .arg(function);
}

// Names the display as the place of the trouble, because type_onto reports the first pasted
// token's position when the token it stopped at has none of its own.
QString display_unreadable(const QString& token) {
    return QStringLiteral(
               "the display's expression cannot be read as usually written (at \"%1\"), so the "
               "text's meaning after it cannot be kept; clear the display first, or go on with "
               "the keys.")
        .arg(token);
}

QString display_otherwise(const QString& displayed) {
    return QStringLiteral(
               "this calculator would read the text with the display's \"%1\" otherwise than it is "
               "usually written; paste the whole expression onto an empty display, or type it.")
        .arg(displayed);
}

QString unfinished_operand(const QString& op) {
    return QStringLiteral(
               "the text ends before \"%1\" has its operand, and it needs parentheses to keep its "
               "meaning here; paste it whole.")
        .arg(op);
}

// With "5 ×" on the display, a pasted "+" would give "5 +", which no longer begins with the old
// text, so type_as_written refuses it with "+" and "×" here. It passes an empty second value when
// no glyph ends the old text.
QString would_replace(const QString& glyph, const QString& replaced) {
    return QStringLiteral(
               "\"%1\" would replace the \"%2\" before it, as typing does; write one operator "
               "between two operands.")
        .arg(glyph, replaced);
}

// The limit comes from the caller, so the wording follows the constant. The size compared with it
// counts UTF-16 units, in which a character such as an emoji takes two.
QString too_long(int characters) {
    return QStringLiteral("the text is longer than %1 characters.").arg(characters);
}

// Differs from too_long in what is measured: the finished display text, spaces and earlier content
// included, so a short paste onto a long expression can end here.
QString expression_too_long(int characters) {
    return QStringLiteral("the expression would be longer than %1 characters.").arg(characters);
}

}  // namespace message
