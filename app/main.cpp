// Zandor: the journal as the command line asks, the session, the main
// window, then the windows it owns, then the loop.

#include <windows.h>

#include <cstdlib>

#include "MainWindow.h"
#include "StartOptions.h"
#include "journal/Journal.h"
#include "overlay/OverlayWindow.h"
#include "table/WholeTableWindow.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  const StartOptions options = StartOptionsOf(__argc, __wargv);
  JournalStart({options.journalClock, options.journalDiskMs});
  Session session;
  WholeTableWindow table(session.count, session.settings);
  OverlayWindow overlay(session.count, table, session.settings);
  MainWindow main(session, overlay, table);
  CreateForms(main, table, overlay);
  ShowWindow(main.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&main, &overlay, &table});
}
