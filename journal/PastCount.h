#pragma once

// Choosing a past count from the day files: which days a count spans and
// which of a day's marks is offered first. The dialog is table/uPastCount.

#include <cstdint>
#include <string_view>
#include <vector>

#include "JournalText.h"

namespace zandor::journal {

// Whether a day's file goes on with the count of the day before: a count
// that ran on past midnight begins it with "Новый день".
bool ContinuesDayBefore(std::string_view text);

// The mark offered first among a day's: the last that begins a count, else
// the first; 1 up, 0 when there is none.
int32_t MarkToOffer(const std::vector<Entry>& entries);

}  // namespace zandor::journal
