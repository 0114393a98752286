#pragma once
// A hero's portrait on the battle HUD: the icon, the active-skill countdown with its
// "GO!" ready presentation (frame and element effects, a pulsing label, one ready sound
// across all portraits), the seal countdown and lock icon, the state icons, the
// leader-skill effect and the touch area that opens the hero's skill panel. It shows
// what it is told; readiness comes from the rules through the HUD.
#include <functional>
#include <memory>
#include <vector>

#include "battle/skills/State.h"
#include "battle/view/UI_StateEffectNode.h"
#include "board/Element.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Component.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"

class FXLManager;
class InGame_Hero;

class UI_HeroInfoNode : public engine::MonoBehaviour {
public:
    using ClickCallback = std::function<void(UI_HeroInfoNode*)>;

    static constexpr const char* kReadyText = "GO!";
    static constexpr const char* kReadySound = "#sfx_035";
    static constexpr const char* kSealEffect = "GFX0182";

    std::shared_ptr<engine::PoolTemplate> leaderSkillFxTemplate;
    engine::Ref<gui::UITexture> heroIconTexture;
    engine::Ref<gui::UISprite> heroIconBg;
    engine::Ref<gui::UIWidget> heroIconContainer;
    engine::Ref<gui::UILabel> countDownValueLabel;
    engine::Ref<gui::UIWidget> skillCountDownContainer;
    std::vector<engine::Ref<gui::UIWidget>> stateEffectNodesContainer;
    engine::Ref<gui::UIButton> button;
    engine::Ref<engine::BoxCollider> buttonBoxCollider;
    engine::Ref<engine::GameObject> skillIcon;
    engine::Ref<engine::GameObject> skillLockIcon;
    engine::Ref<gui::UILabel> skillSealCountDownLabel;
    engine::Ref<FXLManager> readyFrameGFX;
    engine::Ref<FXLManager> ready_FireGFX, ready_WaterGFX, ready_WoodGFX, ready_ThunderGFX;
    engine::Ref<engine::AudioSource> readySfx;

    void init(std::shared_ptr<InGame_Hero> hero, ClickCallback onClick);
    engine::Routine updateActiveSkillCD(int targetValue, bool withTransition);
    engine::Routine updateSkillSealCD(bool skillSeal, int targetValue, bool withTransition);
    void updateStateUI(const std::vector<std::shared_ptr<State>>& stateList);
    engine::Routine playLeaderSkillFx();
    void onUIHeroInfoNodeClick();
    void setInActive(bool inActive);
    void showCountDown(bool show);
    void fadeNode(bool fadeIn, float duration);
    void __Tuto__forceUpdateActiveSkillAvailible() { _isHeroActiveSkillAvailible = true; }

    // Inner steps.
    void onLabelUpdateDone(int targetValue);
    void playReadyTransition(bool withSound);
    void hideAllReadyTransition();
    void setCountDownUIEnable(bool sealing);

    bool isHeroActiveSkillAvailible() const { return _isHeroActiveSkillAvailible; }
    bool isReadyState() const { return _isReadyState; }
    bool isSkillSealState() const { return _isSkillSealState; }
    int currentCDValue() const { return _currentCDValue; }
    bool colliderEnabled() const;
    void setColliderEnabled(bool enabled);
    // The ready effect of an element; none for an element without one.
    FXLManager* readyEffectOf(Element::Type element) const;
    // The ready sound playing across all portraits, or none.
    static engine::AudioSource* playingSfx();

    void awake() override;
    void onDespawned() override;

private:
    static engine::Routine cdRoutine(engine::Ref<UI_HeroInfoNode> self, int targetValue, bool withTransition);
    static engine::Routine sealRoutine(engine::Ref<UI_HeroInfoNode> self, bool skillSeal, int targetValue,
                                       bool withTransition);
    static engine::Routine leaderFxRoutine(engine::Ref<UI_HeroInfoNode> self);
    std::vector<FXLManager*> readyEffects() const;

    int _currentCDValue = 0;
    bool _isHeroActiveSkillAvailible = false;
    bool _isReadyState = false;
    bool _isSkillSealState = false;
    Element _element{Element::Type::Other};
    std::shared_ptr<UI_StateEffectNode::NodeDict> _stateNodeDict;
    ClickCallback _onUIHeroInfoNodeClick;
};
