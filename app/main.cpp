// Zandor: the journal as the command line asks, the main window, then the
// windows it owns, then the loop.

#include <windows.h>

#include <cstdlib>

#include "StartOptions.h"
#include "journal/Journal.h"
#include "overlay/uUlov.h"
#include "table/uTablica.h"
#include "uMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  const StartOptions options = StartOptionsOf(__argc, __wargv);
  JournalStart({options.journalClock, options.journalDiskMs});
  TfrmZandorMain mainForm;
  TFrmTablica tablica;
  TFrmUlov ulov;
  CreateForms(mainForm, tablica, ulov);
  ShowWindow(mainForm.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&mainForm, &ulov, &tablica});
}
