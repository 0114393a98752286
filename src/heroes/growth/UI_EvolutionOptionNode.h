#pragma once
// One evolution path in the options popup: the target hero's icon and name, the option's
// number ("TitleTeamType_{n}") and the stones it needs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui
class HeroData;
class HeroEvolveData;
class Item;
class UI_StoneRequireIconNode;
class UIBetterGrid;
class UserItem;

class UI_EvolutionOptionNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<HeroData> evolutedHero;
    std::shared_ptr<HeroEvolveData> evolveData;
    engine::Ref<gui::UITexture> heroIcon;
    engine::Ref<gui::UISprite> indexSprite;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<UIBetterGrid> stoneGrid;
    std::shared_ptr<engine::PoolTemplate> stoneCellTemplate;
    std::vector<engine::Ref<UI_StoneRequireIconNode>> stoneCells;
    std::vector<std::shared_ptr<Item>> itemList;
    std::vector<std::shared_ptr<UserItem>> userItemList;
    std::string iconTextureName;  // the texture asked for ("#{asset_key}-icon")
    std::function<void(UI_EvolutionOptionNode*)> onClick;

    void init(std::shared_ptr<HeroData> hero, std::shared_ptr<HeroEvolveData> row, int nodeIidx);
    void reset();
    void OnClick();

    void awake() override;
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> makeTemplate(std::shared_ptr<engine::PoolTemplate> stoneCellTemplate);
};
