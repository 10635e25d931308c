// Zandor: the session, the main window first, then the windows it owns, then
// the loop.

#include <windows.h>

#include "MainWindow.h"
#include "overlay/OverlayWindow.h"
#include "table/WholeTableWindow.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  Session session;
  WholeTableWindow table(session.count);
  OverlayWindow overlay(session.count, table);
  MainWindow main(session, overlay, table);
  CreateForms(main, table, overlay);
  ShowWindow(main.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&main, &overlay, &table});
}
