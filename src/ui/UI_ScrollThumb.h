#pragma once
// A three-piece scroll thumb (top, middle, bottom) that stretches to its target's size.
#include "platform/engine/BoxCollider.h"
#include "platform/gui/UISprite.h"

class UI_ScrollThumb : public engine::MonoBehaviour {
public:
    engine::Ref<engine::BoxCollider> target;
    engine::Ref<gui::UISprite> top, middle, bottom;
    engine::Ref<engine::BoxCollider> collider;
    engine::Vector3 cacheSize{0, 0, 0};

    void start() override;
    void update() override;
};
