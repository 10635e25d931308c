#pragma once

// The match journal a case's program wrote, read by the tests: its day
// files in the order of their names (a run may pass midnight), each without
// its byte order mark, parsed as one. For tests that link zandor_journal.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "journal/JournalText.h"
#include "tests/support/Harness.h"

namespace zandor::e2e {

inline journal::ParsedJournal ReadJournal(const AppFolder& folder) {
  const std::wstring days = folder.App() + L"\\Журнал";
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((days + L"\\*.txt").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::wstring& name : names) {
    const std::string day = ReadBytes(days + L"\\" + name).value_or("");
    text += day.starts_with(journal::kBom) ? day.substr(journal::kBom.size()) : day;
  }
  return journal::ParseJournal(text);
}

}  // namespace zandor::e2e
