#pragma once

#include <QString>
#include <vector>

#include "paste_tokens.h"

// The expression a pasted text and the display's end make together, read as ordinary arithmetic.
namespace pasted {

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

// Reads `tokens` by the grammar of ordinary arithmetic into `nodes`, the display's tokens in the
// display's own forms ("degree √ base", "5 ln "); returns the root. The text may end before an operand
// or a ")" (a hole, an open group: it is typed on). Throws Stop where it cannot be read.
int parse(const std::vector<Token>& tokens, std::vector<Node>& nodes);

}  // namespace pasted
