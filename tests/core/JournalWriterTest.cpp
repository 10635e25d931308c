#include "journal/JournalWriter.h"

#include <gtest/gtest.h>

#include <map>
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

// One file in memory whose next write may stop halfway with an error, and
// whose cut-back the system may refuse.
class HalfWritingDisk : public Disk {
 public:
  std::string file;
  bool writeHalf = false;
  bool refuseCut = false;

  Claim ClaimCopy(int, uint32_t&) override { return Claim::kTaken; }
  uint32_t Open(const std::string&, int64_t& size) override {
    size = static_cast<int64_t>(file.size());
    return 0;
  }
  uint32_t Read(int64_t at, size_t size, std::string& bytes) override {
    bytes = file.substr(static_cast<size_t>(at), size);
    return 0;
  }
  uint32_t Write(int64_t at, std::string_view text, size_t& written) override {
    written = writeHalf ? text.size() / 2 : text.size();
    file.resize(static_cast<size_t>(at));
    file.append(text.substr(0, written));
    return writeHalf ? 29 : 0;
  }
  uint32_t Flush() override { return 0; }
  uint32_t Truncate(int64_t size) override {
    if (refuseCut) return 5;
    file.resize(static_cast<size_t>(size));
    return 0;
  }
  void Close() override {}
  uint32_t ReadLedger(int, std::string& text) override { return text.clear(), 0; }
  uint32_t WriteLedger(int, const std::string&) override { return 0; }
};

// A write that stopped halfway, whose cut-back the system refused, is cut
// before the text goes again, so no line stands twice; but only where the
// file still ends in what that write left: a line another program wrote
// there since is never cut away.
TEST(JournalAppend, AnOwedCutTakesBackOnlyWhatTheFailedWriteLeft) {
  const std::string text = "12:00:00\tA caught 1 kg\r\n12:00:01\tB caught 2 kg\r\n";
  for (const bool otherProgramWrote : {false, true}) {
    HalfWritingDisk disk;
    OwedCut owed;
    ASSERT_EQ(AppendWhole(disk, "2026-12-17.txt", "# 11:00:00\tЗапуск\tMK\t\tNick\r\n", owed), 0u);
    const std::string before = disk.file;
    disk.writeHalf = disk.refuseCut = true;
    EXPECT_NE(AppendWhole(disk, "2026-12-17.txt", text, owed), 0u);
    ASSERT_EQ(disk.file, before + text.substr(0, text.size() / 2)) << "half written, and left";
    disk.writeHalf = disk.refuseCut = false;
    const std::string other = "\r\nnotes of another program\r\n";
    if (otherProgramWrote) disk.file += other;
    const std::string tail = disk.file.substr(before.size());

    ASSERT_EQ(AppendWhole(disk, "2026-12-17.txt", text, owed), 0u);
    EXPECT_EQ(disk.file, otherProgramWrote ? before + tail + text : before + text) << otherProgramWrote;
  }
}

}  // namespace
}  // namespace zandor::journal
