#pragma once
// One hero a summon offer features, as a card of the offer's carousel: name, race,
// element, rarity stars, maximum stats, an element background effect and the hero's
// picture (its skeletal model, or a flat portrait placed by the offer's entry). With a
// stand template the hero's model also stands on a stand at one and a half times its
// size, and a tap on it plays the model's animations.
#include <memory>
#include <string>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/Value.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

namespace engine {
class Transform;
}
namespace gui {
class UILabel;
class UIPanel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
class FXLManager;
class SkeletonLoader;
class UI_PlaySkeletonAnim;
class UI_TeamHeroNode;

class UI_SummonPromotionNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;  // none: no stand
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UIWidget> heroNodeContainer;
    engine::Ref<gui::UILabel> hpLabel, atkLabel, criLabel;
    engine::Ref<gui::UILabel> hpExLabel, atkExLabel, criExLabel;
    engine::Ref<gui::UILabel> levelLabel;
    engine::Ref<gui::UILabel> typeLabel;
    engine::Ref<gui::UILabel> criChanceLabel;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UISprite> elementIcon;
    engine::Ref<gui::UITexture> heroLoader;
    engine::Ref<SkeletonLoader> skeletonLoader;
    engine::Ref<gui::UIPanel> mPanel;
    engine::Ref<UI_PlaySkeletonAnim> animateBox;
    engine::Ref<engine::Transform> _hero2d_trans;
    Value _promoHeroData = Value::object();
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Ref<UI_TeamHeroNode> _teamHeroNode;
    engine::Ref<FXLManager> _bgGfx;

    static constexpr const char* kSkeletonShaderName = "QB/Skeleton";
    static constexpr const char* kParticleShaderName = "QB/Particles/Additive";
    // The skeleton shader every card shares (looked up by the first card made).
    static const std::string& skeletonShader();
    // How often the shader was looked up since the last engine reset.
    static int skeletonShaderLookups();

    // heroData may be none (a featured id without a hero row): an empty card.
    void init(std::shared_ptr<HeroData> heroData, const Value& promoHeroData);
    // Fills the card; with none it only re-applies the skeleton shader to the stand's model.
    void UpdateHero(std::shared_ptr<HeroData> hero);
    void awake() override;
    void onDespawned() override;
    void reset();

    // The card template (labels, icon, portrait, loader, star container, stand container,
    // tap box) with the star and stand templates.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    static engine::Routine LoadPortrait(engine::Ref<UI_SummonPromotionNode> self, std::string assetName);
    void releaseStand();
};
