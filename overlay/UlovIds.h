#pragma once

// The results overlay's class, controls and popup menu items. The end-to-end
// tests find the controls by these IDs too.

namespace zandor::ids {

// Named after the form class.
inline constexpr wchar_t kUlovClass[] = L"TFrmUlov";

inline constexpr int kLb1 = 201;
inline constexpr int kEdit1 = 202;
inline constexpr int kComboBox1 = 203;
inline constexpr int kLb2 = 204;
inline constexpr int kLbVash = 205;
inline constexpr int kLb3 = 206;
inline constexpr int kLabel1 = 207;
inline constexpr int kLb4 = 208;
inline constexpr int kLabel2 = 209;
inline constexpr int kLb5 = 210;
inline constexpr int kLabel3 = 211;

// The popup menu (PopupMenu1); WM_COMMAND identifiers.
inline constexpr int kPopMenuClose = 301;
inline constexpr int kPopMenuClear = 302;
inline constexpr int kPopMenuCopy = 303;
inline constexpr int kPopMenuTable = 304;

}  // namespace zandor::ids
