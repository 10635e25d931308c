#pragma once

// The match journal's folder "Журнал" beside Zandor.exe, as a past count
// reads it (PastCount.h). A day's file is read while the journal's writer may
// append to it.

#include <memory>
#include <string>
#include <vector>

#include "journal/PastCount.h"

namespace zandor {

// "Журнал" beside Zandor.exe, in the form that takes long paths.
std::wstring JournalFolderPath();

class JournalFolder final : public journal::DayFolder {
 public:
  JournalFolder();
  std::vector<std::string> Names() const override;
  std::unique_ptr<journal::ByteSource> Open(const journal::DayFile& day) const override;

 private:
  std::wstring path_;
};

}  // namespace zandor
