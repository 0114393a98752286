#pragma once
// A hero's icon in the hero lists.
// Stand-in until the hero collection builds it behind the same names: it keeps its hero
// and the flags shown on the icon, raises heroSelectedCallback when tapped, and carries
// the parts the growth screens reach: the press trigger whose long press opens the hero's
// detail, and the detail opener's close callback.
#include <functional>
#include <memory>
#include <string>

#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"

class UI_HeroIconNode : public engine::MonoBehaviour {
public:
    bool IsSelected = false;
    bool IsNew = false;
    bool IsLock = false;
    bool IsInUse = false;
    // Raised with the icon when it is tapped.
    std::function<void(UI_HeroIconNode*)> heroSelectedCallback;
    // The detail opener's close callback: the hero whose detail popup closed.
    std::function<void(std::shared_ptr<::UserHero>)> OnCloseHeroDetail;
    engine::Ref<gui::UIEventTrigger> pressTrigger;  // its onPress opens the detail on a long press

    void init(std::shared_ptr<::UserHero> hero, bool useAtlasSprite) {
        userHero_ = std::move(hero);
        useAtlasSprite_ = useAtlasSprite;
        IsNew = userHero_ && userHero_->isNew;
        IsLock = userHero_ && userHero_->locked;
        IsSelected = false;
        IsInUse = false;
        info_.clear();
    }
    // The icon's hero (the collection's `UserHero` property).
    const std::shared_ptr<::UserHero>& userHero() const { return userHero_; }
    // Writing the hero also hands it to the detail opener.
    void setUserHero(std::shared_ptr<::UserHero> hero) { userHero_ = std::move(hero); }
    // The text under the icon; empty hides it.
    void ShowInfo(const std::string& text) { info_ = text; }
    const std::string& info() const { return info_; }
    bool usesAtlasSprite() const { return useAtlasSprite_; }

    // A tap on the icon.
    void onClick() {
        if (heroSelectedCallback) heroSelectedCallback(this);
    }
    // The detail popup of the icon's hero closed.
    void closeDetail() {
        if (OnCloseHeroDetail) OnCloseHeroDetail(userHero_);
    }

    void awake() override {
        if (!pressTrigger) pressTrigger = engine::Ref<gui::UIEventTrigger>(gameObject()->getOrAddComponent<gui::UIEventTrigger>());
        // The long press that opens the hero's detail (the hero collection's detail opener).
        gui::EventDelegate::add(pressTrigger->onPress, gui::EventDelegate(this, "ShowDetail", [] {}));
    }
    void onDespawned() override {
        userHero_.reset();
        heroSelectedCallback = nullptr;
        OnCloseHeroDetail = nullptr;
        IsSelected = IsNew = IsLock = IsInUse = false;
        info_.clear();
    }

private:
    std::shared_ptr<::UserHero> userHero_;
    bool useAtlasSprite_ = false;
    std::string info_;
};
