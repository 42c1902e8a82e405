#pragma once
// The style bits of a resource-script item: what the parser sets from the style
// words and the dialog builder reads back through the service.
#include <cstdint>

// dwStyle
constexpr int32_t GS_TABSTOP = 0x01;
constexpr int32_t GS_RESIZE = 0x02;
constexpr int32_t GS_DISABLE = 0x04;
constexpr int32_t GS_CAPTION = 0x08;
constexpr int32_t GS_VISIBLE = 0x10;
constexpr int32_t GS_DRAGMOVE = 0x20;
constexpr int32_t GS_VSCROLL = 0x40;
constexpr int32_t GS_HSCROLL = 0x80;
// dwEditStyle
constexpr int32_t GES_READONLY = 0x01;
constexpr int32_t GES_CENTER = 0x02;
constexpr int32_t GES_RIGHT = 0x04;
constexpr int32_t GES_NUMBER = 0x08;
constexpr int32_t GES_WANTRETURN = 0x10;
// dwButtonStyle
constexpr int32_t GBS_AUTO3STATE = 0x01;
constexpr int32_t GBS_PUSHLIKE = 0x02;
// dwListStyle
constexpr int32_t GLBS_MULTIPLESEL = 0x01;
constexpr int32_t GLBS_NOTIFY = 0x02;
constexpr int32_t GLBS_SORT = 0x04;
constexpr int32_t GLBS_WANTKEYBOARDINPUT = 0x08;
// dwScrollStyle
constexpr int32_t GSBS_HORZ = 0x01;
constexpr int32_t GSBS_VERT = 0x02;
