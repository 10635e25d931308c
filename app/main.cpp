// Zandor: the main window first, then the windows it owns, then the loop.

#include <windows.h>

#include "overlay/OverlayWindow.h"
#include "table/WholeTableWindow.h"
#include "MainWindow.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  MainWindow mainForm;
  WholeTableWindow tablica;
  OverlayWindow ulov;
  CreateForms(mainForm, tablica, ulov);
  ShowWindow(mainForm.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&mainForm, &ulov, &tablica});
}
