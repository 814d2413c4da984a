#include "evaluation.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "evaluation_error.h"
#include "format.h"
#include "infixtopost.h"
#include "keypad.h"

namespace evaluation {

Outcome evaluate(const QString& display_text) {
    try {
        const std::string tokens = to_engine_tokens(display_text);
        const double value = infixtopost::eval_postfix(infixtopost::InfixToPostFix(tokens));
        const QString result = QString::fromStdString(format::result_text(value));
        // An operator after a stray operand consumes it ("( 2 ) 3 +" gives 5): the shape is checked
        // once the engine has found nothing wrong, so its own failures keep their messages.
        if (lacks_operator(tokens)) throw EvaluationError(kMissingOperator);
        return {true, result};
    } catch (const std::exception& error) {
        return {false, QString::fromUtf8(error.what())};
    } catch (...) {
        return {false, QStringLiteral("Unexpected failure")};
    }
}

std::string to_engine_tokens(const QString& display_text) {
    QString t = display_text;
    for (const KeypadKey& key : kKeypad) {
        if (*key.token != '\0' && std::string_view(key.token) != key.symbol)
            t.replace(QString::fromUtf8(key.symbol), QString::fromUtf8(key.token));
    }
    t = t.trimmed();
    // The engine has no unary minus: a free minus opening the text or a parenthesis subtracts from zero.
    if (t.startsWith(QStringLiteral("- "))) t.prepend(QStringLiteral("0 "));
    t.replace(QStringLiteral("( - "), QStringLiteral("( 0 - "));
    return t.toStdString();
}

bool lacks_operator(const std::string& tokens) {
    // Where the next token stands: an operand is done, so only an operator or ")" may come.
    bool after_operand = false;
    std::size_t at = 0;
    while (true) {
        at = tokens.find_first_not_of(" \t\n\v\f\r", at);
        if (at == std::string::npos) return false;
        const std::size_t end = std::min(tokens.find_first_of(" \t\n\v\f\r", at), tokens.size());
        const std::string_view token(tokens.data() + at, end - at);
        at = end;
        if (token == ")") {
            after_operand = true;
        } else if (token == "ln" || token == "fac") {
            // before its operand it waits for it; after it, the operand is done
        } else if (infixtopost::is_operator(token)) {
            after_operand = false;
        } else if (after_operand) {
            return true;  // a number or "(" right after an operand
        }
        // a number, or "(" still waiting for one
        else if (token != "(") {
            after_operand = true;
        }
    }
}

}  // namespace evaluation
