#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace amount::utf8 {

// Length in bytes of the character that starts with `lead` (1 for a stray continuation byte, so
// that malformed text still advances).
inline std::size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Whether the text is well-formed UTF-8 (no stray, missing or overlong-lead bytes).
inline bool IsValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = text[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead < 0xC2 || lead > 0xF4) return false;
    const std::size_t length = CharLength(lead);
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Appends a code point as UTF-8.
//   std::string s; Append(s, 0x20AC); s == "\u20AC"
inline void Append(std::string& out, char32_t code) {
  const auto byte = [](char32_t value) { return static_cast<char>(value); };
  if (code < 0x80) {
    out += byte(code);
  } else if (code < 0x800) {
    out += byte(0xC0 | (code >> 6));
    out += byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += byte(0xE0 | (code >> 12));
    out += byte(0x80 | ((code >> 6) & 0x3F));
    out += byte(0x80 | (code & 0x3F));
  } else {
    out += byte(0xF0 | (code >> 18));
    out += byte(0x80 | ((code >> 12) & 0x3F));
    out += byte(0x80 | ((code >> 6) & 0x3F));
    out += byte(0x80 | (code & 0x3F));
  }
}

inline std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text[i])) ++count;
  return count;
}

// How many UTF-16 code units the text takes, as browsers and Qt count positions: two for a
// character of four bytes, one for any other.
inline std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text[i]))
    units += CharLength(text[i]) == 4 ? 2 : 1;
  return units;
}

// The byte offset of a UTF-16 position in the text: the end of the character the position
// falls in or after, and the end of the text for a position beyond it.
//   OffsetOfUtf16("1\xC2\xA0234", 2) == 3    OffsetOfUtf16("\xF0\x9D\x9F\x99", 1) == 4
inline std::size_t OffsetOfUtf16(std::string_view text, std::size_t position) {
  std::size_t i = 0;
  for (std::size_t units = 0; i < text.size() && units < position; i += CharLength(text[i]))
    units += CharLength(text[i]) == 4 ? 2 : 1;
  return std::min(i, text.size());
}

// The text without any occurrence of `piece`; the text itself where `piece` is empty.
inline std::string Without(std::string_view text, std::string_view piece) {
  if (piece.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, piece.size()) == piece) {
      i += piece.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

}  // namespace amount::utf8
