#pragma once
// A one-line marquee: the text moves left at 50 units per second and starts over once
// it has moved its own width.
#include <string>

#include "platform/gui/UILabel.h"

class UI_ScrollingTextBanner : public engine::MonoBehaviour {
public:
    static constexpr float Speed = 50;

    std::string text;
    engine::Ref<gui::UILabel> textToShow, textToShowB;
    engine::Ref<engine::Transform> labelObj;
    engine::Vector3 localPos{0, 0, 0};
    engine::Vector3 moveTo{0, 0, 0};
    engine::Vector3 collapsedPos{0, 0, 0};
    int collapsedWidth = 0;
    int expandedWidth = 0;
    bool labelBool = false;

    void checkPos();
    void reset();
    void update() override;
};
