#include "SaveDialog.h"

#include <cderr.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace zandor {
namespace {

// Room for the longest path the wide functions accept.
constexpr DWORD kNameRoom = 32768;

// "JPEG|*.jpg" as the dialog wants it: "JPEG\0*.jpg\0\0".
std::wstring DialogFilter(const wchar_t* filter) {
  std::wstring result = filter;
  std::replace(result.begin(), result.end(), L'|', L'\0');
  result.append(2, L'\0');
  return result;
}

// The dialog's library, and the shell libraries it brings in, loaded at the
// first screenshot rather than at start: many players never take one.
struct DialogLibrary {
  decltype(&GetSaveFileNameW) getSaveFileName = nullptr;
  decltype(&CommDlgExtendedError) extendedError = nullptr;
  DWORD loadError = 0;
};

template <typename Function>
Function Find(HMODULE module, const char* name) {
  // Through void (*)(), which a function pointer may be cast to and from
  // without a warning about their types.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const DialogLibrary& Comdlg32() {
  static const DialogLibrary library = [] {
    DialogLibrary l;
    // Kept for the life of the process, as an import would be.
    const HMODULE module = LoadLibraryW(L"comdlg32.dll");
    if (module) {
      l.getSaveFileName = Find<decltype(l.getSaveFileName)>(module, "GetSaveFileNameW");
      l.extendedError = Find<decltype(l.extendedError)>(module, "CommDlgExtendedError");
    }
    if (!l.getSaveFileName || !l.extendedError) l.loadError = GetLastError();
    return l;
  }();
  return library;
}

}  // namespace

bool TSaveDialog::Execute(HWND parent) {
  const DialogLibrary& dialogs = Comdlg32();
  if (!dialogs.getSaveFileName || !dialogs.extendedError) {
    throw std::runtime_error("Cannot open the save dialog (error " + std::to_string(dialogs.loadError) + ")");
  }
  const std::wstring filter = DialogFilter(design_.filter);
  std::vector<wchar_t> name(kNameRoom, L'\0');
  std::copy_n(fileName_.c_str(), std::min<size_t>(fileName_.size(), kNameRoom - 1), name.data());

  OPENFILENAMEW ofn{sizeof ofn};
  ofn.hwndOwner = parent;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = kNameRoom;
  ofn.lpstrDefExt = design_.defaultExt;
  // The explorer look; and the program's current folder stays where it is,
  // whatever folder the user picks.
  ofn.Flags = design_.options | OFN_EXPLORER | OFN_NOCHANGEDIR;

  BOOL confirmed = dialogs.getSaveFileName(&ofn);
  if (!confirmed && dialogs.extendedError() == FNERR_INVALIDFILENAME) {
    // The remembered name is refused before the dialog shows (its folder may
    // be gone): open it empty rather than not at all.
    name[0] = L'\0';
    confirmed = dialogs.getSaveFileName(&ofn);
  }
  if (!confirmed) {
    // Cancel leaves no error; anything else would otherwise look like one.
    if (const DWORD error = dialogs.extendedError()) {
      throw std::runtime_error("Cannot open the save dialog (error " + std::to_string(error) + ")");
    }
    return false;
  }
  fileName_ = name.data();
  return true;
}

}  // namespace zandor
