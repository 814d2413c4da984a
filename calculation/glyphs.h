#pragma once

// Every non-ASCII character the window shows, spelled once, as UTF-8.
namespace glyph {

inline constexpr char times[] = "\u00D7";       // × multiplication
inline constexpr char divide[] = "\u00F7";      // ÷ division
inline constexpr char root[] = "\u221A";        // √ root, written "degree √ base"
inline constexpr char power_key[] = "x\u02B8";  // xʸ the power key; the display writes "^"
inline constexpr char bullet[] = "\u2022";      // • list bullet in the help texts
inline constexpr char sun[] = "\u2600";         // ☀ theme button in the dark appearance
inline constexpr char moon[] = "\U0001F319";    // 🌙 theme button in the light appearance

}  // namespace glyph
