// Screenshots end to end: Win+Up over the simulated game, the save dialog
// driven as a user would, and the JPEG file read back.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/MainIds.h"
#include "tapline/HookMessages.h"
#include "tests/support/Input.h"
#include "tests/support/SaveDialog.h"
#include "tests/support/ZandorTest.h"
#include "tests/screenshot/JpegInspect.h"
#include "win/UniqueHandle.h"

namespace zandor::e2e {
namespace {

using jpegtest::Rgb;

// The simulated game's colours.
constexpr Rgb kPanelColour{20, 36, 52};
constexpr Rgb kWaterColour{206, 230, 242};
constexpr int kWaterTop = 104;  // client pixels

// --- The screen, as the test sees it --------------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;

  Rgb At(int x, int y) const {
    const std::uint8_t* p = bgra.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    return {p[2], p[1], p[0]};
  }
};

// The test's own copy of a screen rectangle: what the user sees there now.
Picture CopyScreen(const RECT& rect) {
  Picture picture{rect.right - rect.left, rect.bottom - rect.top, {}};
  picture.bgra.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  const win::WindowDC screen(nullptr);
  const win::UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
  const win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), picture.width, picture.height));
  {
    const win::SelectedObject selected(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), rect.left, rect.top, SRCCOPY);
  }
  // Read once no longer selected into the memory DC.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, picture.width, -picture.height, 1, 32, BI_RGB};
  GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(picture.height), picture.bgra.data(), &info,
            DIB_RGB_COLORS);
  return picture;
}

// The mean colour of a rectangle (in the pictures' own pixels).
template <typename Image>
Rgb Mean(const Image& image, const RECT& r) {
  long long sum[3] = {};
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const Rgb c = image.At(x, y);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
    }
  }
  const long long n = static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// The mean difference of one channel over all pixels.
double MeanDifference(const jpegtest::Decoded& decoded, const Picture& screen) {
  double sum = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const Rgb a = decoded.At(x, y), b = screen.At(x, y);
      sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  }
  return sum / (3.0 * screen.width * screen.height);
}

// A point of a window's client area in its outer rectangle's pixels.
POINT InWindow(HWND window, int clientX, int clientY) {
  POINT p{clientX, clientY};
  ClientToScreen(window, &p);
  const RECT outer = Rect(window);
  return {p.x - outer.left, p.y - outer.top};
}

// --- Windows of the test's own ---------------------------------------------------------

// A window whose thread stops taking messages when told, as a hung
// program's does, until it is dropped.
class HungWindow {
 public:
  HungWindow() {
    if (!WaitFor([&] { return window_.load() != nullptr; })) throw std::runtime_error("no window to hang");
  }
  ~HungWindow() {
    SetEvent(hang_.get());
    SetEvent(release_.get());
    thread_.join();
  }
  HungWindow(const HungWindow&) = delete;
  HungWindow& operator=(const HungWindow&) = delete;

  HWND Hwnd() const { return window_; }
  void Hang() const { SetEvent(hang_.get()); }

 private:
  void Run() {
    HWND window = CreateWindowExW(0, L"Static", L"Не отвечает", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 400,
                                  300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    window_ = window;
    const HANDLE hang = hang_.get();
    while (MsgWaitForMultipleObjects(1, &hang, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      ForeignWindow::Pump();
    }
    WaitForSingleObject(release_.get(), INFINITE);
    DestroyWindow(window);
  }

  const win::UniqueKernelHandle hang_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  const win::UniqueKernelHandle release_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<HWND> window_{nullptr};
  std::thread thread_{[this] { Run(); }};  // last: it uses the members above
};

class ScreenshotTest : public GameAndZandorTest {
 protected:
  void SetUp() override {
    GameAndZandorTest::SetUp();
    if (IsSkipped()) return;
    StartGame(L"Рыбалка", L"");
    StartZandor();
    // Zandor activates its main window as it starts; the tests bring the
    // game to the front only after that.
    (void)WaitFor([&] { return GetForegroundWindow() == app().Main(); }, 2s);
    shots_ = folder().Root() + L"\\shots";
    CreateDirectoryW(shots_.c_str(), nullptr);
  }

  std::wstring Shot(const wchar_t* name) const { return shots_ + L"\\" + name; }

  // Brings the game to the front, as a click on it would.
  void ActivateGame() {
    HWND window = game().Window();
    // Without a window manager X gives the keyboard to the window under the
    // pointer, and Wine makes the desktop the foreground when that is none:
    // the pointer rests on the game, as after a click on it.
    const RECT rect = Rect(window);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // The X focus events of the pointer's move may still come: in front for
    // ten polls in a row (200 ms) counts.
    int inFront = 0;
    ASSERT_TRUE(WaitFor([&] {
      if (GetForegroundWindow() != window) {
        inFront = 0;
        SetForegroundWindow(window);
        return false;
      }
      return ++inFront >= 10;
    }));
  }

  // A click on a button of the main window that leaves the foreground as it was.
  void ClickWithoutFocus(int id) const {
    PostMessageW(app().Main(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(app().MainControl(id)));
  }

  // Win+Up as the system delivers it to the main window.
  void PostWinUp(WPARAM id = ids::kScreenshotHotKeyId) const {
    PostMessageW(app().Main(), WM_HOTKEY, id, MAKELPARAM(MOD_WIN, VK_UP));
  }

  HWND WaitSaveDialog() const { return e2e::WaitSaveDialog(app().process()); }
  HWND WaitBoxOwnedBy(HWND owner) const { return e2e::WaitBoxOwnedBy(app().process(), owner); }
  // Waits until the dialog has closed and the capture's handler has ended.
  void WaitSaved(HWND dialog) const { WaitClosedAndOwnerIdle(dialog, app().Main()); }

  // The saved file, decoded; checked to be the quality-72 baseline JFIF
  // file that the writer makes, of the size given.
  jpegtest::Decoded ReadShot(const std::wstring& path, int width, int height) const {
    const std::optional<std::string> file = ReadBytes(path);
    if (!file) throw std::runtime_error("no file " + ToUtf8(path));
    const jpegtest::Markers m = jpegtest::ReadMarkers(*file);
    EXPECT_TRUE(m.jfif);
    EXPECT_TRUE(m.baseline);
    EXPECT_EQ(m.components, 3);
    EXPECT_EQ(m.width, width);
    EXPECT_EQ(m.height, height);
    EXPECT_EQ(m.quantTables, jpegtest::StandardTables(72));
    return jpegtest::Decode(*file);
  }

  // A click point stored for the game ("Рыбалка"), and its replay as the
  // hook library asks for it.
  void StorePoint(int x, int y) const {
    folder().WriteIni(Cp1251("[Рыбалка]\r\nX1=") + std::to_string(x) + "\r\nY1=" + std::to_string(y) +
                      "\r\n");
  }
  // A click of the test's own, posted to the game's click target. Once it
  // has landed, so has any click posted to the game before it: a thread's
  // posted messages are handled in order.
  void PostClick(int x, int y) const {
    const HWND target = game().ClickTarget();
    PostMessageW(target, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  std::vector<std::wstring> ShotNames() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((shots_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (std::wstring name = found.cFileName; name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::wstring shots_;
};

// --- The picture ------------------------------------------------------------------------

TEST_F(ScreenshotTest, SavesTheForegroundWindowAsItShows) {
  ActivateGame();
  HWND gameWindow = game().Window();
  const RECT rect = Rect(gameWindow);
  const Picture screen = CopyScreen(rect);
  PostWinUp();

  HWND dialog = WaitSaveDialog();
  // The main window came to the front, and the dialog it owns is in front of it.
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), app().Main());
  EXPECT_EQ(GetAncestor(GetForegroundWindow(), GA_ROOTOWNER), app().Main());
  Save(dialog, Shot(L"Улов.jpg"));
  WaitSaved(dialog);

  // Under Wine the window rectangle is what shows.
  const jpegtest::Decoded shot = ReadShot(Shot(L"Улов.jpg"), screen.width, screen.height);
  ASSERT_EQ(shot.width, screen.width);
  ASSERT_EQ(shot.height, screen.height);
  EXPECT_LT(MeanDifference(shot, screen), 3.0);
  // The game's known colours where it draws them, 16 pixels into each area.
  const POINT panel = InWindow(gameWindow, 200, 16);
  const POINT water = InWindow(gameWindow, 200, kWaterTop + 40);
  ASSERT_EQ(screen.At(panel.x, panel.y), kPanelColour);
  ASSERT_EQ(screen.At(water.x, water.y), kWaterColour);
  EXPECT_LE(jpegtest::Distance(shot.At(panel.x, panel.y), kPanelColour), 8);
  EXPECT_LE(jpegtest::Distance(shot.At(water.x, water.y), kWaterColour), 8);
}

TEST_F(ScreenshotTest, IncludesTheOverlayWhereItCoversTheGame) {
  const RECT gameRect = Rect(game().Window());
  MoveTo(app().Overlay(), gameRect.left + 200, gameRect.top + 300);
  // The game in front, then the statistics switched on (a posted click, which
  // leaves the game active): the overlay shows on top of the game.
  ActivateGame();
  ClickWithoutFocus(ids::kStatsButton);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app().Overlay()) != FALSE; }));
  ASSERT_EQ(GetForegroundWindow(), game().Window());
  const RECT overlay = Rect(app().Overlay());
  const RECT inShot = {overlay.left - gameRect.left, overlay.top - gameRect.top,
                       overlay.right - gameRect.left, overlay.bottom - gameRect.top};
  // Shown is not yet painted: wait until the screen shows the overlay, the
  // same in two copies in a row.
  Picture screen;
  Rgb last{-1, -1, -1};
  ASSERT_TRUE(WaitFor([&] {
    screen = CopyScreen(gameRect);
    const Rgb now = Mean(screen, inShot);
    const bool settled = now == last && jpegtest::Distance(now, kWaterColour) > 20;
    last = now;
    return settled;
  })) << "the overlay does not show over the game";
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  Save(dialog, Shot(L"overlay.jpg"));
  WaitSaved(dialog);

  const jpegtest::Decoded shot =
      ReadShot(Shot(L"overlay.jpg"), gameRect.right - gameRect.left, gameRect.bottom - gameRect.top);
  ASSERT_EQ(shot.width, gameRect.right - gameRect.left);
  ASSERT_EQ(shot.height, gameRect.bottom - gameRect.top);
  EXPECT_LE(jpegtest::Distance(Mean(shot, inShot), Mean(screen, inShot)), 3);
}

// --- The hot key ------------------------------------------------------------------------

TEST_F(ScreenshotTest, RealWinUpOpensTheDialog) {
  ActivateGame();
  // The keys go where the pointer is: over the game. Wine takes Win+Up as the
  // hot key only when the Up key comes a moment after the Win key.
  const RECT rect = Rect(game().Window());
  StartXdotool(PointerTo({rect.left + 200, rect.top + 300}) +
               L" sleep 0.2 keydown super sleep 0.2 key Up sleep 0.2 keyup super");
  HWND dialog = WaitSaveDialog();
  Save(dialog, Shot(L"winup"));
  WaitSaved(dialog);
  EXPECT_EQ(ReadShot(Shot(L"winup.jpg"), rect.right - rect.left, rect.bottom - rect.top).width,
            rect.right - rect.left);
}

// Wine leaves a minimised window as a strip of its title at the foot of the
// screen; nothing of the window itself is to be seen.
TEST_F(ScreenshotTest, MinimisedWindowInFrontIsNotCaptured) {
  ActivateGame();
  HWND window = game().Window();
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] {
    if (GetForegroundWindow() != window) SetForegroundWindow(window);
    return IsIconic(window) && GetForegroundWindow() == window;
  }));
  PostWinUp();
  // Handled after the hot key, and inside the dialog's loop if one opened.
  ClickWithoutFocus(ids::kStatsButton);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app().Overlay()) != FALSE; }));
  EXPECT_TRUE(app().process().Windows(L"#32770").empty());
}

// With a hung window in front Zandor does not join its thread's input (that
// could stall it) and comes to the front by lifting the foreground lock
// timeout alone. Wine neither stalls on the join nor announces the timeout,
// so only the outcome shows.
TEST_F(ScreenshotTest, HungWindowInFrontGivesWayToTheDialog) {
  const HungWindow hung;
  const RECT rect = Rect(hung.Hwnd());
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ASSERT_TRUE(WaitFor([&] {
    if (GetForegroundWindow() == hung.Hwnd()) return true;
    SetForegroundWindow(hung.Hwnd());
    return false;
  }));
  hung.Hang();
  // Wine calls a window hung once it has taken no message for 5 s.
  ASSERT_TRUE(WaitFor([&] { return IsHungAppWindow(hung.Hwnd()) != FALSE; }, 20s));
  ASSERT_EQ(GetForegroundWindow(), hung.Hwnd());

  PostWinUp();
  HWND dialog = WaitSaveDialog();
  EXPECT_EQ(GetAncestor(GetForegroundWindow(), GA_ROOTOWNER), app().Main());
  Cancel(dialog);
}

TEST_F(ScreenshotTest, OtherHotKeyIdentifiersDoNothing) {
  ActivateGame();
  PostWinUp(2);
  // A click posted after it is handled after it: once the overlay shows,
  // the hot key message has been dealt with.
  ClickWithoutFocus(ids::kStatsButton);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app().Overlay()) != FALSE; }));
  EXPECT_TRUE(app().process().Windows(L"#32770").empty());
}

// --- The dialog ------------------------------------------------------------------------

TEST_F(ScreenshotTest, CancelWritesNothingAndTheNextWinUpWorks) {
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  SetText(FileNameEdit(dialog), ToUtf8(Shot(L"cancelled.jpg")));
  Cancel(dialog);
  EXPECT_TRUE(ShotNames().empty());

  // The capture has ended: Win+Up starts another.
  ActivateGame();
  PostWinUp();
  Cancel(WaitSaveDialog());
  EXPECT_TRUE(ShotNames().empty());
}

// While the dialog is open a replay does nothing (a recording goes on); once
// the capture has ended replays click again.
TEST_F(ScreenshotTest, ReplaysStandStillDuringTheCapture) {
  StorePoint(60, 300);
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  Notify(tapline::kReplay, 1);
  const RECT target = Rect(game().ClickTarget());
  Notify(tapline::kRecord, MAKELPARAM(target.left + 10, target.top + 20));  // handled after it
  ASSERT_TRUE(WaitFor([&] { return folder().ReadIni() == Cp1251("[Рыбалка]\r\nX1=10\r\nY1=20\r\n"); }));
  // Had the replay clicked, its click was posted to the game before the point
  // was recorded: the test's own click, posted now, lands after it.
  PostClick(1, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 1,1"));
  ASSERT_TRUE(game().ClearClicks());
  Cancel(dialog);

  Notify(tapline::kReplay, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 10,20"));
}

TEST_F(ScreenshotTest, NameWithoutExtensionGetsJpg) {
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  Save(dialog, Shot(L"рекорд"));
  WaitSaved(dialog);
  EXPECT_EQ(ShotNames(), std::vector<std::wstring>{L"рекорд.jpg"});
}

TEST_F(ScreenshotTest, ReplacesAFileOnlyAfterTheUserAgrees) {
  WriteBytes(Shot(L"old.jpg"), "old picture");
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();

  Save(dialog, Shot(L"old.jpg"));
  Press(WaitBoxOwnedBy(dialog), IDNO);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(dialog) != FALSE; }));
  EXPECT_EQ(ReadBytes(Shot(L"old.jpg")), "old picture");

  Save(dialog, Shot(L"old.jpg"));
  Press(WaitBoxOwnedBy(dialog), IDYES);
  WaitSaved(dialog);
  const RECT rect = Rect(game().Window());
  ReadShot(Shot(L"old.jpg"), rect.right - rect.left, rect.bottom - rect.top);
  EXPECT_EQ(ShotNames(), std::vector<std::wstring>{L"old.jpg"});
}

TEST_F(ScreenshotTest, NextDialogStartsWithTheNameLastConfirmed) {
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  EXPECT_EQ(Text(FileNameEdit(dialog)), "");
  Save(dialog, Shot(L"first.jpg"));
  WaitSaved(dialog);

  // A name typed and cancelled is not remembered.
  ActivateGame();
  PostWinUp();
  dialog = WaitSaveDialog();
  EXPECT_EQ(Text(FileNameEdit(dialog)), "first.jpg");
  SetText(FileNameEdit(dialog), "second.jpg");
  Cancel(dialog);

  ActivateGame();
  PostWinUp();
  dialog = WaitSaveDialog();
  EXPECT_EQ(Text(FileNameEdit(dialog)), "first.jpg");
  Cancel(dialog);
}

// --- A failed save ----------------------------------------------------------------------

TEST_F(ScreenshotTest, FailedSaveShowsTheErrorAndLeavesTheOldFile) {
  WriteBytes(Shot(L"locked.jpg"), "old picture");
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  {
    // Another program holds the file: it cannot be replaced.
    FileLock lock(Shot(L"locked.jpg"));
    Save(dialog, Shot(L"locked.jpg"));
    Press(WaitBoxOwnedBy(dialog), IDYES);
    WaitGone(dialog);
    HWND box = WaitBoxOwnedBy(app().Main());
    EXPECT_EQ(MessageText(box).rfind("Cannot create file \"" + ToUtf8(Shot(L"locked.jpg")) + "\".", 0), 0u)
        << MessageText(box);
    PressOk(box);
  }
  EXPECT_EQ(ReadBytes(Shot(L"locked.jpg")), "old picture");
  // The new picture was written beside it under another name, and is gone.
  EXPECT_EQ(ShotNames(), std::vector<std::wstring>{L"locked.jpg"});

  // The capture has ended: Win+Up starts another.
  ActivateGame();
  PostWinUp();
  Cancel(WaitSaveDialog());
}

// A read-only file is not replaced, as Windows refuses it (Wine 8 alone
// would replace it, and drop its attributes with it).
TEST_F(ScreenshotTest, SavingOverAReadOnlyHiddenFileShowsTheErrorAndKeepsIt) {
  const std::wstring target = Shot(L"рекорд.jpg");
  WriteBytes(target, "old picture");
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  Save(dialog, target);
  Press(WaitBoxOwnedBy(dialog), IDYES);
  WaitGone(dialog);
  HWND box = WaitBoxOwnedBy(app().Main());
  EXPECT_EQ(MessageText(box).rfind("Cannot create file \"" + ToUtf8(target) + "\".", 0), 0u)
      << MessageText(box);
  PressOk(box);

  EXPECT_EQ(ReadBytes(target), "old picture");
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(ShotNames(), std::vector<std::wstring>{L"рекорд.jpg"});
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The new picture is written in full beside the name chosen, and then cannot
// take its place: a folder of that name stands there. (Wine's dialog adds
// ".jpg" to the name typed, finds that it exists and asks to replace it.)
TEST_F(ScreenshotTest, SavingOverAFolderShowsTheErrorAndLeavesTheFolderAsItWas) {
  const std::wstring target = Shot(L"рекорд.jpg");
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  WriteBytes(target + L"\\old.jpg", "old picture");
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  Save(dialog, Shot(L"рекорд"));
  Press(WaitBoxOwnedBy(dialog), IDYES);
  WaitGone(dialog);
  HWND box = WaitBoxOwnedBy(app().Main());
  EXPECT_EQ(MessageText(box).rfind("Cannot create file \"" + ToUtf8(target) + "\".", 0), 0u)
      << MessageText(box);
  PressOk(box);

  EXPECT_EQ(ShotNames(), std::vector<std::wstring>{L"рекорд.jpg"});
  EXPECT_EQ(ReadBytes(target + L"\\old.jpg"), "old picture");
}

// Not even the temporary file can be made there.
TEST_F(ScreenshotTest, SavingIntoAFolderThatCannotBeWrittenShowsTheError) {
  // Wine shows the Unix root as drive Z:, and nobody, root included, can
  // create a file in /proc.
  const std::wstring target = L"Z:\\proc\\shot.jpg";
  ActivateGame();
  PostWinUp();
  HWND dialog = WaitSaveDialog();
  Save(dialog, target);
  WaitGone(dialog);
  HWND box = WaitBoxOwnedBy(app().Main());
  EXPECT_EQ(MessageText(box).rfind("Cannot create file \"" + ToUtf8(target) + "\".", 0), 0u)
      << MessageText(box);
  PressOk(box);

  // The capture has ended: a replay clicks, Win+Up starts another.
  StorePoint(60, 300);
  Notify(tapline::kReplay, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 60,300"));
  ActivateGame();
  PostWinUp();
  Cancel(WaitSaveDialog());
}

}  // namespace
}  // namespace zandor::e2e
