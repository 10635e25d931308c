#pragma once

// Choosing a past count from the day files and reading it: which files are
// days, which days a count spans, which of a day's marks is offered first.
// The folder comes in as a DayFolder (JournalFiles.h: the one beside
// Zandor.exe). The dialog is table/uPastCount.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "JournalStream.h"
#include "JournalText.h"

namespace zandor::journal {

// The journal's folder as the reading sees it.
class DayFolder {
 public:
  virtual ~DayFolder() = default;
  // The names of the files in it (UTF-8), days or not.
  virtual std::vector<std::string> Names() const = 0;
  // A day's file to read from its start; throws std::runtime_error (UTF-8,
  // for the player) when it cannot be opened.
  virtual std::unique_ptr<ByteSource> Open(const DayFile& day) const = 0;
};

// The days among the names, newest first (of one day, the higher copy first).
std::vector<DayFile> DaysOf(const std::vector<std::string>& names);
// The folder's days, as DaysOf orders them.
std::vector<DayFile> DaysIn(const DayFolder& folder);
// As the day list shows it: "2026-12-17", "2026-12-17 (копия 2)" (UTF-8).
std::string DayTitle(const DayFile& day);
// The day after `days[at]` in the same copy's files, where the copy's count
// would go on past midnight: the next newer one of that copy.
std::optional<size_t> NextDayOf(const std::vector<DayFile>& days, size_t at);

// Whether a day's file goes on with the count of the day before: a count
// that ran on past midnight begins it with "Новый день". Reads the first
// line only.
bool ContinuesDayBefore(ByteSource& file);

// The mark offered first among a day's: the last that begins a count, else
// the first; 1 up, 0 when there is none.
int32_t MarkToOffer(const std::vector<Entry>& entries);

// A day's marks, numbered as the replay numbers them, without its catches.
// Nothing when stopped.
std::optional<std::vector<Entry>> ReadMarks(ByteSource& file, std::stop_token stop = {});
// The same of the folder's day; throws as DayFolder::Open.
std::optional<std::vector<Entry>> ReadMarks(const DayFolder& folder, const DayFile& day,
                                            std::stop_token stop = {});

// The count from mark `markNumber` (1 up) of `days[at]` to its end, in one
// pass: that day's file, then the same copy's next days while each goes on
// with the count. Nothing when the day has no such mark or when stopped.
std::optional<Replay> ReadCount(const DayFolder& folder, const std::vector<DayFile>& days, size_t at,
                                int32_t markNumber, std::stop_token stop = {});

}  // namespace zandor::journal
