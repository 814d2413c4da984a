#include "paste_grammar.h"

#include <array>
#include <utility>
#include <vector>

#include "entry.h"
#include "keypad.h"
#include "messages.h"
#include "paste.h"

namespace pasted {
namespace {

// The deepest nesting read: parentheses, functions, powers and prefix signs.
constexpr int kMaxDepth = 200;

// A sign is "-" or "+" before its operand; a function "ln" or "√" before it, or on the display the
// root's "degree √ base"; a postfix operator "!", or on the display "ln" after its operand.
enum class NodeKind { number, hole, group, sign, function, postfix, power, chain };

// A part of the expression: tokens [first, last]. A hole is the operand the text ends without.
struct Node {
    Node(NodeKind kind, int first, int last = -1, int op = -1, std::vector<int> kids = {},
         std::vector<int> ops = {})
        : kind(kind), first(first), last(last), op(op), kids(std::move(kids)), ops(std::move(ops)) {}
    NodeKind kind;
    int first;
    int last;
    int op;          // its own token: the number, sign, function, "!", "^", or a group's "("
    int close = -1;  // a group's ")"; -1 while it is open at the end of the text
    std::vector<int> kids;
    std::vector<int> ops;  // a chain's operators before each kid but the first; -1: "(" multiplies
    bool unfinished = false;
};

class Reader {
  public:
    Reader(const std::vector<Token>& tokens, std::vector<Node>& nodes) : t(tokens), nodes(nodes) {}

    int read() {
        const int root = sum();
        if (at < size())
            throw Stop{
                at, t[at].sym == Sym::close ? message::unmatched_close() : message::cannot_stand(t[at].text)};
        return root;
    }

  private:
    int size() const { return int(t.size()); }
    bool next_is(Sym sym) const { return at < size() && t[at].sym == sym; }
    const Node& node(int id) const { return nodes[std::size_t(id)]; }
    bool is(int id, Sym sym) const { return node(id).op >= 0 && t[node(id).op].sym == sym; }

    int add(Node n) {
        for (const int kid : n.kids) n.unfinished = n.unfinished || node(kid).unfinished;
        if (!n.kids.empty()) n.last = std::max(n.last, node(n.kids.back()).last);
        nodes.push_back(std::move(n));
        return int(nodes.size()) - 1;
    }
    int chain(std::vector<int> kids, std::vector<int> ops) {
        if (kids.size() == 1) return kids.front();
        return add(Node{NodeKind::chain, node(kids.front()).first, -1, -1, std::move(kids), std::move(ops)});
    }
    void deeper() {
        if (++depth > kMaxDepth) throw Stop{at, message::too_deep(kMaxDepth)};
    }

    // sum := product {("+" | "-") product}
    int sum() {
        std::vector<int> kids{product()}, ops{-1};
        while (next_is(Sym::plus) || next_is(Sym::minus)) {
            ops.push_back(at++);
            kids.push_back(product());
        }
        return chain(kids, ops);
    }

    // product := signed {("×" | "÷" | "%" | "mod") signed}
    // An operand followed by "(", a function or a constant multiplies it: "2(3+4)", "2π", "2ln5".
    int product() {
        std::vector<int> kids{signed_()}, ops{-1};
        while (at < size()) {
            const Token& next = t[at];
            if (next.sym == Sym::times || next.sym == Sym::divide || next.sym == Sym::remainder) {
                ops.push_back(at++);
            } else if ((next.sym == Sym::open && !next.fraction) || next.constant ||
                       (next.sym == Sym::ln && !next.on_display())) {
                ops.push_back(-1);
            } else {
                break;
            }
            kids.push_back(signed_());
        }
        return chain(kids, ops);
    }

    // signed := ("-" | "+") signed | power
    int signed_() {
        if (!next_is(Sym::minus) && !next_is(Sym::plus)) return power();
        deeper();
        const int op = at++;
        const int id = add(Node{NodeKind::sign, op, op, op, {signed_()}});
        --depth;
        return id;
    }

    // power := postfix ["^" signed]
    int power() {
        const int base = postfix();
        if (!next_is(Sym::power)) return base;
        deeper();
        const int op = at++;
        const int id = add(Node{NodeKind::power, node(base).first, op, op, {base, signed_()}});
        --depth;
        return id;
    }

    // postfix := primary {"!"}
    // The display writes two more forms after an operand: "5 ln" and the root's "degree √ base".
    int postfix() {
        int operand = primary();
        while (at < size()) {
            const Token& next = t[at];
            const int first = node(operand).first;
            if (next.sym == Sym::factorial || (next.sym == Sym::ln && next.on_display())) {
                if (next.sym == Sym::factorial && is(operand, Sym::factorial))
                    throw Stop{at, message::double_factorial()};
                operand = add(Node{NodeKind::postfix, first, at, at, {operand}});
                ++at;
            } else if (next.sym == Sym::root && next.on_display()) {
                const int op = at++;
                operand = add(Node{NodeKind::function, first, op, op, {operand, argument()}});
            } else {
                break;
            }
        }
        if (at >= size() || node(operand).kind == NodeKind::hole) return operand;
        // What may not follow an operand: a number, and a root, whose number before it is its degree here
        // and a factor as usually written.
        const Token& next = t[at];
        const QString before =
            node(operand).kind == NodeKind::number ? t[node(operand).op].text : QStringLiteral("(...)");
        if ((next.sym == Sym::number && !next.constant) || next.fraction)
            throw Stop{at, message::missing_operator(before)};
        if (next.sym == Sym::root) throw Stop{at, message::number_before_root(before)};
        return operand;
    }

    // primary := number | constant | "(" sum ")" | function
    int primary() {
        if (at >= size()) {
            Node hole{NodeKind::hole, size(), size() - 1};
            hole.unfinished = true;
            return add(hole);
        }
        const Token& token = t[at];
        if (token.sym == Sym::number) {
            const int op = at++;
            return add(Node{NodeKind::number, op, op, op});
        }
        if (token.sym == Sym::open) {
            deeper();
            const int op = at++;
            Node group{NodeKind::group, op, op, op, {sum()}};
            if (next_is(Sym::close)) {
                group.close = group.last = at++;
            } else if (at < size()) {
                throw Stop{at, message::cannot_stand(t[at].text)};
            } else {
                group.unfinished = true;
            }
            --depth;
            return add(group);
        }
        if (token.sym == Sym::ln || token.sym == Sym::root) return function();
        if (at > 0 && t[at - 1].sym != Sym::number && t[at - 1].sym != Sym::close &&
            t[at - 1].sym != Sym::factorial)
            throw Stop{at, message::no_operand_between(token.text, t[at - 1].text)};
        throw Stop{at, message::no_operand_before(token.text)};
    }

    // function := ("ln" | "√") ("(" sum ")" | power)
    // A "(" right after the name opens the whole argument, and what follows applies to the
    // function's value ("ln(3)^2" is (ln 3)^2); a bare argument takes its power and factorial
    // along ("ln5^2" is ln 25).
    int function() {
        deeper();
        const int op = at++;
        const int id = add(Node{NodeKind::function, op, op, op, {argument()}});
        --depth;
        return id;
    }
    int argument() {
        if (next_is(Sym::open) && !t[at].fraction) return primary();
        if (next_is(Sym::minus) || next_is(Sym::plus))
            throw Stop{at, message::sign_after_function(t[at - 1].text)};
        return power();
    }

    const std::vector<Token>& t;
    std::vector<Node>& nodes;
    int at = 0;
    int depth = 0;
};

// The keypad key that writes an operator's glyph.
const KeypadKey& key_for(Sym sym) {
    // Found once for every operator: the writer types one at every step.
    static const std::array<const KeypadKey*, std::size_t(Sym::close) + 1> keys = [] {
        std::array<const KeypadKey*, std::size_t(Sym::close) + 1> found{};
        for (std::size_t sym = std::size_t(Sym::plus); sym < found.size(); ++sym) {
            for (const KeypadKey& key : kKeypad)
                if (entry::writes_glyph(key.kind) && entry::symbol(key) == glyph(Sym(sym))) found[sym] = &key;
        }
        return found;
    }();
    return *keys[std::size_t(sym)];
}

// Writes the pasted part of the expression with the keys, in parentheses wherever this calculator
// would otherwise group it differently: an operand of a function that is not a number or a group,
// a minus after an operator or before "×", "÷" or "%", a factorial with anything after it.
class Writer {
  public:
    Writer(const std::vector<Token>& tokens, const std::vector<Node>& nodes, int pasted_from,
           const QString& text)
        : t(tokens), nodes(nodes), from(pasted_from), tail(text) {}

    QString text() const { return head + tail; }

    void write(int id, bool last, bool opening) {
        const Node& n = node(id);
        switch (n.kind) {
            case NodeKind::number:
                return number(n.op);
            case NodeKind::hole:
                return;
            case NodeKind::group:
                key(n.op);
                write(n.kids[0], true, true);
                return n.close >= 0 ? key(n.close) : void();
            case NodeKind::sign:
                if (t[n.op].sym == Sym::minus) return negate(id, n, last, opening);
                // "+3" is 3: the sign types nothing, unless the display holds it glued to a number.
                if (t[n.op].on_display() && !(t[n.op].glued && node(n.kids[0]).kind == NodeKind::number))
                    return wrap(id);
                return write(n.kids[0], last, opening);
            case NodeKind::function:
                // "ln" typed after an operator would replace it: after "(" or opening the display only.
                if (n.op >= from && t[n.op].sym == Sym::ln && !ends_open()) return wrap(id);
                key(n.op);
                return atom(n.kids.back(), last);
            case NodeKind::postfix:
                // Any operator after "!", or after a "ln" written after its operand, would replace it.
                if (!last) return wrap(id);
                tight(n.kids[0]);
                return key(n.op);
            case NodeKind::power:
                tight(n.kids[0]);
                key(n.op);
                return write(n.kids[1], last, false);
            case NodeKind::chain:
                return chain(n, last, opening);
        }
    }

  private:
    const Node& node(int id) const { return nodes[std::size_t(id)]; }

    // A minus subtracts from zero where it opens the display or a parenthesis; elsewhere it goes in
    // parentheses. It is glued to a number it writes.
    void negate(int id, const Node& n, bool last, bool opening) {
        if (!opening) return wrap(id);
        if (!t[n.op].on_display() && node(n.kids[0]).kind == NodeKind::number && head.isEmpty() &&
            entry::is_blank(tail)) {
            tail = QStringLiteral("-");  // "-5" opening the display, as a result shows it
        } else {
            key(n.op);
        }
        if (glued(n) || node(n.kids[0]).kind == NodeKind::group || node(n.kids[0]).kind == NodeKind::hole)
            return write(n.kids[0], last, false);
        return wrap(n.kids[0]);
    }

    // Operands apart by operators of one level; a "(" that multiplies gets its "×".
    void chain(const Node& n, bool last, bool opening) {
        for (std::size_t k = 0; k < n.kids.size(); ++k) {
            const int kid = n.kids[k];
            const bool final = k + 1 == n.kids.size() && last;
            if (k == 0) {
                // A free minus opening the chain subtracts from zero: before "×", "÷" or "%" it
                // must be the operand's own.
                const bool multiplied =
                    n.ops[1] < 0 || (t[n.ops[1]].sym != Sym::plus && t[n.ops[1]].sym != Sym::minus);
                int signed_kid = kid;  // "+-3": the plus types nothing, the minus is free
                while (node(signed_kid).kind == NodeKind::sign && t[node(signed_kid).op].sym == Sym::plus &&
                       node(signed_kid).op >= from)
                    signed_kid = node(signed_kid).kids[0];
                if (multiplied && is_minus(signed_kid) && !glued(node(signed_kid))) {
                    wrap(kid);
                } else {
                    write(kid, false, opening);
                }
                continue;
            }
            if (n.ops[k] >= 0) {
                key(n.ops[k]);
            } else {
                if (node(kid).first < from)
                    throw Stop{from, message::display_otherwise(displayed(node(kid).first))};
                put(Sym::times, node(kid).first);  // "2(3)" multiplies
            }
            write(kid, final, false);
        }
    }

    bool is_minus(int id) const {
        return node(id).kind == NodeKind::sign && t[node(id).op].sym == Sym::minus;
    }
    // A minus glued to its number: "-5" opening the display or a parenthesis.
    bool glued(const Node& n) const {
        return n.kind == NodeKind::sign && t[n.op].sym == Sym::minus &&
               node(n.kids[0]).kind == NodeKind::number && (!t[n.op].on_display() || t[n.op].glued);
    }

    // An operand of a function: a number or a group, else in parentheses.
    void atom(int id, bool last) {
        const NodeKind kind = node(id).kind;
        if (kind == NodeKind::number || kind == NodeKind::group || kind == NodeKind::hole)
            return write(id, last, false);
        wrap(id);
    }
    // A base of "^" or "!": the operators that bind as tightly as they do may stand unwrapped.
    void tight(int id) {
        const NodeKind kind = node(id).kind;
        if (kind == NodeKind::function) return write(id, false, false);
        atom(id, false);
    }

    void wrap(int id) {
        const Node& n = node(id);
        if (n.first < from || !t[n.first].continues.isEmpty())
            throw Stop{from, message::display_otherwise(displayed(n.first))};
        if (n.unfinished) throw Stop{n.op, message::unfinished_operand(t[n.op].text)};
        put(Sym::open, n.first);
        write(id, true, true);
        put(Sym::close, n.last);
    }

    QString displayed(int first) const {
        QString text;
        for (int i = first; i < from; ++i)
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + t[i].text;
        if (text.isEmpty()) text = t[std::size_t(first)].continues;
        return text.size() > 30 ? QChar(0x2026) + text.right(29) : text;
    }

    // The rules read and change only the end of the text: a long paste types onto its last part,
    // and what lies before moves to `head`, so that it takes time in proportion to its length.
    void keep_short() {
        constexpr int kTail = 64;
        if (tail.size() > 2 * kTail && !entry::is_blank(tail.right(kTail))) {
            head += tail.left(tail.size() - kTail);
            tail = tail.right(kTail);
        }
        if (head.size() + tail.size() > kMaxExpressionLength)
            throw Stop{from, message::expression_too_long(kMaxExpressionLength)};
    }

    void key(int index) {
        if (index >= from) put(t[index].sym, index);
    }
    // Types the key of `sym`, asking the rules first: they may put in a zero before a minus that
    // opens the display, glue a sign to "(" and put in the root's degree 2, and nothing else.
    void put(Sym sym, int origin) {
        keep_short();
        const KeypadKey& key = key_for(sym);
        const QString typed = entry::apply_key(tail, key, false);
        const QString glyph = entry::symbol(key);
        const bool spaced = entry::is_blank(tail) || tail.endsWith(' ');
        const QString plain = tail + (spaced ? QString() : QStringLiteral(" ")) +
                              (sym == Sym::root ? QStringLiteral("2 ") : QString()) + glyph + ' ';
        const bool sign =
            sym == Sym::minus && (entry::is_blank(tail) || entry::trimmed_end(tail).endsWith('('));
        if (typed != plain && !sign) {
            const KeypadKey* last = entry::last_glyph(entry::trimmed_end(tail));
            throw Stop{std::max(origin, from),
                       message::would_replace(glyph, last ? entry::symbol(*last) : QString())};
        }
        tail = typed;
    }
    // A number goes on the display as written, apart by a space from a glyph before it, glued to a
    // sign that waits for it and to the display's digits it continues.
    void number(int index) {
        if (index < from) return;
        keep_short();
        if (!entry::is_blank(tail) && !tail.endsWith(' ') && t[index].continues.isEmpty() && !sign_waits())
            tail += ' ';
        tail += t[index].text;
    }
    // True when the text is empty or ends with "(".
    bool ends_open() const {
        QString end = entry::trimmed_end(tail);
        if (end.isEmpty()) end = entry::trimmed_end(head);
        return end.isEmpty() || end.endsWith('(');
    }
    // True when the text ends with a sign that the number typed next is glued to: "-" opening the
    // display, or right after "(".
    bool sign_waits() const {
        if (!tail.endsWith('-') && !tail.endsWith('+')) return false;
        QString before = entry::trimmed_end(tail.left(tail.size() - 1));
        if (before.isEmpty()) before = entry::trimmed_end(head);
        return before.isEmpty() || before.endsWith('(');
    }

    const std::vector<Token>& t;
    const std::vector<Node>& nodes;
    const int from;  // the first pasted token
    QString head;
    QString tail;
};

}  // namespace

QString write_onto(const QString& text, const std::vector<Token>& tokens, int pasted_from) {
    std::vector<Node> nodes;
    int root = -1;
    try {
        root = Reader(tokens, nodes).read();
    } catch (const Stop& stop) {
        if (stop.token < pasted_from)
            throw Stop{pasted_from, message::display_unreadable(tokens[std::size_t(stop.token)].text)};
        throw;
    }
    Writer writer(tokens, nodes, pasted_from, text);
    writer.write(root, true, true);
    return writer.text();
}

}  // namespace pasted
