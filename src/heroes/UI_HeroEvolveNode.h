#pragma once
// One evolution page of the hero detail popup: the path's number, the hero evolved into
// with both icons, and one cell per stone the path needs.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIGrid;
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui
class HeroData;
class HeroEvolveData;
class LocalSettingData;
class UI_HeroEvolveMaterialNode;
class UserHero;

class UI_HeroEvolveNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> heroMaterialNodeTemplate;
    engine::Ref<gui::UISprite> evolveIndexSprite;
    engine::Ref<gui::UILabel> evolveLabel;
    engine::Ref<gui::UITexture> currentHeroTexture, evolveHeroTexture;
    engine::Ref<gui::UIGrid> materialContainer;
    std::vector<engine::Ref<UI_HeroEvolveMaterialNode>> materialNodes;
    std::shared_ptr<HeroData> heroData;  // the hero evolved into
    std::shared_ptr<LocalSettingData> localSettingData;

    // A path whose target has no hero row shows nothing (logged); the popup leaves such
    // paths out.
    void init(std::shared_ptr<UserHero> userHero, int evolveIndex, std::shared_ptr<HeroEvolveData> heroEvolveData);
    void UpdateEvolveInfo();
    void onDespawned() override;
    int evolveIndex() const { return _evolveIndex; }

    // The hero row the path leads to, from the settings' hero list; none when missing.
    static std::shared_ptr<HeroData> evolvedHeroOf(const LocalSettingData* settings, const HeroEvolveData& path);

    static constexpr const char* kTemplateName = "UI_HeroEvolveNode";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    std::shared_ptr<UserHero> _userHero;
    int _evolveIndex = -1;
    std::shared_ptr<HeroEvolveData> _heroEvolveData;
};
