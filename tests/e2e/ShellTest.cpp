// The application shell as the user meets it: start-up, the main window,
// key.ini, the close and its failure, a second copy.

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"
#include "tests/support/Input.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

using ShellTest = ZandorTest;

TEST_F(ShellTest, FirstStartUsesDefaultsAndFirstCloseCreatesKeyIni) {
  Zandor app(folder());
  EXPECT_EQ(TopLeft(app.Main()), std::pair(100L, 100L));
  EXPECT_EQ(Text(app.MainControl(ids::kNickBox)), "NewName");
  EXPECT_EQ(TopLeft(app.Overlay()), std::pair(10L, 10L));
  EXPECT_FALSE(IsWindowVisible(app.Overlay()));
  EXPECT_EQ(folder().ReadIni(), std::nullopt) << "nothing is written at start";

  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(),
            "[WinPos]\r\nX=10\r\nY=10\r\n"
            "[WinPosMain]\r\nX=100\r\nY=100\r\n"
            "[Nick]\r\n1=NewName\r\n");
  EXPECT_EQ(ReadBytes(folder().Root() + L"\\key.ini"), std::nullopt)
      << "key.ini belongs beside the executable, not in the current folder";
}

TEST_F(ShellTest, WindowsAreLaidOutAsDesigned) {
  Zandor app(folder());

  HWND main = app.Main();
  EXPECT_EQ(Text(main), "Zandor");
  EXPECT_EQ(ClientSize(main).cx, 154);
  EXPECT_EQ(ClientSize(main).cy, 90);
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  const LONG_PTR mainStyle = Style(main);
  EXPECT_TRUE(mainStyle & WS_CAPTION);
  EXPECT_TRUE(mainStyle & WS_SYSMENU);
  EXPECT_TRUE(mainStyle & WS_MINIMIZEBOX);
  EXPECT_FALSE(mainStyle & WS_MAXIMIZEBOX);
  EXPECT_FALSE(mainStyle & WS_THICKFRAME) << "not resizable";

  HWND overlay = app.Overlay();
  EXPECT_EQ(Text(overlay), "Ulov");
  EXPECT_EQ(ClientSize(overlay).cx, 323);
  EXPECT_EQ(ClientSize(overlay).cy, 94);
  EXPECT_EQ(Rect(overlay).right - Rect(overlay).left, 323) << "no border";
  EXPECT_EQ(GetWindow(overlay, GW_OWNER), main);
  EXPECT_TRUE(ExStyle(overlay) & WS_EX_TOPMOST);
  EXPECT_TRUE(Style(overlay) & WS_POPUP);
  EXPECT_FALSE(Style(overlay) & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));

  // Width and height 0: a label, sized to its text; the combo box's height
  // is the system's.
  struct Control {
    bool inOverlay;
    int id;
    const char* text;
    RECT bounds;  // left, top, width, height at 96 DPI
  };
  const Control controls[] = {
      {false, ids::kNickCaption, "Ваш ник в игре", {38, 8, 0, 0}},
      {false, ids::kNickBox, "NewName", {8, 27, 136, 21}},
      {false, ids::kStatsButton, "Показать статистику", {8, 54, 137, 25}},
      {true, ids::kConditionLabel, "Условие: Поймать", {12, 9, 0, 0}},
      {true, ids::kFishBox, "Карпа", {109, 5, 160, 21}},
      {true, ids::kModeList, "MK", {274, 5, 41, 0}},
      {true, ids::kOwnCaption, "Ваш улов:", {8, 28, 0, 0}},
      {true, ids::kOwnResult, "", {62, 28, 0, 0}},
      {true, ids::kPlace1Caption, "1 место:", {16, 43, 0, 0}},
      {true, ids::kPlace1Result, "", {62, 43, 0, 0}},
      {true, ids::kPlace2Caption, "2 место:", {16, 60, 0, 0}},
      {true, ids::kPlace2Result, "", {62, 60, 0, 0}},
      {true, ids::kPlace3Caption, "3 место:", {16, 77, 0, 0}},
      {true, ids::kPlace3Result, "", {62, 77, 0, 0}},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(testing::Message() << "control " << c.id);
    HWND control = c.inOverlay ? app.OverlayControl(c.id) : app.MainControl(c.id);
    EXPECT_EQ(Text(control), c.text);
    const RECT rect = RectInParent(control);
    EXPECT_EQ(rect.left, c.bounds.left);
    EXPECT_EQ(rect.top, c.bounds.top);
    if (c.bounds.right) {
      EXPECT_EQ(rect.right - rect.left, c.bounds.right);
    }
    if (c.bounds.bottom) {
      EXPECT_EQ(rect.bottom - rect.top, c.bounds.bottom);
    }
    if (!c.bounds.right) {
      EXPECT_EQ(ClassName(control), "Static") << "a label is a static control";
      EXPECT_FALSE(Style(control) & SS_NOTIFY) << "labels let the overlay's hit test through";
    }
  }

  EXPECT_FALSE(IsWindowEnabled(app.OverlayControl(ids::kFishBox)));
  HWND comboBox = app.OverlayControl(ids::kModeList);
  EXPECT_EQ(Items(comboBox), (std::vector<std::string>{"MK", "MB", "KB"}));
  EXPECT_EQ(Style(comboBox) & 3, CBS_DROPDOWNLIST);
}

// Under any ANSI code page, UTF-8 included (e2e.Utf8), a nickname typed
// comes back at the next start. The file holds the program's code page 1251
// bytes, except under UTF-8, which cannot carry them: there it holds the text.
TEST_F(ShellTest, TypedNicknameComesBackUnderAnyAnsiCodePage) {
  if (const char* acp = std::getenv("ZANDOR_E2E_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp))) << "the prefix's ANSI code page";
  }
  {
    Zandor app(folder());
    SetText(app.MainControl(ids::kNickBox), "Крючок");
    app.Close();
    ASSERT_TRUE(app.WaitExit());
  }
  EXPECT_EQ(folder().ReadIni(), KeyIni(10, 10, 100, 100, GetACP() == CP_UTF8 ? "Крючок" : Cp1251("Крючок")));
  Zandor app(folder());
  EXPECT_EQ(Text(app.MainControl(ids::kNickBox)), "Крючок");
}

TEST_F(ShellTest, StoredPlacesAndNicknameComeBackAndTheCloseSavesTheCurrentOnes) {
  folder().WriteIni(KeyIni(400, 300, 250, 200, "Angler"));
  Zandor app(folder());
  EXPECT_EQ(TopLeft(app.Main()), std::pair(250L, 200L));
  EXPECT_EQ(TopLeft(app.Overlay()), std::pair(400L, 300L));
  EXPECT_EQ(Text(app.MainControl(ids::kNickBox)), "Angler");

  MoveTo(app.Main(), 260, 210);
  HWND showLog = app.MainControl(ids::kStatsButton);
  Click(showLog);
  MoveTo(app.Overlay(), 410, 320);
  Click(showLog);  // the hidden overlay keeps the place where it was last
  SetText(app.MainControl(ids::kNickBox), "Щука");

  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(410, 320, 260, 210, Cp1251("Щука")));
}

TEST_F(ShellTest, ClosingWhileMinimizedSavesThePlaceToRestoreTo) {
  folder().WriteIni(KeyIni(10, 10, 250, 200, "NewName"));
  Zandor app(folder());
  SendMessageW(app.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(app.Main()) != FALSE; }));

  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(10, 10, 250, 200, "NewName"));
}

// Stored on a monitor that is gone: each window comes onto the nearest work
// area, no further than it must, for this run; key.ini keeps the stored place
// of a window that stayed there, so it goes back once the monitor is back.
TEST_F(ShellTest, PlacesOnNoMonitorComeOntoTheScreenAndStayStoredUnlessMoved) {
  folder().WriteIni(KeyIni(-5000, 9000, 5000, 3000, "NewName"));
  Zandor app(folder());
  const RECT work = WorkArea();
  const RECT main = Rect(app.Main());
  const RECT overlay = Rect(app.Overlay());
  EXPECT_EQ(TopLeft(app.Main()),
            std::pair(work.right - (main.right - main.left), work.bottom - (main.bottom - main.top)));
  EXPECT_EQ(TopLeft(app.Overlay()), std::pair(work.left, work.bottom - (overlay.bottom - overlay.top)));

  MoveTo(app.Overlay(), 410, 320);
  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(410, 320, 5000, 3000, "NewName"));
}

struct NickCase {
  const char* name;
  std::string stored;  // key.ini before the start
  std::string shown;   // UTF-8 text of EdVashNick
  std::string saved;   // key.ini after the close
};

void PrintTo(const NickCase& c, std::ostream* out) { *out << c.name; }

std::string Cyrillic(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "я";
  return text;
}

const NickCase kNickCases[] = {
    {"Missing", "[WinPos]\r\nX=10\r\nY=10\r\n[WinPosMain]\r\nX=100\r\nY=100\r\n", "NewName",
     KeyIni(10, 10, 100, 100, "NewName")},
    {"Empty", KeyIni(10, 10, 100, 100, ""), "", KeyIni(10, 10, 100, 100, "")},
    {"Cyrillic", KeyIni(10, 10, 100, 100, Cp1251("Рыбак_Вася Ёж")), "Рыбак_Вася Ёж",
     KeyIni(10, 10, 100, 100, Cp1251("Рыбак_Вася Ёж"))},
    {"LongerThan2047", KeyIni(10, 10, 100, 100, Cp1251(Cyrillic(3000))), Cyrillic(2047),
     KeyIni(10, 10, 100, 100, Cp1251(Cyrillic(2047)))},
};

using NicknameTest = ZandorTestWithParam<NickCase>;

TEST_P(NicknameTest, IsReadFromKeyIniAndWrittenBack) {
  const NickCase& c = GetParam();
  folder().WriteIni(c.stored);
  Zandor app(folder());
  EXPECT_EQ(Text(app.MainControl(ids::kNickBox)), c.shown);

  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Shell, NicknameTest, testing::ValuesIn(kNickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How a stored coordinate is read; nullopt: no integer, the default applies.
struct IntegerCase {
  const char* name;
  const char* text;
  std::optional<long> value;
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

const IntegerCase kIntegerCases[] = {
    {"Decimal", "50", 50},
    {"Plus", "+50", 50},
    {"Minus", "-20", -20},
    {"HexLowerX", "0x32", 50},
    {"HexUpperX", "0X32", 50},
    {"HexDollar", "$32", 50},
    {"HexBareX", "x32", 50},
    {"HexMinusDollar", "-$14", -20},
    {"HexWraps", "0xFFFFFFFF", -1},
    {"HexLeadingZeros", "$000000032", 50},
    {"HexNineDigits", "$100000000", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"Empty", "", std::nullopt},
    {"TrailingLetter", "12a", std::nullopt},
    {"AboveInt32", "2147483648", std::nullopt},
    {"BelowInt32", "-2147483649", std::nullopt},
};

using IntegerFormTest = ZandorTestWithParam<IntegerCase>;

TEST_P(IntegerFormTest, PlacesBothWindows) {
  const IntegerCase& c = GetParam();
  const std::string v = c.text;
  folder().WriteIni("[WinPos]\r\nX=" + v + "\r\nY=" + v + "\r\n[WinPosMain]\r\nX=" + v + "\r\nY=" + v +
                    "\r\n");
  Zandor app(folder());
  const long main = c.value.value_or(100);
  const long overlay = c.value.value_or(10);
  EXPECT_EQ(TopLeft(app.Main()), std::pair(main, main));
  EXPECT_EQ(TopLeft(app.Overlay()), std::pair(overlay, overlay));
}

INSTANTIATE_TEST_SUITE_P(Shell, IntegerFormTest, testing::ValuesIn(kIntegerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, RefusedWriteAtCloseKeepsTheProgramRunningUntilTheFileIsFree) {
  const std::string stored = KeyIni(10, 10, 100, 100, "NewName");
  folder().WriteIni(stored);
  Zandor app(folder());
  FileLock lock(folder().Ini());

  app.Close();
  HWND box = app.process().WaitMessageBox();
  EXPECT_EQ(Text(box), "Zandor");
  EXPECT_EQ(MessageText(box), "Unable to write to " + ToUtf8(folder().Ini()) + ".");
  EXPECT_TRUE(HasOnlyOk(box));
  EXPECT_EQ(lock.Read(), stored) << "nothing is written";

  PressOk(box);
  EXPECT_TRUE(app.process().Running());
  EXPECT_TRUE(IsWindowVisible(app.Main()));
  SetText(app.MainControl(ids::kNickBox), "Второй");
  Click(app.MainControl(ids::kStatsButton));
  EXPECT_TRUE(IsWindowVisible(app.Overlay())) << "the program goes on working";

  lock.Release();
  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(10, 10, 100, 100, Cp1251("Второй")));
}

TEST_F(ShellTest, KeyboardMovesBetweenTheControlsLikeADialog) {
  Zandor app(folder());
  HWND showLog = app.MainControl(ids::kStatsButton);
  HWND nick = app.MainControl(ids::kNickBox);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == app.Main(); }));
  EXPECT_TRUE(WaitFor([&] { return FocusIn(app.Main()) == showLog; }))
      << "the first control in the tab order";

  PressKeys({VK_TAB});
  EXPECT_TRUE(WaitFor([&] { return FocusIn(app.Main()) == nick; }));
  TypeText("Щука");  // Tab selected the whole nickname: typing replaces it
  EXPECT_TRUE(WaitFor([&] { return Text(nick) == "Щука"; })) << Text(nick);

  // Alt+Tab to another program and back: the focus is where it was.
  ForeignWindow other;
  SetForegroundWindow(other.Hwnd());
  ASSERT_TRUE(WaitFor([&] {
    ForeignWindow::Pump();
    return GetForegroundWindow() == other.Hwnd();
  }));
  // The other window lets go of the front in this thread's messages, and
  // Wine may hand the front on late, as X focus events come: asked again
  // while another window keeps it.
  ASSERT_TRUE(WaitFor([&] {
    ForeignWindow::Pump();
    if (GetForegroundWindow() != app.Main()) SetForegroundWindow(app.Main());
    return GetForegroundWindow() == app.Main();
  }));
  EXPECT_TRUE(WaitFor([&] { return FocusIn(app.Main()) == nick; }));

  PressKeys({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(WaitFor([&] { return FocusIn(app.Main()) == showLog; }));
  PressKeys({VK_RETURN});
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app.Overlay()) != FALSE; })) << "Enter clicks the button";
  EXPECT_EQ(Text(showLog), "Спрятать статистику");
}

// The tip that tells the gestures: over the main window and its two
// controls. (Its text shows on hover; Wine shows hover tips in only the first
// program a test run starts, so the text is not read here.)
TEST_F(ShellTest, TheGesturesTipCoversTheMainWindow) {
  Zandor app(folder());
  HWND tip = app.process().Window(L"tooltips_class32");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), app.Main());
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 3) << "the window, its button and its edit box";
}

// Folders whose names an ANSI code page cannot spell, so that their short
// names stand in; under `codePage` that short name is longer than the name.
struct FolderCase {
  const char* label;
  const wchar_t* name;
  UINT codePage;  // 0: none
};

const FolderCase kFolders[] = {
    {"CyrillicAndGreek", L"Рыбак Ωł", 0},  // letters of neither code page 1251 nor 1252
    {"OneChineseLetter", L"文", 1251},
    {"FourCyrillicLetters", L"Пётр", 1252},
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.label; }

class FolderTest : public ZandorTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(FolderTest, NamedOutsideTheCodePageKeepsTheSettingsBesideTheProgram) {
  if (const char* acp = std::getenv("ZANDOR_E2E_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp))) << "the prefix's ANSI code page";
  }
  AppFolder odd(GetParam().name);
  if (GetACP() == GetParam().codePage) {
    const std::wstring folder = odd.App() + L"\\";
    ASSERT_GT(GetShortPathNameW(folder.c_str(), nullptr, 0), folder.size() + 1)
        << "the folder's short path is longer than the folder's own";
  }
  const std::string stored = KeyIni(400, 300, 250, 200, Cp1251("Щука"));
  odd.WriteIni(stored);
  Zandor app(odd);
  EXPECT_EQ(TopLeft(app.Main()), std::pair(250L, 200L));
  EXPECT_EQ(TopLeft(app.Overlay()), std::pair(400L, 300L));
  EXPECT_EQ(Text(app.MainControl(ids::kNickBox)), "Щука");

  MoveTo(app.Main(), 260, 210);
  {
    FileLock lock(odd.Ini());
    app.Close();
    HWND box = app.process().WaitMessageBox();
    EXPECT_EQ(MessageText(box), "Unable to write to " + ToUtf8(odd.Ini()) + ".");
    EXPECT_EQ(lock.Read(), stored);
    PressOk(box);
  }
  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(odd.ReadIni(), KeyIni(400, 300, 260, 210, Cp1251("Щука")));
}

INSTANTIATE_TEST_SUITE_P(Folder, FolderTest, testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ShellTest, SecondCopyReportsTheTakenHotKeyAndRunsOn) {
  Zandor first(folder());
  Zandor second(folder(), Zandor::Start::kJustStarted);

  HWND box = second.process().WaitMessageBox();
  EXPECT_EQ(Text(box), "Zandor");
  EXPECT_EQ(MessageText(box), kHotKeyFailure);
  EXPECT_TRUE(HasOnlyOk(box));
  EXPECT_FALSE(IsWindowVisible(second.process().Window(ids::kMainClass)))
      << "the message comes before the main window shows";

  PressOk(box);
  second.WaitReady();
  HWND showLog = second.MainControl(ids::kStatsButton);
  Click(showLog);
  EXPECT_TRUE(IsWindowVisible(second.Overlay()));
  EXPECT_EQ(Text(showLog), "Спрятать статистику");

  // Both copies share key.ini; the one closed last decides.
  SetText(second.MainControl(ids::kNickBox), "Second");
  second.Close();
  ASSERT_TRUE(second.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(10, 10, 100, 100, "Second"));
  first.Close();
  ASSERT_TRUE(first.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(10, 10, 100, 100, "NewName"));
}

}  // namespace
}  // namespace zandor::e2e
