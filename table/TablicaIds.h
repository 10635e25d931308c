#pragma once

// The whole-table window's class and list. The end-to-end tests find them by
// these too.

namespace zandor::ids {

inline constexpr wchar_t kTablicaClass[] = L"TFrmTablica";
inline constexpr int kLvTablica = 401;

}  // namespace zandor::ids
