#pragma once
// The login bonus calendar: 42 reward boxes in six week rows, each with its picture,
// quantity and wait, claimed boxes stamped and darkened, later weeks darkened. Opened
// after a claim it stamps the box just claimed, lights the next week when a week is done,
// and flashes every row and starts over when the chain is done.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"

class Reward;
namespace gui {
class UIAtlas;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui

// One box of the calendar.
class UI_LoginBonusRewardBox : public engine::MonoBehaviour {
public:
    static constexpr int kStarWidth = 32;

    engine::Ref<gui::UISprite> bgSprite;
    engine::Ref<gui::UISprite> rewardSprite;
    engine::Ref<gui::UISprite> getSprite;
    engine::Ref<gui::UILabel> intervalLabel;
    engine::Ref<gui::UILabel> qtyLabel;
    engine::Ref<gui::UIWidget> starContainer;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    std::shared_ptr<engine::PoolTemplate> starTemplate;

    // star_count stars 32 wide, half overlapping, centred on the container.
    void SetStars(int star_count);
    void setColor(const engine::Color& color);

    static std::shared_ptr<engine::PoolTemplate> starTemplateOf();
    static void buildTemplate(engine::GameObject* root);
};

class LoginBonusPopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* kTemplateName = "LoginBonusPopup";
    static constexpr int kBoxCount = 42;
    static constexpr int kWeekCount = 6;
    static constexpr const char* kWeekEffect = "GFX0218";

    engine::Ref<gui::UIAtlas> iconAtlas;
    engine::Ref<gui::UIAtlas> icon4Atlas;
    std::vector<engine::Ref<engine::GameObject>> weekContainerList;
    std::vector<engine::Ref<UI_LoginBonusRewardBox>> rewardBoxList;
    bool playGetAnimation = false;
    engine::Color normalColor;
    engine::Color dimColor;

    LoginBonusPopupController();

    void init() override;
    void showPopUp() override;
    void showComplete() override;
    void onBackBtnClick() override;
    void onDisable() override;
    void onDespawned() override;

    void updateRewardList(int32_t last_claim_id);
    static void setRewardInterval(UI_LoginBonusRewardBox* box, int64_t interval);
    // The first kind present wins; a kind the box cannot show leaves it unchanged.
    void setRewardInfo(UI_LoginBonusRewardBox* box, const std::shared_ptr<Reward>& reward);

    // "#.#" days, whole minutes, or "#.#" hours with their words.
    static std::string intervalText(int64_t interval);
    bool closePopup() const { return _closePopup; }
    int32_t lastClaimId() const { return _last_claim_id; }
    // The week effects still playing (for tests and the despawn).
    size_t weekEffectCount() const;

    static void registerTemplate();
    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine runShowGetSpriteEvent(engine::Ref<LoginBonusPopupController> self, int32_t last_claim_id);
    void playWeekEffect(int row);
    void despawnWeekEffects();
    int32_t rewardCount() const;
    void giveBackKeyBack();

    std::shared_ptr<Value> _loginBonusRewardDict;
    std::shared_ptr<Value> _loginBonusRewardReplaceDict;
    int32_t _last_claim_id = 0;
    bool _closePopup = true;
    bool _holdsBackKey = false;  // the stamp switched the popups' back key off
    std::vector<engine::Ref<engine::Component>> _weekEffects;
};
