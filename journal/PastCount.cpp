#include "PastCount.h"

namespace zandor::journal {

bool ContinuesDayBefore(std::string_view text) {
  const ParsedJournal day = ParseJournal(text);
  return !day.entries.empty() && day.entries[0].mark && day.entries[0].mark->kind == MarkKind::kNewDay;
}

int32_t MarkToOffer(const std::vector<Entry>& entries) {
  int32_t number = 0, offered = 0;
  for (const Entry& entry : entries) {
    if (!entry.mark) continue;
    ++number;
    if (offered == 0 || BeginsCount(entry.mark->kind)) offered = number;
  }
  return offered;
}

}  // namespace zandor::journal
