/*
 * Turns the text of an integer value into 32 signed bits, or into nothing when a character does
 * not fit. The sign is taken off first, then a hexadecimal prefix, and the rest must be digits to
 * its end, so a space on either side makes the text no integer.
 */
#include "IniInteger.h"

namespace zandor {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  bool hex = false;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    hex = true;
    text.remove_prefix(2);
  } else if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
    hex = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  uint64_t value = 0;
  if (hex) {
    int significant = 0;
    for (char c : text) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      if (value != 0 || d != 0) ++significant;
      // Leading zeros do not count: "$0000000001" is 1.
      if (significant > 8) return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(d);
    }
    // Eight hex digits are 32 bits, whatever the sign bit says.
    const auto bits = static_cast<uint32_t>(value);
    // Negating unsigned wraps instead of overflowing: "-$1" becomes FFFFFFFF, which is -1.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
  }

  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Tested at each digit, so 64 bits cannot overflow. 2147483648 passes here because
    // "-2147483648" is valid.
    if (value > 2147483648u) return std::nullopt;
  }
  if (negative) return static_cast<int32_t>(0 - static_cast<int64_t>(value));
  if (value > 2147483647u) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace zandor
