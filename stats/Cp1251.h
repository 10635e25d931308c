#pragma once

// Text helpers for 8-bit strings in the Windows Cyrillic code page 1251.
// Every text the catch table sees is in this code page; the program converts
// at its edges (window texts, the console tool) and nowhere else.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zandor {

namespace cp1251 {

// Unicode code points of 0x80-0xBF; 0xC0-0xFF are А-я (U+0410-U+044F).
// 0x98 has no character; like Windows, we map it to U+0098.
inline constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char32_t ToUnicode(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

// The code page's byte for a code point, or -1 when it has none.
constexpr int FromUnicode(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  if (u >= 0x0410 && u <= 0x044F) return static_cast<int>(0xC0 + (u - 0x0410));
  for (int i = 0; i < 64; ++i) {
    if (kHigh[i] == u) return 0x80 + i;
  }
  return -1;
}

// A UTF-8 string literal converted to code page 1251 while compiling, so the
// sources stay readable and every compiler produces the same bytes.
template <std::size_t N>
struct Literal {
  char chars[N]{};
  std::size_t size = 0;

  consteval Literal(const char (&utf8)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i + 1 < N;) {
      const auto b0 = static_cast<unsigned char>(utf8[i]);
      char32_t u = b0;
      std::size_t len = 1;
      if (b0 >= 0xE0) {
        len = 3, u = b0 & 0x0F;
      } else if (b0 >= 0xC0) {
        len = 2, u = b0 & 0x1F;
      }
      for (std::size_t k = 1; k < len; ++k) {
        u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
      const int b = FromUnicode(u);
      if (b < 0) throw "character not in code page 1251";
      chars[size++] = static_cast<char>(b);
      i += len;
    }
  }
};

}  // namespace cp1251

template <cp1251::Literal L>
constexpr std::string_view operator""_cp() {
  return {L.chars, L.size};
}

// Lower-cases one character by the code page's own rules: Latin A-Z and every
// Cyrillic capital, including those in 0x80-0xBF (Ё, Ђ, Ї, Ґ, ...).
char LowerCp1251(char c) noexcept;

// True when `text`, lower-cased, contains `part`, lower-cased. The empty part
// is never found.
bool ContainsTextCI(std::string_view text, std::string_view part) noexcept;

// True when `text` contains `part` byte for byte. The empty part is never found.
bool ContainsText(std::string_view text, std::string_view part) noexcept;

// Removes the characters with codes 0 to 32 from both ends.
std::string_view Trim(std::string_view text) noexcept;

std::string Cp1251ToUtf8(std::string_view text);

// Characters the code page cannot hold become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp1251(std::string_view text);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view text) noexcept;

}  // namespace zandor
