#include "journal/JournalWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandor::journal {
namespace {

// The ledger is a file anyone can edit or a power loss can cut: only whole
// entries naming one of the journal's own day files are taken, so the
// writer never appends anywhere else.
TEST(JournalLedger, OnlyWholeEntriesNamingADayFileAreTaken) {
  const std::string mark = "# 23:10:00\tПотеряны строки\tMK\t\tКрючок\t3\r\n";
  const std::vector<LedgerEntry> written = {{"2026-12-17.txt", mark}, {"2026-12-18.2.txt", mark}};
  const std::string text = LedgerText(written);
  const std::vector<LedgerEntry> read = LedgerEntries(text);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].file, "2026-12-18.2.txt");
  EXPECT_EQ(read[1].markLine, mark);

  for (const std::string& junk : {std::string("..\\..\\key.ini\t") + mark, "C:\\x.txt\t" + mark,
                                  std::string("2026-12-17.txt\t# 23:10:00\tПотеряны"), "\t" + mark,
                                  "2026-12-17.txt" + mark, "notes.txt\t" + mark}) {
    EXPECT_TRUE(LedgerEntries(junk).empty()) << junk;
    // A cut entry after a whole one leaves the whole one.
    EXPECT_EQ(LedgerEntries(LedgerText({written[0]}) + junk).size(), 1u) << junk;
  }
}

}  // namespace
}  // namespace zandor::journal
