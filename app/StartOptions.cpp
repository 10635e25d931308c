/*
 * Turns the command line into StartOptions: each argument is matched by prefix, and the rest of it
 * is parsed strictly, so a malformed value yields nullopt and leaves the option as it was.
 */
#include "StartOptions.h"

#include <string_view>

namespace zandor {
namespace {

constexpr std::wstring_view kJournalClock = L"--journal-clock=";
constexpr std::wstring_view kJournalDiskMs = L"--journal-disk-ms=";

// The number of `width` digits at `at`, or -1.
int Digits(std::wstring_view text, size_t at, size_t width) {
  // There is no bounds check here: callers make sure that at + width stays within the text. "200"
  // builds up as 2, 20, 200.
  int value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return -1;
    value = value * 10 + (text[i] - L'0');
  }
  return value;
}

// "YYYY-MM-DD HH:MM:SS" (by hand: sscanf would bring the C runtime's scanf,
// some 17 KB, into the program).
std::optional<journal::Stamp> StampOf(std::wstring_view text) {
  // The length is tested first, which keeps every fixed index here and in the Digits calls below
  // inside the text.
  if (text.size() != 19 || text[4] != L'-' || text[7] != L'-' || text[10] != L' ' || text[13] != L':' ||
      text[16] != L':') {
    return std::nullopt;
  }
  const journal::Stamp stamp{Digits(text, 0, 4),
                             Digits(text, 5, 2),
                             Digits(text, 8, 2),
                             {Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)}};
  // A field with a non-digit arrives as -1, so the lower bounds reject it too.
  if (stamp.year < 0 || stamp.month < 1 || stamp.month > 12 || stamp.day < 1 || stamp.day > 31 ||
      stamp.time.hour < 0 || stamp.time.hour > 23 || stamp.time.minute < 0 || stamp.time.minute > 59 ||
      stamp.time.second < 0 || stamp.time.second > 59) {
    return std::nullopt;
  }
  return stamp;
}

std::optional<uint32_t> MillisecondsOf(std::wstring_view text) {
  // Nine digits give at most 999999999, which fits an int, so Digits cannot overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  const int value = Digits(text, 0, text.size());
  if (value < 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

StartOptions StartOptionsOf(int argc, const wchar_t* const* argv) {
  StartOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg = argv[i];
    if (arg.starts_with(kJournalClock)) {
      // When an option is repeated, the last value that parses wins.
      if (const auto clock = StampOf(arg.substr(kJournalClock.size()))) options.journalClock = clock;
    } else if (arg.starts_with(kJournalDiskMs)) {
      if (const auto delay = MillisecondsOf(arg.substr(kJournalDiskMs.size())))
        options.journalDiskMs = *delay;
    }
  }
  return options;
}

}  // namespace zandor
