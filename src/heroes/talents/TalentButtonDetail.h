#pragma once

#include <string>

class UI_HeroTalentButton_v2;

// The description of the talent a button shows (its override first), plain or with colour
// tags; empty for no button, no talent or no content row. A talent whose value cannot be read
// is logged under `owner` and shows no text rather than ending the tab.
std::string TalentButtonDetail(const UI_HeroTalentButton_v2* button, bool withColor, const char* owner);
