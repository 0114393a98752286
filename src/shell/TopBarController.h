#pragma once
// The lobby's top bar, shown above every lobby screen: level, name and experience, credit,
// coins, power, and energy with the countdown to its next refill step; a back and an option
// button whose actions the lobby installs. Between replies the bar refills energy on the
// client, one step per refill interval, keeping the steps' phase. Screens that animate
// rewards set single values, and the reward fly-to effect aims at the anchor points.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace gui {
class UIButton;
class UILabel;
class UIProgressBar;
}  // namespace gui
class LocalSettingData;
class User;

class TopBarController : public engine::MonoBehaviour {
public:
    using onBackBtnClickCallBack = std::function<void()>;
    using onOptionBtnClickCallBack = std::function<void()>;

    static constexpr float kTickSeconds = 0.2f;

    engine::Ref<gui::UILabel> levelLabel;
    engine::Ref<gui::UILabel> userNameLabel;
    engine::Ref<gui::UIProgressBar> expBar;
    engine::Ref<gui::UILabel> creditLabel;
    engine::Ref<gui::UILabel> coinsLabel;
    engine::Ref<gui::UIProgressBar> powerBar;
    engine::Ref<gui::UILabel> powerLabel;
    engine::Ref<gui::UIProgressBar> energyBar;
    engine::Ref<gui::UILabel> energyValueLabel;
    engine::Ref<gui::UILabel> energyTimeLabel;
    engine::Ref<gui::UIButton> backBtn;
    engine::Ref<gui::UIButton> optionBtn;
    // Where the reward fly-to effect lands coin, credit, energy, experience and power icons.
    engine::Ref<engine::GameObject> coinPt;
    engine::Ref<engine::GameObject> creditPt;
    engine::Ref<engine::GameObject> staPt;
    engine::Ref<engine::GameObject> expPt;
    engine::Ref<engine::GameObject> powerPt;

    onBackBtnClickCallBack backBtnClickCallback;
    onOptionBtnClickCallBack optionBtnClickCallback;

    std::shared_ptr<User> user;
    std::shared_ptr<LocalSettingData> localSettingData;
    bool isEnergyCounterRuning = false;
    int64_t nextEnergyRemainTime = 0;

    // Builds the bar's widgets, buttons and anchor points under root (the bar's template).
    static void buildTemplate(engine::GameObject* root);

    void init();
    void updateTopBar();
    void updateUserEnergy();
    void setUserLevel(int level, bool withEffect);
    void updateUserName();
    void updateUserCredit();
    void updateUserCoin();
    void updateUserExpBarValue();
    void setUserCoin(int64_t coins);
    void setUserExpBarValue(float value);
    void onBackBtnClick();
    void onOptionBtnClick();
    void setBackBtnEnabled(bool enabled);
    void setOptionBtnEnabled(bool enabled);
    bool isBackBtnEnabled() const;
    bool isOptionBtnEnabled() const;

    // "{0:n0}" in the invariant culture: 1234567 -> "1,234,567".
    static std::string thousands(int64_t value);
    // "{0:0}:{1:00}" of a remaining time in seconds.
    static std::string countdown(int64_t seconds);

private:
    static engine::Routine energyCounter(engine::Ref<TopBarController> self);
    static engine::Routine doSetUserLevel(engine::Ref<TopBarController> self, int level);
    void showEnergy();
    engine::RoutineHandle ticker_;
    bool backEnabled_ = false;
    bool optionEnabled_ = true;
};
