#pragma once

// The one dark palette every widget's colour parameters default to. The main
// window passes the theme's colours instead; these serve a widget made alone.
namespace dark_palette {
inline constexpr const char* dark_one = "#1b1e23";
inline constexpr const char* dark_two = "#1e2229";
inline constexpr const char* dark_three = "#21252d";
inline constexpr const char* dark_four = "#272c36";
inline constexpr const char* bg_one = "#2c313c";
inline constexpr const char* bg_two = "#343b48";
inline constexpr const char* bg_three = "#3c4454";
inline constexpr const char* icon_color = "#c3ccdf";
inline constexpr const char* icon_hover = "#dce1ec";
inline constexpr const char* icon_pressed = "#edf0f5";
inline constexpr const char* icon_active = "#f5f6f9";
inline constexpr const char* context_color = "#568af2";
inline constexpr const char* context_hover = "#6c99f4";
inline constexpr const char* context_pressed = "#3f6fd1";
inline constexpr const char* text_foreground = "#8a95aa";
inline constexpr const char* text_active = "#dce1ec";
} // namespace dark_palette
