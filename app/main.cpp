// Zandor: the main window first, then the windows it owns, then the loop.

#include <windows.h>

#include "overlay/uUlov.h"
#include "table/uTablica.h"
#include "uMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  TfrmZandorMain mainForm;
  TFrmTablica tablica;
  TFrmUlov ulov;
  CreateForms(mainForm, tablica, ulov);
  ShowWindow(mainForm.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&mainForm, &ulov, &tablica});
}
