#pragma once

// How the settings file's integer values are read.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zandor {

// Decimal digits with an optional sign, or hexadecimal digits (either case)
// behind "$", "x", "X", "0x" or "0X", which may follow the sign. A decimal
// value must fit in 32 signed bits; a hexadecimal one may have up to eight
// significant digits, above 7FFFFFFF standing for the negative number with
// the same bits. Anything else is no integer.
std::optional<int32_t> ParseIniInteger(std::string_view text);

inline int32_t IniIntegerOr(std::string_view text, int32_t fallback) {
  return ParseIniInteger(text).value_or(fallback);
}

}  // namespace zandor
