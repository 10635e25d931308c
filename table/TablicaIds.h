#pragma once

// The whole-table window's class, list and menu, and the past count's
// dialog. The end-to-end tests find them by these too.

namespace zandor::ids {

inline constexpr wchar_t kTablicaClass[] = L"TFrmTablica";
inline constexpr int kLvTablica = 401;
inline constexpr int kMnPastCount = 402;  // "Прошлый счёт...", Ctrl+O
inline constexpr int kMnLiveTable = 403;  // "Текущая таблица", F5

// "Прошлый счёт"; its buttons are IDOK "Открыть" and IDCANCEL "Отмена".
inline constexpr wchar_t kPastCountClass[] = L"TFrmPastCount";
inline constexpr int kLbDay = 411;
inline constexpr int kLvMarks = 412;
inline constexpr int kLbDayLabel = 413;
inline constexpr int kLbMarksLabel = 414;

}  // namespace zandor::ids
