#include "paste.h"

#include <vector>

#include "entry.h"
#include "keypad.h"
#include "messages.h"
#include "numeral.h"
#include "paste_grammar.h"
#include "paste_lexer.h"

namespace pasted {
namespace {

Typed refused(const QString& text, bool finished_result, const QString& why) {
    return Typed{text, finished_result, why, false};
}

// The key whose glyph stands at `at` in `text` ("×", "ln"); null when none does.
const KeypadKey* glyph_key(const QString& text, int at) {
    for (const KeypadKey& key : kKeypad) {
        if (entry::writes_glyph(key.kind) && QStringView(text).mid(at).startsWith(entry::symbol(key)))
            return &key;
    }
    return nullptr;
}

// This window's own copy, typed onto an expression through the keys as it was written, refused
// where a key would replace the operator before it.
Typed type_as_written(const QString& text, const QString& pasted, bool finished_result) {
    QString t = text;
    bool finished = finished_result;
    for (int at = 0; at < pasted.size();) {
        if (pasted.at(at).isSpace()) {
            ++at;
            continue;
        }
        const int length =
            int(numeral::typed_length(pasted.utf16(), std::size_t(pasted.size()), std::size_t(at)));
        if (length > 0) {
            t = (finished ? QString() : t) + pasted.mid(at, length);
        } else if (const KeypadKey* key = glyph_key(pasted, at)) {
            const QString kept =
                finished && !entry::keeps_result(key->kind) ? QString() : entry::trimmed_end(t);
            const QString typed = entry::apply_key(t, *key, finished);
            if (!typed.startsWith(kept)) {
                const KeypadKey* last = entry::last_glyph(kept);
                return refused(text, finished_result,
                               message::at_character(
                                   at + 1, message::would_replace(entry::symbol(*key),
                                                                  last ? entry::symbol(*last) : QString())));
            }
            t = typed;
        } else {
            return refused(text, finished_result,
                           message::at_character(at + 1, message::no_key(character_name(pasted, at))));
        }
        finished = false;
        at += length > 0 ? length : int(entry::symbol(*glyph_key(pasted, at)).size());
    }
    if (t.size() > kMaxExpressionLength)
        return refused(text, finished_result, message::expression_too_long(kMaxExpressionLength));
    return Typed{t, finished, QString(), false};
}

// Where the display is read from: after the "(" that the text's first unclosed ")" would leave
// open, or from its start. What lies before that "(" cannot change the text's meaning.
int reading_start(const QString& display, const std::vector<Token>& pasted) {
    int unmatched = 0;
    int depth = 0;
    for (const Token& token : pasted) {
        if (token.sym == Sym::open) ++depth;
        if (token.sym == Sym::close && --depth < 0) {
            depth = 0;
            ++unmatched;
        }
    }
    std::vector<int> open;
    for (int i = 0; i < display.size(); ++i) {
        if (display.at(i) == '(') open.push_back(i);
        if (display.at(i) == ')' && !open.empty()) open.pop_back();
    }
    return unmatched < int(open.size()) ? open[open.size() - 1 - std::size_t(unmatched)] + 1 : 0;
}

}  // namespace

Typed type_onto(const QString& text, const QString& pasted, bool finished_result, bool own_copy) {
    if (pasted.size() > kMaxLength) return refused(text, finished_result, message::too_long(kMaxLength));
    if (own_copy) return type_as_written(text, pasted, finished_result);

    // Digits pasted right after the display's number go on with it, as typed digits do.
    QString number_before;
    if (!finished_result && !text.isEmpty() && !text.back().isSpace()) {
        // Tokens never hold a space: the last one starts after the last space.
        const std::vector<Token> shown = lex_display(text, int(text.lastIndexOf(' ')) + 1);
        if (!shown.empty() && shown.back().sym == Sym::number) number_before = shown.back().text;
    }
    const Lexed lexed = lex_pasted(pasted, number_before);
    if (lexed.refusal.at >= 0)
        return refused(text, finished_result, message::at_character(lexed.refusal.at + 1, lexed.refusal.why));
    Typed out{text, finished_result, QString(), lexed.evaluate};
    if (lexed.tokens.empty()) return out;

    // A result goes on under an operator, as one number with its sign; anything else replaces it.
    const Sym first = lexed.tokens.front().sym;
    const bool continued = first == Sym::plus || first == Sym::minus || first == Sym::times ||
                           first == Sym::divide || first == Sym::remainder || first == Sym::power;
    const QString before = finished_result && !continued ? QString() : text;
    std::vector<Token> tokens;
    if (finished_result && continued) {
        tokens.push_back(Token{Sym::number, text});
    } else {
        tokens = lex_display(before, reading_start(before, lexed.tokens));
    }
    if (!lexed.tokens.front().continues.isEmpty() && !tokens.empty()) tokens.pop_back();
    const int pasted_from = int(tokens.size());
    tokens.insert(tokens.end(), lexed.tokens.begin(), lexed.tokens.end());
    try {
        out.text = write_onto(before, tokens, pasted_from);
    } catch (const Stop& stop) {
        const int at =
            stop.token < int(tokens.size()) ? tokens[std::size_t(stop.token)].at : int(pasted.size()) - 1;
        return refused(text, finished_result,
                       message::at_character((at < 0 ? lexed.tokens.front().at : at) + 1, stop.why));
    }
    if (out.text.size() > kMaxExpressionLength)
        return refused(text, finished_result, message::expression_too_long(kMaxExpressionLength));
    out.finished_result = false;
    return out;
}

bool is_display_form(const QString& text) {
    // Tokens apart by single spaces; a glyph ends with one space unless "DEL" took it, and a number
    // typed then is glued to it ("5 ×3", "(6", "( -5"); numbers as typed or as results show them.
    if (text.size() > kMaxExpressionLength || text.startsWith(' ') || text.contains(QLatin1String("  ")) ||
        text.contains(','))
        return false;
    const auto number_at = [&text](int at) {
        return int(numeral::typed_length(text.utf16(), std::size_t(text.size()), std::size_t(at)));
    };
    const auto is_sign = [&text](int at) {
        return at < text.size() && numeral::is_sign(text.at(at).unicode());
    };
    for (int at = 0; at < text.size();) {
        if (const KeypadKey* key = glyph_key(text, at)) {
            at += int(entry::symbol(*key).size());
            const int sign = is_sign(at) ? 1 : 0;
            at += sign + number_at(at + sign);
        } else {
            const int sign = is_sign(at) ? 1 : 0;
            const int number = number_at(at + sign);
            if (number == 0) return false;
            at += sign + number;
        }
        if (at < text.size() && text.at(at++) != ' ') return false;
    }
    return true;
}

}  // namespace pasted
