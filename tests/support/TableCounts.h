#pragma once

// "Вся таблица" read by the tests: each player's catches, or its rows as
// zandor-stats prints them.

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace zandor::e2e {

using Counts = std::map<std::string, int>;

inline std::string PrintCounts(const Counts& counts) {
  std::string out;
  for (const auto& [player, n] : counts) out += player + " " + std::to_string(n) + ", ";
  return out.empty() ? "nobody" : out;
}

// Each player's catches as the whole table's list shows them.
inline Counts CountsShown(HWND list) {
  Counts counts;
  for (const std::vector<std::string>& row : ListRows(list)) {
    if (row.size() >= 3) counts[row[1]] = std::stoi(row[2]);
  }
  return counts;
}

// Waits until the list shows `want`.
inline testing::AssertionResult ListShows(HWND list, const Counts& want) {
  Counts now;
  if (WaitFor([&] { return (now = CountsShown(list)) == want; })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the table shows " << PrintCounts(now) << "\nexpected        "
                                     << PrintCounts(want);
}

// The list's rows as zandor-stats --all prints them: tab-separated, one a line.
inline std::string RowsText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\n";
  }
  return text;
}

}  // namespace zandor::e2e
