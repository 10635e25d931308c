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

}  // namespace

bool TSaveDialog::Execute(HWND parent) {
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

  BOOL confirmed = GetSaveFileNameW(&ofn);
  if (!confirmed && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    // The remembered name is refused before the dialog shows (its folder may
    // be gone): open it empty rather than not at all.
    name[0] = L'\0';
    confirmed = GetSaveFileNameW(&ofn);
  }
  if (!confirmed) {
    // Cancel leaves no error; anything else would otherwise look like one.
    if (const DWORD error = CommDlgExtendedError()) {
      throw std::runtime_error("Cannot open the save dialog (error " + std::to_string(error) + ")");
    }
    return false;
  }
  fileName_ = name.data();
  return true;
}

}  // namespace zandor
