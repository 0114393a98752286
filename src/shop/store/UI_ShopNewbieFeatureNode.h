#pragma once
// The banner of a newbie pack in the pack tabs (price text by default at (-242, -108), size 44).
#include <memory>

#include "shop/store/UI_ShopFeatureNode.h"

class UI_ShopNewbieFeatureNode : public UI_ShopFeatureNode {
public:
    LabelDefaults labelDefaults() const override { return {-242, -108, 44}; }
    const char* nodeName() const override { return "UI_ShopNewbieFeatureNode"; }

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
