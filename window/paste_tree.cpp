/*
 * A recursive descent with one method per level of binding: expression() for sums, then term(),
 * unary(), power(), postfix() and primary(), which re-enters expression() for a parenthesis. Every
 * level reads from the shared position `at`, moves it past the tokens it takes and returns the
 * index of its node in `nodes`. Kids are added before their parent, so spans and the unfinished
 * mark are built from the bottom up. Text that cannot be read leaves through a thrown Stop holding
 * a token index, while text that merely ends too early yields a tree marked unfinished.
 */
#include "paste_tree.h"

namespace pasted {
namespace {

// The deepest nesting read: parentheses, powers and prefix operators.
constexpr int kMaxDepth = 200;

// Good for one parse: `at` is never rewound, and a Stop leaves `depth` raised.
class Parser {
  public:
    Parser(const std::vector<Token>& tokens, std::vector<Node>& nodes) : t(tokens), nodes(nodes) {}

    int parse() {
        const int root = expression();
        // No level takes a ")" that its own group did not open, so "2)" gets here with `at` on the
        // ")".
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

    // An unfinished kid marks its parent, so the hole in "2*(3+" marks the inner sum, the group,
    // the product and thus the root. The push may move the vector's storage: keep indices across
    // this call, not references.
    int add(Node node) {
        for (int kid : node.kids) node.unfinished = node.unfinished || nodes[std::size_t(kid)].unfinished;
        nodes.push_back(std::move(node));
        return int(nodes.size()) - 1;
    }
    int last_of(int id) const { return nodes[std::size_t(id)].last; }

    // A lone operand is returned as it is, so a chain has at least two kids. ops[i] is the token
    // before kids[i]: "8/2*4" gives the kids 8, 2, 4 and the ops -1, 1, 3.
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
                // The "(" is left in place for primary() to read as a group, so "2(3)" becomes a
                // chain of 2 and (3).
                ops.push_back(-1);
            } else {
                break;
            }
            kids.push_back(unary());
        }
        return chain(first, kids, ops);
    }

    // Nested parentheses, exponents and prefix operators all recurse through here, so counting
    // here alone bounds the call stack. Operands side by side do not add up, as each call gives
    // its level back.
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
            // The operand takes in a power but no product: "-2^2" negates 2^2, and "ln 2*3" is (ln
            // 2)*3.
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
        // Reading the exponent with unary() allows a sign, as in "2^-3", and groups to the right:
        // "2^3^2" is 2^(3^2).
        node.kids = {base, unary()};
        node.last = last_of(node.kids[1]);
        return add(node);
    }

    // Postfix forms bind tighter than a power, so "2^3!" raises 2 to 3!. The loop stacks them,
    // each new node taking the previous one as its kid.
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
        // The loop has used up the display's own "ln" and "√", so one still standing here comes
        // from the pasted text.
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
            // The span is empty, with `last` one before `first`: after the two tokens of "5+" it
            // is [2, 1]. A parent that copies `last` thus still ends on the last real token.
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
                // With no ")" the group ends where its content does, and `close` stays -1.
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

}  // namespace

// Nodes are appended to what `nodes` already holds, and those added before a Stop stay there.
int parse(const std::vector<Token>& tokens, std::vector<Node>& nodes) {
    return Parser(tokens, nodes).parse();
}

}  // namespace pasted
