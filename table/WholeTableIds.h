#pragma once

// The whole-table window's class, list and menu, and the past count's
// dialog. The end-to-end tests find them by these too.

namespace zandor::ids {

inline constexpr wchar_t kWholeTableClass[] = L"TFrmTablica";
inline constexpr int kWholeTableList = 401;
inline constexpr int kMenuPastCount = 402;  // "Прошлый счёт...", Ctrl+O
inline constexpr int kMenuLiveTable = 403;  // "Текущая таблица", F5

// "Прошлый счёт"; its buttons are IDOK "Открыть" and IDCANCEL "Отмена".
inline constexpr wchar_t kPastCountClass[] = L"TFrmPastCount";
inline constexpr int kLbDay = 411;      // the label "День"
inline constexpr int kLstDay = 412;     // its list of day files
inline constexpr int kLbMark = 413;     // the label "Отметка"
inline constexpr int kLvMarks = 414;    // the day's marks
inline constexpr int kLbReading = 415;  // "Читаю журнал…" while a read is under way

}  // namespace zandor::ids
