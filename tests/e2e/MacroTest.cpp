// The click macros end to end: the input-hook library's notifications as it
// posts them, the points in key.ini, and the clicks that land in the game.

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tapline/HookMessages.h"
#include "tests/support/Input.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

constexpr wchar_t kTitle[] = L"Рыбалка — Озеро";

// A window as a failure names it: by its class.
std::string Named(HWND window) { return window ? ClassName(window) : "no window"; }

// A section of key.ini as Wine's profile functions write it from nothing.
std::string Section(const std::wstring& title, const std::vector<std::pair<std::string, int>>& values) {
  std::string text = "[" + Cp1251(ToUtf8(title)) + "]\r\n";
  for (const auto& [key, value] : values) text += key + "=" + std::to_string(value) + "\r\n";
  return text;
}

class MacroTest : public GameAndZandorTest {
 protected:
  void StartGame(const std::wstring& title = kTitle) { GameAndZandorTest::StartGame(title); }

  // The game and Zandor started, and the game brought to the front by the
  // player's click once Zandor's start is over on the X display too: Wine
  // gives a new window the X input focus when the window's thread handles its
  // mapping, which may come well after the window shows. Coming after the
  // click, it takes the X focus from the game, which then loses the front to
  // the desktop (where clicks on its title bar were seen not to bring it back)
  // or keeps it without the X focus.
  testing::AssertionResult StartWithTheGameInFront() {
    // A number pad key that an earlier case on this desktop left down would
    // pick a slot: xdotool lets a keypad key it held go as the arrow key of
    // its place when its NumLock presses fall that way.
    HeldKeys::LetGo({VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3});
    StartGame();
    StartZandor();
    HWND xFocus = nullptr;
    if (!WaitFor([&] { return (xFocus = XInputFocus()) == app().Main(); })) {
      return testing::AssertionFailure()
             << "Zandor's main window never had the X input focus, " << Named(xFocus) << " has it";
    }
    return GameToTheFront();
  }

  // A click on the game's title bar, and the game in front as it brings it
  // there: the foreground window, with the keyboard focus in its thread and
  // the X input focus, where xdotool's keys go. Wine moves the X focus after
  // the foreground, when the game's thread gets to it.
  testing::AssertionResult GameToTheFront() {
    const HWND window = game().Window();
    const RECT frame = PhysicalRect(window);
    StartXdotool(PointerTo({frame.left + 300, frame.top + 8}) + L" click 1");
    HWND front = nullptr;
    HWND focus = nullptr;
    HWND xFocus = nullptr;
    if (WaitFor([&] {
          front = GetForegroundWindow();
          focus = FocusIn(window);
          xFocus = XInputFocus();
          return front == window && focus == window && xFocus == window;
        })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the game is not in front: " << Named(front) << " is, the focus is in " << Named(focus)
           << ", the X input focus on " << Named(xFocus);
  }

  // Records the screen point (dx, dy) physical pixels off the click target's
  // top-left corner, as the library reports a position.
  void Record(int dx, int dy) {
    const RECT target = PhysicalRect(game().ClickTarget());
    Notify(tapline::kRecord, MAKELPARAM(target.left + dx, target.top + dy));
  }

  // Waits until key.ini holds exactly `want`.
  testing::AssertionResult IniHolds(const std::string& want) const {
    std::optional<std::string> now;
    if (WaitFor([&] { return (now = folder().ReadIni()) == want; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "key.ini holds " << testing::PrintToString(now);
  }

  // The game has had no middle button message, and none comes for a while:
  // one on its way has the time to land.
  testing::AssertionResult NoMiddleButtonReachedTheGame() const {
    std::string now;
    if (!WaitFor([&] { return (now = game().MiddleButtonText()) != "Средняя кнопка: 0"; }, 500ms)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the game counted \"" << now << "\"";
  }
};

struct RecordCase {
  const char* name;
  std::vector<WORD> held;
  int dx, dy;
  std::string stored;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

const RecordCase kRecordCases[] = {
    {"NoKeyHeld", {}, 60, 300, Section(kTitle, {{"X1", 60}, {"Y1", 300}})},
    {"NumPad1And2", {VK_NUMPAD1, VK_NUMPAD2}, 60, 300, Section(kTitle, {{"X2", 60}, {"Y2", 300}})},
    {"NumPad2And3", {VK_NUMPAD2, VK_NUMPAD3}, 60, 300, Section(kTitle, {{"X3", 60}, {"Y3", 300}})},
    {"AllThree", {VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3}, 7, 8, Section(kTitle, {{"X3", 7}, {"Y3", 8}})},
    // Left of and above the click target (over the game's feed).
    {"LeftOfAndAbove", {}, -5, -30, Section(kTitle, {{"X1", -5}, {"Y1", -30}})},
};

class RecordTest : public MacroTest, public testing::WithParamInterface<RecordCase> {};

// The keys are held over the game, as the player's hand holds them: they
// reach neither Zandor's queue nor the test's, so Zandor has to read them as
// the system holds them, not from its own thread's keyboard state.
TEST_P(RecordTest, StoresTheOffsetFromTheClickTargetInTheHeldSlot) {
  if (GetFileAttributesW(kXdotool) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no xdotool";
  const RecordCase& c = GetParam();
  ASSERT_TRUE(StartWithTheGameInFront());
  {
    HeldKeys keys(c.held);
    Record(c.dx, c.dy);
    EXPECT_TRUE(IniHolds(c.stored));
  }
}

INSTANTIATE_TEST_SUITE_P(Macro, RecordTest, testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroTest, RecordingASlotAgainReplacesItsPoint) {
  StartGame();
  StartZandor();
  Record(60, 300);
  ASSERT_TRUE(IniHolds(Section(kTitle, {{"X1", 60}, {"Y1", 300}})));
  Record(61, 2);
  EXPECT_TRUE(IniHolds(Section(kTitle, {{"X1", 61}, {"Y1", 2}})));
}

TEST_F(MacroTest, ReplayPostsTheStoredPointToTheClickTarget) {
  folder().WriteIni(Section(kTitle, {{"X1", 60}, {"Y1", 300}, {"X2", -5}, {"Y2", -7}}));
  StartGame();
  StartZandor();

  Notify(tapline::kReplay, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 60,300")) << "a down and an up at the point, wParam 0";
  Notify(tapline::kReplay, 2);
  EXPECT_TRUE(ClicksAre("Щелчки: 2 60,300 -5,-7")) << "negative offsets in 16 bits";
}

// Replays that have no point to click; the last, good one shows when the
// others were handled (notifications are handled in order).
TEST_F(MacroTest, ReplayWithoutAStoredPointClicksNothing) {
  const std::wstring other = L"Рыбалка — Река";
  folder().WriteIni(Section(other, {{"X3", 10}, {"Y3", 10}}) + Section(kTitle, {{"X1", 60}, {"Y1", 300}}));
  StartGame();
  StartZandor();

  for (LPARAM slot : {0, 4, -1, 65537}) Notify(tapline::kReplay, slot);  // no such slot
  Notify(tapline::kReplay, 2);                                           // nothing stored in it
  Notify(tapline::kReplay, 3);                                           // stored under another title only
  Notify(tapline::kReplay, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 60,300"));
}

TEST_F(MacroTest, WithoutTheGameNothingIsRecordedOrClicked) {
  const std::string stored = KeyIni(10, 10, 100, 100, "NewName");
  folder().WriteIni(stored);
  StartZandor();
  Notify(tapline::kRecord, MAKELPARAM(300, 300));
  Notify(tapline::kReplay, 1);
  app().Close();
  ASSERT_TRUE(app().WaitExit());
  EXPECT_EQ(folder().ReadIni(), stored) << "only the close wrote, its own values";
}

TEST_F(MacroTest, EachTitleKeepsItsOwnPoints) {
  const std::wstring river = L"Рыбалка — Река";
  StartGame();
  StartZandor();
  Record(60, 300);
  ASSERT_TRUE(IniHolds(Section(kTitle, {{"X1", 60}, {"Y1", 300}})));

  StartGame(river);
  Record(10, 20);
  ASSERT_TRUE(
      IniHolds(Section(kTitle, {{"X1", 60}, {"Y1", 300}}) + Section(river, {{"X1", 10}, {"Y1", 20}})));
  Notify(tapline::kReplay, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 10,20"));
}

TEST_F(MacroTest, LongTitleNamesItsSectionByTheFirst255Characters) {
  const std::wstring title(300, L'Щ');
  StartGame(title);
  StartZandor();
  Record(60, 300);
  EXPECT_TRUE(IniHolds(Section(title.substr(0, 255), {{"X1", 60}, {"Y1", 300}})));
}

TEST_F(MacroTest, RefusedWriteShowsTheErrorAndRecordingGoesOnAfterwards) {
  folder().WriteIni("");
  StartGame();
  StartZandor();
  {
    FileLock lock(folder().Ini());
    Record(60, 300);
    HWND box = app().process().WaitMessageBox();
    EXPECT_EQ(MessageText(box), "Unable to write to " + ToUtf8(folder().Ini()) + ".");
    EXPECT_EQ(lock.Read(), "");
    PressOk(box);
  }
  Record(61, 301);
  EXPECT_TRUE(IniHolds(Section(kTitle, {{"X1", 61}, {"Y1", 301}})));
}

// The player's own hands: a middle click over the game with number pad key 2
// held records slot 2, and F7 clicks it. xdotool gives real input on the X
// display, which Tapline.dll's hooks see as the hardware's. (That gestures
// over another program do nothing is the hook library's own test.)
TEST_F(MacroTest, GesturesRecordAndReplayThroughTheHookLibrary) {
  if (GetFileAttributesW(kXdotool) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no xdotool";
  ASSERT_TRUE(StartWithTheGameInFront());
  const RECT target = PhysicalRect(game().ClickTarget());
  {
    HeldKeys slot2({VK_NUMPAD2});
    StartXdotool(PointerTo({target.left + 60, target.top + 300}) + L" click 2");
    ASSERT_TRUE(IniHolds(Section(kTitle, {{"X2", 60}, {"Y2", 300}})));
  }
  ASSERT_TRUE(GameToTheFront());
  StartXdotool(L"key F7");
  EXPECT_TRUE(ClicksAre("Щелчки: 1 60,300"));
  EXPECT_TRUE(NoMiddleButtonReachedTheGame()) << "the middle click itself never reaches the game";
}

}  // namespace
}  // namespace zandor::e2e
