// Zandor: the main window first, the results overlay second, then the loop.

#include <windows.h>

#include "overlay/uUlov.h"
#include "uMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  TfrmZandorMain mainForm;
  TFrmUlov ulov;
  CreateForms(mainForm, ulov);
  ShowWindow(mainForm.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&mainForm, &ulov});
}
