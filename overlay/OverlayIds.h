#pragma once

// The results overlay's class, controls and popup menu items. The end-to-end
// tests find the controls by these IDs too.

namespace zandor::ids {

// Named after the form class.
inline constexpr wchar_t kOverlayClass[] = L"TFrmUlov";

inline constexpr int kConditionLabel = 201;
inline constexpr int kFishBox = 202;
inline constexpr int kModeList = 203;
inline constexpr int kOwnCaption = 204;
inline constexpr int kOwnResult = 205;
inline constexpr int kPlace1Caption = 206;
inline constexpr int kPlace1Result = 207;
inline constexpr int kPlace2Caption = 208;
inline constexpr int kPlace2Result = 209;
inline constexpr int kPlace3Caption = 210;
inline constexpr int kPlace3Result = 211;

// The popup menu (menu_); WM_COMMAND identifiers.
inline constexpr int kMenuHide = 301;
inline constexpr int kMenuClear = 302;
inline constexpr int kMenuCopy = 303;
inline constexpr int kMenuWholeTable = 304;

}  // namespace zandor::ids
