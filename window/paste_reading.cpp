#include "paste_reading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "mathlib.h"
#include "number.h"

namespace pasted {
namespace {

enum class NodeKind { number, hole, group, negate, plus, ln, root, factorial, ln_after, power, chain };

// A part of the expression: tokens [first, last]. A hole is the operand the text ends without.
struct Node {
    Node(NodeKind kind, int first, int last = -1) : kind(kind), first(first), last(last) {}
    NodeKind kind;
    int first;
    int last;
    int op = -1;     // its own token: the number, sign, "ln", "√", "!", "^", or a group's "("
    int close = -1;  // a group's ")"; -1 while it is open at the end of the text
    std::vector<int> kids;
    std::vector<int> ops;  // a chain's operators, before each kid but the first; -1 for a "(" that multiplies
    bool unfinished = false;
};

// Why the text cannot be read or kept, at a token.
struct Stop {
    int token;
    QString why;
};

// The deepest nesting read: parentheses, powers and prefix operators.
constexpr int kMaxDepth = 200;

class Parser {
  public:
    Parser(const std::vector<Token>& tokens, std::vector<Node>& nodes) : t(tokens), nodes(nodes) {}

    int parse() {
        const int root = expression();
        if (at < size()) {
            throw Stop{at, t[at].kind == TokenKind::close
                               ? QStringLiteral("\")\" has no \"(\" to close.")
                               : QStringLiteral("\"%1\" cannot stand here.").arg(t[at].text)};
        }
        return root;
    }

  private:
    int size() const { return int(t.size()); }
    bool next_is(TokenKind kind) const { return at < size() && t[at].kind == kind; }

    int add(Node node) {
        for (int kid : node.kids) node.unfinished = node.unfinished || nodes[std::size_t(kid)].unfinished;
        nodes.push_back(std::move(node));
        return int(nodes.size()) - 1;
    }
    int last_of(int id) const { return nodes[std::size_t(id)].last; }

    int chain(int first, std::vector<int> kids, std::vector<int> ops) {
        if (kids.size() == 1) return first;
        Node node{NodeKind::chain, nodes[std::size_t(first)].first, last_of(kids.back())};
        node.kids = std::move(kids);
        node.ops = std::move(ops);
        return add(node);
    }

    int expression() {
        const int first = term();
        std::vector<int> kids{first}, ops{-1};
        while (next_is(TokenKind::plus) || next_is(TokenKind::minus)) {
            ops.push_back(at++);
            kids.push_back(term());
        }
        return chain(first, kids, ops);
    }

    int term() {
        const int first = unary();
        std::vector<int> kids{first}, ops{-1};
        while (true) {
            if (next_is(TokenKind::times) || next_is(TokenKind::divide) || next_is(TokenKind::remainder)) {
                ops.push_back(at++);
            } else if (next_is(TokenKind::open) && !t[at].fraction) {
                ops.push_back(-1);
            } else {
                break;
            }
            kids.push_back(unary());
        }
        return chain(first, kids, ops);
    }

    int unary() {
        if (++depth > kMaxDepth) {
            throw Stop{at, QStringLiteral("the text nests parentheses, powers and prefix operators more than "
                                          "%1 deep.")
                               .arg(kMaxDepth)};
        }
        int result;
        if (next_is(TokenKind::minus) || next_is(TokenKind::plus) || next_is(TokenKind::ln) ||
            next_is(TokenKind::root)) {
            const int op = at++;
            const TokenKind kind = t[op].kind;
            Node node{kind == TokenKind::minus  ? NodeKind::negate
                      : kind == TokenKind::plus ? NodeKind::plus
                      : kind == TokenKind::ln   ? NodeKind::ln
                                                : NodeKind::root,
                      op};
            node.op = op;
            node.kids = {unary()};
            node.last = last_of(node.kids[0]);
            result = add(node);
        } else {
            result = power();
        }
        --depth;
        return result;
    }

    int power() {
        const int base = postfix();
        if (!next_is(TokenKind::power)) return base;
        Node node{NodeKind::power, nodes[std::size_t(base)].first};
        node.op = at++;
        node.kids = {base, unary()};
        node.last = last_of(node.kids[1]);
        return add(node);
    }

    int postfix() {
        int operand = primary();
        while (at < size()) {
            const Token& token = t[at];
            if (token.kind == TokenKind::factorial || (token.on_display && token.kind == TokenKind::ln)) {
                Node node{token.kind == TokenKind::factorial ? NodeKind::factorial : NodeKind::ln_after,
                          nodes[std::size_t(operand)].first, at};
                node.op = at++;
                node.kids = {operand};
                operand = add(node);
            } else if (token.on_display && token.kind == TokenKind::root) {
                // The display's "degree √ base".
                Node node{NodeKind::root, nodes[std::size_t(operand)].first};
                node.op = at++;
                node.kids = {operand, unary()};
                node.last = last_of(node.kids[1]);
                operand = add(node);
            } else {
                break;
            }
        }
        if (at < size() && nodes[std::size_t(operand)].kind != NodeKind::hole) after_operand(operand);
        return operand;
    }

    // What a text may not write right after an operand.
    void after_operand(int operand) const {
        const Token& token = t[at];
        const Node& n = nodes[std::size_t(operand)];
        const QString before = n.kind == NodeKind::number ? t[n.op].text : QStringLiteral("(...)");
        if (token.kind == TokenKind::number || token.fraction) {
            throw Stop{
                at,
                QStringLiteral("an operator is missing between \"%1\" and the number after it.").arg(before)};
        }
        if (token.kind == TokenKind::root) {
            throw Stop{at,
                       QStringLiteral("\"%1\u221A\" has two readings: this calculator takes %1 as the root's "
                                      "degree (%1\u221A8 is the %1th root of 8), usual writing as a factor "
                                      "(%1\u00D7\u221A8); write %1*\u221A for the product.")
                           .arg(before)};
        }
        if (token.kind == TokenKind::ln) {
            throw Stop{at,
                       QStringLiteral("\"ln\" right after \"%1\" has two readings: this calculator takes it "
                                      "as ln %1, usual writing as a product; write ln(%1), or %1*ln(...) for "
                                      "the product.")
                           .arg(before)};
        }
    }

    int primary() {
        if (at >= size()) {
            Node hole{NodeKind::hole, size(), size() - 1};
            hole.unfinished = true;
            return add(hole);
        }
        const Token& token = t[at];
        if (token.kind == TokenKind::number) {
            Node node{NodeKind::number, at, at};
            node.op = at++;
            return add(node);
        }
        if (token.kind == TokenKind::open) {
            Node node{NodeKind::group, at};
            node.op = at++;
            node.kids = {expression()};
            if (next_is(TokenKind::close)) {
                node.close = at++;
                node.last = node.close;
            } else {
                node.last = last_of(node.kids[0]);
                node.unfinished = at >= size();
                if (!node.unfinished)
                    throw Stop{at, QStringLiteral("\"%1\" cannot stand here.").arg(t[at].text)};
            }
            return add(node);
        }
        if (at > 0 && t[at - 1].kind != TokenKind::open && t[at - 1].kind != TokenKind::number &&
            t[at - 1].kind != TokenKind::close && t[at - 1].kind != TokenKind::factorial) {
            throw Stop{at, QStringLiteral("\"%1\" follows \"%2\" with no operand between them.")
                               .arg(token.text, t[at - 1].text)};
        }
        throw Stop{at, QStringLiteral("\"%1\" has no operand before it.").arg(token.text)};
    }

    const std::vector<Token>& t;
    std::vector<Node>& nodes;
    int at = 0;
    int depth = 0;
};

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
        if (n.first < from) {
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
            return infixtopost::number_value(t[n.op].text.toStdString());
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

    std::vector<Token> tokens = lex_display(before, from);
    const int pasted_from = int(tokens.size());
    tokens.insert(tokens.end(), lexed.tokens.begin(), lexed.tokens.end());
    std::vector<Node> nodes;
    try {
        const int root = Parser(tokens, nodes).parse();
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
