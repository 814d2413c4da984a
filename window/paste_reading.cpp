#include "paste_reading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "mathlib.h"
#include "number.h"
#include "paste_characters.h"
#include "paste_tree.h"

namespace pasted {
namespace {

// Writes the expression's pasted part as keys, in parentheses wherever this calculator would
// otherwise group it differently: a prefix operator's operand that is not a number or a group, a
// minus after an operator or before "×", "÷" or "%", a factorial with anything after it.
class Writer {
  public:
    Writer(const std::vector<Token>& tokens, const std::vector<Node>& nodes, int pasted_from, Reading& out)
        : t(tokens), nodes(nodes), from(pasted_from), out(out) {}

    void write(int id, bool last, bool opening) {
        const Node& n = node(id);
        switch (n.kind) {
            case NodeKind::hole:
                return;
            case NodeKind::number:
                return token(n.op);
            case NodeKind::group:
                token(n.op);
                write(n.kids[0], true, true);
                if (n.close >= 0) token(n.close);
                return;
            case NodeKind::plus:
                // "+3" is 3: the sign types nothing, unless the display holds it, glued to a number.
                if (t[n.op].on_display && !(t[n.op].glued && node(n.kids[0]).kind == NodeKind::number))
                    wrap(id);
                return write(n.kids[0], last, opening);
            case NodeKind::negate:
                if (!opening) return wrap(id);
                token(n.op);
                if (glued(n) || node(n.kids[0]).kind == NodeKind::group ||
                    node(n.kids[0]).kind == NodeKind::hole)
                    return write(n.kids[0], last, false);
                return wrap(n.kids[0]);
            case NodeKind::ln:
            case NodeKind::root:
                if (n.kids.size() == 2) write(n.kids[0], false, opening);  // the display's degree
                token(n.op);
                return atom(n.kids.back(), last);
            case NodeKind::factorial:
            case NodeKind::ln_after:
                if (!last) return wrap(id);
                atom(n.kids[0], false);
                return token(n.op);
            case NodeKind::power:
                atom(n.kids[0], false);
                token(n.op);
                return write(n.kids[1], last, false);
            case NodeKind::chain:
                for (std::size_t kid = 0; kid < n.kids.size(); ++kid) {
                    const int k = n.kids[kid];
                    if (kid == 0) {
                        const bool multiplied = n.ops[1] < 0 || (t[n.ops[1]].kind != TokenKind::plus &&
                                                                 t[n.ops[1]].kind != TokenKind::minus);
                        // A free minus subtracts from zero here: before "%" it must be the operand's own.
                        if (multiplied && node(k).kind == NodeKind::negate && !glued(node(k))) {
                            wrap(k);
                        } else {
                            write(k, false, opening);
                        }
                        continue;
                    }
                    if (n.ops[kid] >= 0) {
                        token(n.ops[kid]);
                    } else if (node(k).first >= from) {
                        put(QStringLiteral("*"), t[node(k).first].at);  // "2(3)" multiplies
                    }
                    write(k, kid + 1 == n.kids.size() && last, false);
                }
                return;
        }
    }

  private:
    const Node& node(int id) const { return nodes[std::size_t(id)]; }

    // A minus glued to its number: "-5" opening the display or a parenthesis.
    bool glued(const Node& n) const {
        return n.kind == NodeKind::negate && node(n.kids[0]).kind == NodeKind::number &&
               (!t[n.op].on_display || t[n.op].glued);
    }

    void put(const QString& text, int at) {
        out.keys += text;
        out.origin.insert(out.origin.end(), std::size_t(text.size()), at);
    }
    void token(int index) {
        if (index >= from) put(t[index].text, t[index].at);
    }

    void atom(int id, bool last) {
        const NodeKind kind = node(id).kind;
        if (kind == NodeKind::number || kind == NodeKind::group || kind == NodeKind::hole)
            return write(id, last, false);
        wrap(id);
    }

    void wrap(int id) {
        const Node& n = node(id);
        if (n.first < from || !t[n.first].continues.isEmpty()) {
            throw Stop{from,
                       QStringLiteral("this calculator would read the text with the display's \"%1\" "
                                      "otherwise than it is usually written; paste the whole expression "
                                      "onto an empty display, or type it.")
                           .arg(displayed(n.first))};
        }
        if (n.unfinished) {
            throw Stop{n.op >= 0 ? n.op : n.first,
                       QStringLiteral("the text ends before \"%1\" has its operand, and it needs parentheses "
                                      "to keep its meaning here; paste it whole.")
                           .arg(t[n.op >= 0 ? n.op : n.first].text)};
        }
        put(QStringLiteral("("), t[n.first].at);
        write(id, true, true);
        put(QStringLiteral(")"), t[n.last].at);
    }

    QString displayed(int first) const {
        QString text;
        for (int i = first; i < from; ++i)
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + t[i].text;
        if (text.isEmpty()) text = t[std::size_t(first)].continues;
        return text.size() > 30 ? QStringLiteral("\u2026") + text.right(29) : text;
    }

    const std::vector<Token>& t;
    const std::vector<Node>& nodes;
    const int from;  // the first pasted token
    Reading& out;
};

// The usual value, with this calculator's operations; throws EvaluationError where it fails.
double value_of(const std::vector<Token>& t, const std::vector<Node>& nodes, int id) {
    const Node& n = nodes[std::size_t(id)];
    const auto kid = [&](std::size_t k) { return value_of(t, nodes, n.kids[k]); };
    switch (n.kind) {
        case NodeKind::number:
            return infixtopost::number_value((t[n.op].continues + t[n.op].text).toStdString());
        case NodeKind::group:
        case NodeKind::plus:
            return kid(0);
        case NodeKind::negate:
            return -kid(0);
        case NodeKind::ln:
        case NodeKind::ln_after:
            return mathlib::ln(kid(0));
        case NodeKind::root:
            return n.kids.size() == 2 ? mathlib::sqt(kid(1), kid(0)) : mathlib::sqt(kid(0), 2);
        case NodeKind::factorial: {
            const double v = kid(0);
            if (!std::isfinite(v) || v != std::trunc(v))
                throw EvaluationError("Factorial is only defined for integers");
            const double bound = 9.0e18;
            const std::int64_t whole = v >= bound    ? std::numeric_limits<std::int64_t>::max()
                                       : v <= -bound ? std::numeric_limits<std::int64_t>::min()
                                                     : std::int64_t(v);
            return mathlib::fac(whole).to_double();
        }
        case NodeKind::power:
            return mathlib::pow(kid(0), kid(1));
        case NodeKind::chain: {
            double value = kid(0);
            for (std::size_t k = 1; k < n.kids.size(); ++k) {
                const double right = kid(k);
                const TokenKind op = n.ops[k] < 0 ? TokenKind::times : t[n.ops[k]].kind;
                value = op == TokenKind::plus     ? mathlib::add(value, right)
                        : op == TokenKind::minus  ? mathlib::sub(value, right)
                        : op == TokenKind::times  ? mathlib::mul(value, right)
                        : op == TokenKind::divide ? mathlib::div(value, right)
                                                  : mathlib::mod(value, right);
            }
            return value;
        }
        case NodeKind::hole:
            break;
    }
    throw EvaluationError("unfinished");
}

// The number the display ends with, which a number opening the text continues.
QString trailing_number(const QString& display) {
    int at = int(display.size());
    while (at > 0 && (display.at(at - 1).isDigit() || display.at(at - 1) == '.')) --at;
    return display.mid(at);
}

}  // namespace

Reading read(const QString& display, bool finished_result, const QString& pasted) {
    Reading out;
    const Lexed lexed = lex_pasted(pasted, finished_result ? QString() : trailing_number(display));
    out.evaluate = lexed.evaluate;
    if (lexed.refusal.at >= 0) {
        out.refusal = lexed.refusal;
        return out;
    }
    if (lexed.tokens.empty()) return out;
    // A result goes on under an operator; anything else replaces it.
    const TokenKind first = lexed.tokens.front().kind;
    const bool continued = first == TokenKind::plus || first == TokenKind::minus ||
                           first == TokenKind::times || first == TokenKind::divide ||
                           first == TokenKind::remainder || first == TokenKind::power;
    const QString before = finished_result && !continued ? QString() : display;

    // The display is read from the "(" that the text's first unclosed ")" would close, or from its
    // start: what lies before that cannot change the text's meaning.
    int unmatched = 0;
    int depth = 0;
    for (const Token& token : lexed.tokens) {
        if (token.kind == TokenKind::open) ++depth;
        if (token.kind == TokenKind::close && --depth < 0) {
            depth = 0;
            ++unmatched;
        }
    }
    std::vector<int> open;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) == '(') open.push_back(i);
        if (before.at(i) == ')' && !open.empty()) open.pop_back();
    }
    const int from = unmatched < int(open.size()) ? open[open.size() - 1 - std::size_t(unmatched)] + 1 : 0;

    // A result is one number, its sign included: "^2" after the result -5 squares -5.
    std::vector<Token> tokens =
        finished_result && continued
            ? std::vector<Token>{Token{TokenKind::number, display, -1, true, false, false, {}}}
            : lex_display(before, from);
    // Digits pasted right after the display's number go on with it, as typed digits do.
    Token first_pasted = lexed.tokens.front();
    if (!trailing_number(before).isEmpty() && !tokens.empty() && tokens.back().kind == TokenKind::number &&
        first_pasted.kind == TokenKind::number && first_pasted.at == 0) {
        first_pasted.continues = tokens.back().text;
        tokens.pop_back();
    }
    const int pasted_from = int(tokens.size());
    tokens.push_back(first_pasted);
    tokens.insert(tokens.end(), lexed.tokens.begin() + 1, lexed.tokens.end());
    std::vector<Node> nodes;
    try {
        const int root = parse(tokens, nodes);
        Writer(tokens, nodes, pasted_from, out).write(root, true, true);
        out.whole = from == 0 && !nodes[std::size_t(root)].unfinished;
        if (out.whole) {
            try {
                out.value = value_of(tokens, nodes, root);
                out.has_value = true;
            } catch (const EvaluationError&) {
                out.has_value = false;
            }
        }
    } catch (const Stop& stop) {
        out.keys.clear();
        out.origin.clear();
        if (stop.token < pasted_from) {
            out.refusal = {
                lexed.tokens.front().at,
                QStringLiteral("the display's expression cannot be read as usually written (at \"%1\"), "
                               "so the text's meaning after it cannot be kept; clear the display first, "
                               "or go on with the keys.")
                    .arg(tokens[std::size_t(stop.token)].text)};
        } else {
            const int at =
                stop.token < int(tokens.size()) ? tokens[std::size_t(stop.token)].at : int(pasted.size()) - 1;
            out.refusal = {at, stop.why};
        }
    }
    return out;
}

}  // namespace pasted
