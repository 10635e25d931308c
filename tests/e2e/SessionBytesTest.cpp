// The bytes a whole session leaves behind: one scripted session of a player
// (a nickname typed, the statistics on, catches, modes and the fish box,
// "Очистить", "Вся таблица", windows moved, the statistics off and on, a
// click point recorded, the program closed) against the game, and then
// key.ini and every file of the Журнал folder, byte for byte, against the
// files in tests/e2e/golden/SessionBytes. It guards what players' files and
// other programs rely on through any rework of the code behind them.
//
// The golden files are this session's bytes from the build that made them.
// To make them again (after a change of those bytes that is meant), run the
// case with ZANDOR_E2E_WRITE_GOLDEN=1: it writes the files instead of
// comparing, and they go into the commit with the change:
//
//   env -u DISPLAY ZANDOR_E2E_WRITE_GOLDEN=1 ctest --preset windows -R e2e.SessionBytesTest
//
// ZANDOR_E2E_ZANDOR=<another Zandor.exe> compares another build's session.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/OverlayIds.h"
#include "table/WholeTableIds.h"
#include "tapline/HookMessages.h"
#include "tests/support/Input.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

constexpr wchar_t kTitle[] = L"Рыбалка — Озеро";
constexpr int kModeMB = 1;
constexpr int kModeKB = 2;

// The folder of the golden files, as Wine shows it.
std::wstring GoldenFolder() { return WindowsPath(FromUtf8(ZANDOR_E2E_GOLDEN_DIR)); }

bool WritingGolden() {
  const char* given = std::getenv("ZANDOR_E2E_WRITE_GOLDEN");
  return given && *given && std::string_view(given) != "0";
}

// The names of the files in a folder, sorted.
std::vector<std::wstring> FileNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A journal's text with each line's time as "hh:mm:ss". The journal's clock
// is set to begin at 2026-03-14 12:00:00 (the day file's name shows it was),
// but it runs on with the real clock, so the times depend on how fast the
// session went; and the lines of the clock's first second read 11:59:59 or
// 12:00:00 depending on the real clock's tick. Everything else is compared as
// written.
std::string WithoutTimes(std::string text) {
  for (size_t line = 0; line < text.size();) {
    size_t at = line;
    if (std::string_view(text).substr(at).starts_with(journal::kBom)) at += journal::kBom.size();
    if (text.compare(at, 2, "# ") == 0) at += 2;
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (digit(at) && digit(at + 1) && text[at + 2] == ':' && digit(at + 3) && digit(at + 4) &&
        text[at + 5] == ':' && digit(at + 6) && digit(at + 7)) {
      text.replace(at, 8, "hh:mm:ss");
    }
    const size_t end = text.find('\n', line);
    line = end == std::string::npos ? text.size() : end + 1;
  }
  return text;
}

class SessionBytesTest : public GameAndZandorTest {
 protected:
  std::wstring JournalFolder() const { return folder().App() + L"\\Журнал"; }

  // Zandor with the journal's clock beginning at `clock` ("YYYY-MM-DD
  // HH:MM:SS"): the only place the case tells the program its clock.
  void StartZandorWithJournalClock(const wchar_t* clock) { StartZandor(JournalClockFrom(clock)); }

  // The journal's lines so far, all its files in a row: marks and catches.
  std::pair<int, int> MarksAndCatches() const {
    int marks = 0;
    int catches = 0;
    for (const std::wstring& name : FileNames(JournalFolder())) {
      if (!name.ends_with(L".txt")) continue;
      const std::string text = ReadBytes(JournalFolder() + L"\\" + name).value_or("");
      for (size_t line = 0; line < text.size();) {
        const size_t end = text.find("\r\n", line);
        if (end == std::string::npos) break;  // a line being written
        const size_t bom = line == 0 && text.starts_with(journal::kBom) ? journal::kBom.size() : 0;
        const bool mark = text.compare(line + bom, 2, "# ") == 0;
        ++(mark ? marks : catches);
        line = end + 2;
      }
    }
    return {marks, catches};
  }

  // Waits until the journal holds `marks` more marks and `catches` more
  // catch lines than it did at the last step: each step's lines are written
  // before the next step, so the session's bytes do not depend on its pace.
  void Expect(int marks, int catches) {
    marks_ += marks;
    catches_ += catches;
    std::pair<int, int> now;
    if (!WaitFor([&] { return (now = MarksAndCatches()) == std::pair(marks_, catches_); })) {
      throw std::runtime_error("the journal holds " + std::to_string(now.first) + " marks and " +
                               std::to_string(now.second) + " catch lines, not " + std::to_string(marks_) +
                               " and " + std::to_string(catches_));
    }
  }

  // A line into the game's feed, journaled before the next step.
  void Push(const std::string& line) {
    if (!game().PushLine(line)) throw std::runtime_error("the game took no line");
    Expect(0, 1);
  }

  void SwitchStatistics(int marks) {
    Click(app().MainControl(ids::kStatsButton));
    Expect(marks, 0);
  }

 private:
  int marks_ = 0;
  int catches_ = 0;
};

// The files the session left, by their names in the golden folder: key.ini,
// and the journal's files as "Журнал/<name>" (the journal's text without its times).
std::map<std::wstring, std::string> Left(const AppFolder& folder, const std::wstring& journal) {
  std::map<std::wstring, std::string> files;
  if (const std::optional<std::string> ini = folder.ReadIni()) files[L"key.ini"] = *ini;
  for (const std::wstring& name : FileNames(journal)) {
    std::string bytes = ReadBytes(journal + L"\\" + name).value_or("");
    if (name.ends_with(L".txt")) bytes = WithoutTimes(std::move(bytes));
    files[L"Журнал\\" + name] = std::move(bytes);
  }
  return files;
}

std::map<std::wstring, std::string> Golden() {
  std::map<std::wstring, std::string> files;
  for (const std::wstring& name : FileNames(GoldenFolder())) {
    files[name] = ReadBytes(GoldenFolder() + L"\\" + name).value_or("");
  }
  for (const std::wstring& name : FileNames(GoldenFolder() + L"\\Журнал")) {
    files[L"Журнал\\" + name] = ReadBytes(GoldenFolder() + L"\\Журнал\\" + name).value_or("");
  }
  return files;
}

// Success, or the first line where a file differs from its golden file,
// both as they read (key.ini's code page 1251 shown as UTF-8, each line
// without its CR LF) and the first differing byte's offset.
testing::AssertionResult SameBytes(std::string_view left, std::string_view golden, bool cp1251) {
  if (left == golden) return testing::AssertionSuccess();
  size_t at = 0;
  size_t line = 0;
  size_t number = 1;
  for (; at < std::min(left.size(), golden.size()) && left[at] == golden[at]; ++at) {
    if (left[at] == '\n') line = at + 1, ++number;
  }
  const auto lineOf = [&](std::string_view text) {
    std::string_view rest = text.substr(std::min(line, text.size()));
    rest = rest.substr(0, rest.find('\n'));
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    return "\"" + (cp1251 ? ToUtf8(win::FromCp1251(rest)) : std::string(rest)) + "\"";
  };
  return testing::AssertionFailure() << "differs from the golden file at byte " << at << ", line " << number
                                     << ":\n  left:   " << lineOf(left) << "\n  golden: " << lineOf(golden);
}

void WriteGolden(const std::map<std::wstring, std::string>& files) {
  const std::wstring journal = GoldenFolder() + L"\\Журнал";
  for (size_t at = journal.find(L'\\', 3); at != std::wstring::npos; at = journal.find(L'\\', at + 1)) {
    CreateDirectoryW(journal.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(journal.c_str(), nullptr);
  for (const std::wstring& name : FileNames(GoldenFolder()))
    DeleteFileW((GoldenFolder() + L"\\" + name).c_str());
  for (const std::wstring& name : FileNames(GoldenFolder() + L"\\Журнал")) {
    DeleteFileW((GoldenFolder() + L"\\Журнал\\" + name).c_str());
  }
  for (const auto& [name, bytes] : files) WriteBytes(GoldenFolder() + L"\\" + name, bytes);
}

TEST_F(SessionBytesTest, LeavesTheSameKeyIniAndJournalAsTheGoldenFiles) {
  StartGame(kTitle);
  StartZandorWithJournalClock(L"2026-03-14 12:00:00");
  SetText(app().MainControl(ids::kNickBox), "Крючок");
  SwitchStatistics(2);  // "Запуск", "Статистика включена"

  Push("Леска поймал Карпа 2,5 кг");
  Push("Крючок поймал Окуня 410 грамм");
  Push("Крючок поймал Окуня 410 грамм");  // the same line again: another catch
  Push("Поплавок поймал Леща два кг");    // a weight that is no number
  Push("Поплавок: всем привет");
  Push("Блесна поймал Окуня 1,2 кг");

  // Each restart of the count journals its mark and the four lines in sight.
  SelectItem(app().OverlayControl(ids::kModeList), kModeMB);
  Expect(1, 4);
  SelectItem(app().OverlayControl(ids::kModeList), kModeKB);
  Expect(1, 4);
  SetText(app().OverlayControl(ids::kFishBox), "Окуня");
  Expect(1, 4);
  Push("Крючок поймал Окуня 700 грамм");
  Command(app().Overlay(), ids::kMenuClear);
  Expect(1, 4);

  Command(app().Overlay(), ids::kMenuWholeTable);
  HWND table = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] { return (table = app().process().Window(ids::kWholeTableClass)) && IsWindowVisible(table); }));
  MoveTo(table, 420, 130);
  ASSERT_TRUE(WaitFor([&] { return TopLeft(table) == std::pair(420L, 130L); }));
  MoveTo(app().Overlay(), 250, 60);
  ASSERT_TRUE(WaitFor([&] { return TopLeft(app().Overlay()) == std::pair(250L, 60L); }));

  SwitchStatistics(1);
  SwitchStatistics(1);
  Push("Леска поймал Окуня 520 грамм");

  // A click point recorded over the game, 60, 300 off its click target.
  // No number pad key left down by an earlier case picks another slot.
  HeldKeys::LetGo({VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3});
  const RECT target = PhysicalRect(game().ClickTarget());
  Notify(tapline::kRecord, MAKELPARAM(target.left + 60, target.top + 300));
  ASSERT_TRUE(WaitFor(
      [&] { return folder().ReadIni().value_or("").find("X1=60\r\nY1=300\r\n") != std::string::npos; }));

  app().Close();
  ASSERT_TRUE(app().WaitExit());

  const std::map<std::wstring, std::string> left = Left(folder(), JournalFolder());
  if (WritingGolden()) {
    WriteGolden(left);
    GTEST_SKIP() << "wrote the golden files to " << ToUtf8(GoldenFolder());
  }
  const std::map<std::wstring, std::string> golden = Golden();
  for (const auto& [name, bytes] : golden) {
    const auto found = left.find(name);
    if (found == left.end()) {
      ADD_FAILURE() << "the session left no " << ToUtf8(name);
    } else {
      EXPECT_TRUE(SameBytes(found->second, bytes, name == L"key.ini")) << ToUtf8(name);
    }
  }
  for (const auto& [name, bytes] : left) {
    EXPECT_TRUE(golden.contains(name)) << "the session left " << ToUtf8(name) << ", which has no golden file";
  }
}

}  // namespace
}  // namespace zandor::e2e
