#pragma once
// A hero the mission gave, on the mission result screen: face down with the card of the
// hero's rarity grade; the whole cell turns over to show the hero's picture.
#include <memory>

#include "map/UI_RewardOpeningCell.h"

class HeroData;

class UI_RewardHeroCell : public UI_RewardOpeningCell {
public:
    engine::Ref<gui::UITexture> heroTexture_Known;
    engine::Ref<gui::UISprite> heroSprite_Unknown;
    std::shared_ptr<HeroData> rewardHeroData;  // read by the screen

    static UI_RewardHeroCell* build(engine::Transform* parent);
    void initWithHeroData(const std::shared_ptr<HeroData>& hero);

protected:
    engine::Transform* turningPart() override;
    gui::UISprite* card() override { return heroSprite_Unknown.get(); }
    gui::UITexture* picture() override { return heroTexture_Known.get(); }
};
