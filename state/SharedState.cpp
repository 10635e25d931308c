/*
 * Holds the definitions of the process-wide variables.
 */
#include "SharedState.h"

#include "stats/CatchTable.h"

namespace zandor {

HWND MainWnd = nullptr;
std::string Nick;
// Destroying it needs the complete CatchTable, hence the include above.
std::unique_ptr<CatchTable> FishTable;
bool StatsShown = false;
HWND GameWnd = nullptr;
std::array<HWND, 4> FeedLineWnds{};
FeedTexts FeedLines;
RememberedTexts PrevLines;
HWND ClickPanelWnd = nullptr;
bool ScreenshotBusy = false;

}  // namespace zandor
