/*
 * Converts text between code page 1251 and UTF-8, and offers trimming and searching on the 8-bit
 * form. Conversions go through Unicode code points by way of ToUnicode and FromUnicode, and so
 * does the lower-case table, which is built while compiling. Utf8ToCp1251 and IsValidUtf8 share
 * DecodeUtf8, so they agree on what is malformed.
 */
#include "Cp1251.h"

#include <array>
#include <cstdint>

namespace zandor {
namespace {

using cp1251::FromUnicode;
using cp1251::ToUnicode;

// Unicode lower case, restricted to what the code page holds.
constexpr char32_t LowerUnicode(char32_t u) {
  if (u >= 'A' && u <= 'Z') return u + 0x20;
  if (u >= 0x0400 && u <= 0x040F) return u + 0x50;  // Ѐ-Џ -> ѐ-џ
  if (u >= 0x0410 && u <= 0x042F) return u + 0x20;  // А-Я -> а-я
  if (u == 0x0490) return 0x0491;                   // Ґ -> ґ
  return u;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    // Goes to Unicode, lowers there and comes back: byte 0x80 is U+0402, lowered to U+0452, which
    // is byte 0x90. A result outside the code page would leave the byte unchanged.
    int lower = FromUnicode(LowerUnicode(ToUnicode(static_cast<unsigned char>(b))));
    t[b] = static_cast<unsigned char>(lower < 0 ? b : lower);
  }
  return t;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

// Three bytes are the longest form needed, as ToUnicode yields nothing above U+FFFF. U+0410
// becomes D0 90.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when malformed.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& u) noexcept {
  const auto b0 = static_cast<unsigned char>(text[i]);
  size_t len = 0;
  if (b0 < 0x80) {
    u = b0;
    return 1;
  }
  // C0 and C1 are left out because they could only start overlong forms. Callers must pass `i`
  // inside the text and ignore `u` when 0 is returned.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, u = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, u = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, u = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    u = (u << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are malformed.
  if ((len == 3 && u < 0x800) || (len == 4 && (u < 0x10000 || u > 0x10FFFF)) ||
      (u >= 0xD800 && u <= 0xDFFF)) {
    return 0;
  }
  return len;
}

}  // namespace

char LowerCp1251(char c) noexcept { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }

bool ContainsTextCI(std::string_view text, std::string_view part) noexcept {
  // The size check must precede the subtraction below, which would wrap around for a part longer
  // than the text.
  if (part.empty() || part.size() > text.size()) return false;
  const size_t last = text.size() - part.size();
  for (size_t i = 0; i <= last; ++i) {
    size_t k = 0;
    while (k < part.size() && LowerCp1251(text[i + k]) == LowerCp1251(part[k])) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

bool ContainsText(std::string_view text, std::string_view part) noexcept {
  // find() reports an empty part at position 0, hence the separate test.
  return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) noexcept {
  // Without the cast, Cyrillic bytes would count as blanks where char is signed.
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t u = 0;
    const size_t len = DecodeUtf8(text, i, u);
    if (len == 0) {
      out += '?';
      ++i;
      continue;
    }
    const int b = FromUnicode(u);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) noexcept {
  for (size_t i = 0; i < text.size();) {
    char32_t u = 0;
    const size_t len = DecodeUtf8(text, i, u);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace zandor
