#pragma once

#include <cstddef>

// Numbers as the display writes them: the digit and point keys' characters one after another, as
// typed ("12", ".5", "12..5": a second point is the engine's to refuse), and a result's exponent
// ("1e-05", "2.5e+20"), written by format::result_text. The engine reads them at "=".
// Independent of the process locale, and of Qt: the text is an array of characters of any type
// (char, char16_t as QString::utf16() gives them).
namespace numeral {

constexpr bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// A character of a typed number: a digit or the decimal point, with the comma that the keyboard's
// decimal point key types.
constexpr bool is_typed_part(char32_t c) { return is_digit(c) || c == '.' || c == ','; }

constexpr bool is_sign(char32_t c) { return c == '+' || c == '-'; }

// How many of the `size` characters of `text`, from `at` on, a number takes; 0 when none starts there. A
// number is a run of typed parts; an "e" after its first character begins its exponent when a sign or a digit
// follows it, and the sign belongs to it. One exponent a number.
template <class Char>
std::size_t length(const Char* text, std::size_t size, std::size_t at) {
    const auto c = [text](std::size_t i) { return char32_t(text[i]); };
    std::size_t end = at;
    bool exponent = false;
    while (end < size) {
        if (is_typed_part(c(end))) {
            ++end;
        } else if (c(end) == 'e' && !exponent && end > at && end + 1 < size &&
                   (is_digit(c(end + 1)) || is_sign(c(end + 1)))) {
            exponent = true;
            end += is_sign(c(end + 1)) ? 2 : 1;
        } else {
            break;
        }
    }
    return end - at;
}

}  // namespace numeral
