#pragma once

// TSaveDialog: the system's file-save dialog with settings fixed at design
// time, remembering the name last confirmed in it.

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace zandor {

struct SaveDialogSpec {
  const wchar_t* defaultExt;  // added to a name typed without one
  const wchar_t* filter;      // "label|pattern|label|pattern..."
  DWORD options;              // OFN_* flags
};

class TSaveDialog {
 public:
  explicit TSaveDialog(const SaveDialogSpec& design) : design_(design) {}

  // Runs the dialog modally, owned by `parent`; true when the user confirmed,
  // and FileName() is then the chosen path. It opens with the name last
  // confirmed (empty until the first).
  bool Execute(HWND parent);
  const std::wstring& FileName() const { return fileName_; }

 private:
  const SaveDialogSpec& design_;
  std::wstring fileName_;
};

}  // namespace zandor
