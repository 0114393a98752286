/*
 * Fills a reusable theme node from a Theme and keeps its look in step with lock state, bonus event
 * and remaining time. buildTemplate makes the widget tree, init binds a theme to it, and
 * onDespawned strips it for the next use. During init, loadTheme first picks banner or name,
 * setDisable then corrects that choice by whether a texture really arrived, and toggleEvent comes
 * last because setDisable also writes the bonus container. The countdown routines run alongside,
 * one step per frame, and reread the theme or expiryTime each time, so a changed value reaches a
 * running countdown by itself.
 */
#include "missions/UI_ThemeNode.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "foundation/Theme.h"
#include "foundation/UIAtlasManager.h"
#include "missions/MissionNodeRules.h"
#include "missions/ThemeHelper.h"
#include "net/Horoscrope.h"
#include "net/InfoController.h"
#include "net/ThemeBonus.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Tweens.h"
#include "ui/WidgetSet.h"

namespace {

// isExpired and the unlock countdown both take the time from here, so they measure expiryTime
// against the same clock.
int64_t themeNodeServerNow() { return DateTimeHelper::getCurrentTimeStamp(true, true); }

// A number of the extra object, or none (logged) when it does not convert.
template <typename T>
std::optional<T> themeNodeExtraNumber(const Value& extra, const char* key, int themeId) {
    // An absent key is normal and gives none silently, while a value that fails to convert is
    // logged first. Callers see the same empty result for both.
    auto it = extra.find(key);
    if (it == extra.end()) return std::nullopt;
    try {
        if constexpr (std::is_same_v<T, float>) return ObjectExtensions::ToFloat(*it);
        else return ObjectExtensions::ToInt(*it);
    } catch (const std::exception& e) {
        engine::Log::warning("UI_ThemeNode: theme " + std::to_string(themeId) + " has an unreadable \"" + key +
                             "\": " + e.what());
        return std::nullopt;
    }
}

}  // namespace

// Each label or sprite that is shown and hidden as a group sits under its container object, so
// switching the container is enough and the code elsewhere rarely touches the child itself. The
// unlock button works the same way: the key picture and the key count are its children and vanish
// with it.
void UI_ThemeNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_ThemeNode>();
    auto child = [](const char* name, engine::GameObject* parent) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](const char* name, engine::GameObject* parent) {
        return engine::Ref<gui::UILabel>(child(name, parent)->addComponent<gui::UILabel>());
    };
    auto sprite = [&](const char* name, engine::GameObject* parent) {
        return engine::Ref<gui::UISprite>(child(name, parent)->addComponent<gui::UISprite>());
    };
    auto object = [&](const char* name, engine::GameObject* parent) { return engine::Ref<engine::GameObject>(child(name, parent)); };
    // The collider and the event trigger both sit on the root, so the whole 300 by 240 area
    // answers to one set of handlers.
    root->addComponent<engine::BoxCollider>()->size = engine::Vector3(300, 240, 1);
    node->eventTrigger = engine::Ref<gui::UIEventTrigger>(root->addComponent<gui::UIEventTrigger>());
    node->backSprite = sprite("Back", root);
    node->frontSprite = sprite("Front", root);
    node->nameContainer = object("NameContainer", root);
    node->nameLabel = label("NameLabel", node->nameContainer.get());
    node->bannerContainer = object("BannerContainer", root);
    node->bannerTexture = engine::Ref<gui::UITexture>(child("Banner", node->bannerContainer.get())->addComponent<gui::UITexture>());
    node->bonusContainer = object("BonusContainer", root);
    node->bonusLabel = label("BonusLabel", node->bonusContainer.get());
    node->specialEventIcon = object("SpecialEventIcon", root);
    node->eventMark = object("EventMark", root);
    node->progressContainer = object("ProgressContainer", root);
    node->explorationLabel = label("ExplorationLabel", node->progressContainer.get());
    node->completenessLabel = label("CompletenessLabel", node->progressContainer.get());
    node->timeContainer = object("TimeContainer", root);
    node->timeLabel = label("TimeLabel", node->timeContainer.get());
    node->unlockBtn = object("UnlockBtn", root);
    node->keyImg = sprite("KeyImg", node->unlockBtn.get());
    node->keyNeededLabel = label("KeyNeededLabel", node->unlockBtn.get());
}

std::shared_ptr<engine::PoolTemplate> UI_ThemeNode::poolTemplate() {
    return engine::PoolTemplate::fromFactory("UI_ThemeNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_ThemeNode", parent);
        buildTemplate(go);
        return go;
    });
}

void UI_ThemeNode::awake() {
    // A reference that is already set wins. Without a trigger on the object it stays empty, which
    // onDespawned allows for.
    if (!eventTrigger)
        if (auto* t = gameObject()->getComponent<gui::UIEventTrigger>()) eventTrigger = engine::Ref<gui::UIEventTrigger>(t);
}

// Binds a theme to this node. Later steps overrule earlier ones on the same widgets, so their
// order is part of the result: base look, then locked look, then availability, then bonus event.
void UI_ThemeNode::init(std::shared_ptr<Theme> t) {
    theme = std::move(t);
    // A pooled node may have shown a locked theme before.
    keyId = 0;
    keyNeeded = 0;
    horoscope.reset();
    if (!theme) {
        engine::Log::error("UI_ThemeNode: init without a theme");
        return;
    }
    // Kept as a field as well as in the theme, so the position is still known after onDespawned
    // has dropped the theme.
    defaultPosition = engine::Vector3(static_cast<float>(theme->x), static_cast<float>(theme->y), 0);
    WidgetSet::setText(nameLabel, LocalizationHelper::GetLocalizedString(theme->short_name));
    WidgetSet::setText(explorationLabel, StringFormat::format("{0}%", theme->exploration));
    WidgetSet::setText(completenessLabel, LocalizationHelper::GetLocalizedString("[[common_completeness]]"));
    loadTheme();

    // The countdown starts hidden and updateTime switches it on, so this line has to stay before
    // startRoutine. The other way round, it could hide a countdown that has just been shown.
    WidgetSet::setActive(timeContainer, false);
    const MissionThemeType kind = theme->missionThemeType;
    // The routines are static and receive a Ref by value, not a bare this, so after each wait they
    // can test whether the node still exists.
    engine::Ref<UI_ThemeNode> self(this);
    if (kind == MissionThemeType::Weekly || kind == MissionThemeType::Special || kind == MissionThemeType::TimeLimit)
        startRoutine(updateTime(self));

    WidgetSet::setActive(unlockBtn, false);
    if (theme->unlock_requirement.empty()) {
        setDisable(false);
        WidgetSet::setActive(progressContainer, true);
        WidgetSet::setActive(unlockBtn, false);
    }
    if (kind == MissionThemeType::Special_Locked || kind == MissionThemeType::TimeLimit_Locked) {
        WidgetSet::setActive(unlockBtn, true);
        // setDisable(true) hides the progress container, so the next line has to follow it to
        // bring the percentage back for a locked theme.
        setDisable(true);
        WidgetSet::setActive(progressContainer, true);
        startRoutine(updateTimeForLocked(self));
        MissionNodeRules::KeyCost cost = MissionNodeRules::keyCost(theme->unlock_requirement, theme->theme_id);
        // A keyId of 0 means the requirement names no key. The fields then keep the zeros set at
        // the top of init and the key widgets are left as they are.
        if (cost.keyId != 0) {
            keyId = cost.keyId;
            keyNeeded = cost.keyNeeded;
            if (!QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(cost.spriteName, keyImg.get()))
                engine::Log::warning("UI_ThemeNode: no sprite \"" + cost.spriteName + "\" for the key picture");
            // A cost of 3 keys reads "x3".
            WidgetSet::setText(keyNeededLabel, StringFormat::format("{0}{1}", "x", keyNeeded));
        }
        if (auto s = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
            s && s->lockedMissionHoroscopeDict && s->lockedMissionHoroscopeDict->is_object()) {
            const Value& zodiac = *s->lockedMissionHoroscopeDict;
            // JSON object keys are strings, so theme 12 is looked up as "12". A theme without an
            // entry keeps the empty horoscope set above.
            if (auto it = zodiac.find(std::to_string(theme->theme_id)); it != zodiac.end()) {
                try {
                    horoscope = std::make_shared<Horoscrope>(ObjectExtensions::ToInt(*it));
                } catch (const std::exception& e) {
                    engine::Log::warning("UI_ThemeNode: the zodiac sign of theme " + std::to_string(theme->theme_id) +
                                         " is no number: " + e.what());
                }
            }
        }
    }

    // Availability has the last word over the locked look: an unavailable theme ends grey with
    // progress and bonus hidden, and its bonus is not looked up.
    if (!ThemeHelper::checkThemeAvailable(theme->theme_id)) {
        setDisable(true);
        return;
    }
    setDisable(false);
    auto bonuses = InfoController::GetInstance()->getInstanceInfo<ModelList<ThemeBonus>>(true);
    if (!bonuses) return;
    std::shared_ptr<ThemeBonus> bonus;
    // The first bonus for this theme wins and empty entries are skipped.
    for (const auto& b : *bonuses)
        if (b && b->themeId == theme->theme_id) {
            bonus = b;
            break;
        }
    if (!bonus || !bonus->eventValid()) {
        toggleEvent(false);
        return;
    }
    // Has to come after setDisable(false), which hides the bonus container for a theme without a
    // banner texture. This call shows it again while the event is valid.
    toggleEvent(true);
    if (auto* l = bonusLabel.get()) {
        l->setColor(whiteColor.toColor());
        l->setText(bonus->eventText);
        TweenHelper::FadeInOutWithColor(l, yellowColor, 0.5f, 0.2f);
    }
}

void UI_ThemeNode::loadTheme() {
    if (!theme) return;
    if (containsBanner()) {
        // A failed load still goes on and sets an empty texture. The later setDisable(false) in
        // init sees that and shows the name, so the theme does not stay unlabelled.
        auto picture = QuorvelBrevint::AssetBundleManager::GetInstance()->Load<engine::TextureAsset>(theme->bannerAssetKey, true);
        if (!picture)
            engine::Log::warning("UI_ThemeNode: no banner picture \"" + theme->bannerAssetKey + "\" for theme " +
                                 std::to_string(theme->theme_id));
        if (auto* b = bannerTexture.get()) b->setMainTexture(picture);
        WidgetSet::setActive(bannerContainer, true);
        WidgetSet::setActive(nameContainer, false);
    } else {
        WidgetSet::setActive(bannerContainer, false);
        WidgetSet::setActive(nameContainer, true);
    }
    if (!theme->extraDict) return;
    const Value& extra = *theme->extraDict;
    // Names in the extra object may be other JSON types than strings, so these are turned into
    // text first. The result tells the caller whether the atlas had the sprite.
    auto setSprite = [this](const engine::Ref<gui::UISprite>& sprite, const Value& name) {
        std::string text = name.is_string() ? name.get<std::string>() : ObjectExtensions::ToString(name);
        bool ok = QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(text, sprite.get());
        if (!ok)
            engine::Log::warning("UI_ThemeNode: no sprite \"" + text + "\" for theme " + std::to_string(theme->theme_id));
        return ok;
    };
    if (auto it = extra.find("back"); it != extra.end()) setSprite(backSprite, *it);
    auto front = extra.find("front");
    if (front == extra.end()) {
        WidgetSet::setActive(frontSprite, false);
        return;
    }
    WidgetSet::setActive(frontSprite, true);
    if (!setSprite(frontSprite, *front)) return;
    // Scale and both offsets take effect only together. With front_scale 0.5, front_offsetX 10 and
    // front_offsetY -4 the sprite goes to (10, -4, 0) at half size. If one offset is missing,
    // makePixelPerfect has already run but position and scale stay untouched.
    auto scale = themeNodeExtraNumber<float>(extra, "front_scale", theme->theme_id);
    if (!scale) return;
    gui::UISprite* sprite = frontSprite.get();
    if (!sprite) return;
    sprite->makePixelPerfect();
    auto ox = themeNodeExtraNumber<int>(extra, "front_offsetX", theme->theme_id);
    auto oy = themeNodeExtraNumber<int>(extra, "front_offsetY", theme->theme_id);
    if (ox && oy) {
        sprite->transform()->setLocalPosition(engine::Vector3(static_cast<float>(*ox), static_cast<float>(*oy), 0));
        sprite->transform()->setLocalScale(engine::Vector3(*scale, *scale, *scale));
    }
}

// Disabling greys both sprites and leaves the name and banner choice alone. Enabling makes that
// choice again from the texture really present, not from the asset key, and restores the bonus
// only if the event mark is still on.
void UI_ThemeNode::setDisable(bool disable) {
    const gui::Color tint = disable ? gui::Color(0.5f, 0.5f, 0.5f, 1) : gui::Color(1, 1, 1, 1);
    if (disable) {
        WidgetSet::setActive(bonusContainer, false);
        WidgetSet::setActive(progressContainer, false);
    } else {
        gui::UITexture* banner = bannerTexture.get();
        if (!banner || !banner->mainTexture()) {
            WidgetSet::setActive(nameContainer, true);
            WidgetSet::setActive(bonusContainer, false);
        } else {
            WidgetSet::setActive(nameContainer, false);
            auto* mark = eventMark.get();
            WidgetSet::setActive(bonusContainer, mark && mark->activeSelf());
        }
        WidgetSet::setActive(progressContainer, true);
    }
    if (auto* b = backSprite.get()) b->setColor(tint);
    if (auto* f = frontSprite.get()) f->setColor(tint);
    themeDisable = disable;
}

void UI_ThemeNode::toggleEvent(bool show) {
    WidgetSet::setActive(bonusContainer, show);
    WidgetSet::setActive(specialEventIcon, show);
    WidgetSet::setActive(eventMark, show);
}

bool UI_ThemeNode::containsBanner() const { return theme && !theme->bannerAssetKey.empty(); }

void UI_ThemeNode::setLocked(bool locked) {
    isLocked = locked;
    WidgetSet::setActive(unlockBtn, locked);
    WidgetSet::setActive(timeContainer, !locked);
    setDisable(locked);
    // Undoes the part of setDisable(true) that hides progress, so a locked node still shows its
    // percentage.
    WidgetSet::setActive(progressContainer, true);
}

// The second equal to expiryTime still counts as inside the window, which matches the comparison
// in updateTimeForLocked.
bool UI_ThemeNode::isExpired() const { return expiryTime < themeNodeServerNow(); }

// setExpiryTime only stores the number. A countdown that has already ended does not notice it, so
// this call is needed to start one again.
void UI_ThemeNode::updateExpiryTime() { startRoutine(updateTimeForLocked(engine::Ref<UI_ThemeNode>(this))); }

bool UI_ThemeNode::tryGetThemeHorscrope(std::shared_ptr<Horoscrope>& sign) const {
    // Cleared first, so the caller never keeps an old sign when the result is false.
    sign.reset();
    if (!theme || !theme->extraDict) return false;
    auto code = themeNodeExtraNumber<int>(*theme->extraDict, "horoscope", theme->theme_id);
    if (!code) return false;
    sign = std::make_shared<Horoscrope>(*code);
    return true;
}

void UI_ThemeNode::showCountdown(int64_t secondsLeft) {
    if (auto text = MissionNodeRules::countdownText(secondsLeft)) WidgetSet::setText(timeLabel, *text);
    else WidgetSet::setActive(timeContainer, false);
}

engine::Routine UI_ThemeNode::updateTime(engine::Ref<UI_ThemeNode> self) {
    if (!self || !self->theme) co_return;
    int64_t t = self->theme->getTimeRemained();
    WidgetSet::setActive(self->timeContainer, true);
    // The theme is tested again after each wait because onDespawned resets it, which is what ends
    // this loop on a node that goes back to the pool.
    while (self && self->theme) {
        if (t <= 0) {
            WidgetSet::setActive(self->timeContainer, false);
            co_return;
        }
        self->showCountdown(t);
        t = self->theme->getTimeRemained();
        co_await engine::NextFrame{};
    }
}

engine::Routine UI_ThemeNode::updateTimeForLocked(engine::Ref<UI_ThemeNode> self) {
    if (!self) co_return;
    const int64_t now = themeNodeServerNow();
    int64_t t = 0;
    // Past the window t stays 0 and the routine ends below without showing the container. With 90
    // seconds left it shows the container and counts from 90.
    if (now <= self->expiryTime) {
        t = self->expiryTime - now;
        WidgetSet::setActive(self->timeContainer, true);
    }
    while (self) {
        // The unlock window's end keeps the last text shown.
        if (t <= 0) co_return;
        self->showCountdown(t);
        t = self->expiryTime - themeNodeServerNow();
        co_await engine::NextFrame{};
    }
}

void UI_ThemeNode::onDespawned() {
    engine::Log::log("OnDespawned:" + gameObject()->name());
    theme.reset();
    // loadTheme sets a texture only for themes with a banner. Without this line a reused node
    // would keep the old picture, and setDisable(false) would hide the name of a theme that has no
    // banner.
    if (auto* b = bannerTexture.get()) b->setMainTexture(nullptr);
    if (auto* l = bonusLabel.get()) tween::Tweens::kill(tween::TweenId(l), false);
    if (auto* e = eventTrigger.get()) {
        // Handlers are added by the screens, so leaving them here would let a reused node call the
        // previous screen's handlers too.
        e->onClick.clear();
        e->onDragStart.clear();
    }
}
