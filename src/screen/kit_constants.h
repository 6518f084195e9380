// The colours and the frame the program's menus and lists are drawn with.
#pragma once

#include "screen/box_style.h"

namespace screen {

//                                     frame title item  current select help  inactive shadow
constexpr MenuColors TopicMenuColors   {0x71, 0x11, 0x70, 0x0F,   0x74,  0x07, 0x78,    0x00};
constexpr MenuColors UtilityMenuColors {0x71, 0x2E, 0x70, 0x0F,   0x74,  0x07, 0x19,    0x78};

//                                     upper  lower  upper  lower  horizontal vertical
//                                     left   left   right  right
constexpr FrameChars SingleLineFrame   {0xDA,  0xC0,  0xBF,  0xD9,  0xC4,      0xB3};

//                                     items frame title current marked marked current
constexpr PickColors IndexListColors   {0x70, 0x71, 0x71, 0x0F,   0x0F,  0x0F};

}  // namespace screen
