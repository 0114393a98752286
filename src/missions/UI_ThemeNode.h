#pragma once
// One island (theme) on the theme lists of the mission screens: its banner or name, its
// exploration percentage, a bonus-event banner, a countdown for timed themes and, for themes
// opened with keys, the key cost and the unlock countdown. The screens place it, bind their
// handlers to its event trigger and decide what a tap does.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/TweenHelper.h"

class Horoscrope;
class Theme;
namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIEventTrigger;
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui

class UI_ThemeNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> backSprite;
    engine::Ref<gui::UISprite> frontSprite;
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> explorationLabel;
    engine::Ref<gui::UILabel> completenessLabel;
    engine::Ref<gui::UILabel> timeLabel;
    engine::Ref<engine::GameObject> nameContainer;
    engine::Ref<engine::GameObject> bannerContainer;
    engine::Ref<engine::GameObject> bonusContainer;
    engine::Ref<gui::UILabel> bonusLabel;
    engine::Ref<engine::GameObject> specialEventIcon;
    engine::Ref<engine::GameObject> eventMark;
    engine::Ref<engine::GameObject> timeContainer;
    engine::Ref<engine::GameObject> progressContainer;
    engine::Ref<engine::GameObject> unlockBtn;
    engine::Ref<gui::UISprite> keyImg;
    engine::Ref<gui::UILabel> keyNeededLabel;

    int keyId = 0;  // the theme key that unlocks it (silver or gold), 0 when none
    int keyNeeded = 0;
    int64_t expiryTime = 0;  // end of the player's unlock window, server Unix seconds
    bool isLocked = false;
    std::shared_ptr<Theme> theme;  // none after a reset
    std::shared_ptr<Horoscrope> horoscope;
    TweenHelper::Color32 whiteColor{255, 255, 255, 255};
    TweenHelper::Color32 yellowColor{255, 255, 0, 255};
    engine::Vector3 defaultPosition{0, 0, 0};
    engine::Ref<gui::UIEventTrigger> eventTrigger;  // the screens add their click and drag handlers
    bool themeDisable = false;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

    void awake() override;
    virtual void init(std::shared_ptr<Theme> theme);
    void loadTheme();
    virtual void setDisable(bool disable);
    void toggleEvent(bool show);
    bool containsBanner() const;
    void setLocked(bool locked);
    void setExpiryTime(int64_t expiry) { expiryTime = expiry; }
    bool isExpired() const;
    void updateExpiryTime();
    // The sign named by the theme's extra key "horoscope" (an integer code).
    bool tryGetThemeHorscrope(std::shared_ptr<Horoscrope>& sign) const;
    void onDespawned() override;

    // The countdown text for t seconds left, or the countdown hidden (365 days and more).
    void showCountdown(int64_t secondsLeft);

private:
    static engine::Routine updateTime(engine::Ref<UI_ThemeNode> self);
    static engine::Routine updateTimeForLocked(engine::Ref<UI_ThemeNode> self);
};
