#pragma once
// The banner of a limited pack in the pack tabs (price text by default at (-32, -108), size 30).
#include <memory>

#include "shop/store/UI_ShopFeatureNode.h"

class UI_ShopLimitedFeatureNode : public UI_ShopFeatureNode {
public:
    LabelDefaults labelDefaults() const override { return {-32, -108, 30}; }
    const char* nodeName() const override { return "UI_ShopLimitedFeatureNode"; }

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
