// Zandor: the main window first, the results overlay second, then the loop.

#include <windows.h>

#include <commctrl.h>

#include "overlay/uUlov.h"
#include "uMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace zandor;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  TfrmZandorMain mainForm;
  frmZandorMain = &mainForm;
  mainForm.Create();

  TFrmUlov ulov;
  FrmUlov = &ulov;
  ulov.Create(mainForm.Handle());

  ShowWindow(mainForm.Handle(), SW_SHOWNORMAL);
  return win::RunMessageLoop({&mainForm, &ulov});
}
