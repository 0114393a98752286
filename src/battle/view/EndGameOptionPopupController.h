#pragma once
// The advice popup after a lost mission (template "EndGameOptionPopup"): the advice text
// (uiDesc), the OK button (centerBtnLabel "[[common_ok_button]]", in okPanel) and three
// suggestions in confirmPanel: hero upgrade, team and summon. A suggestion runs the
// handlers of its event with the popup, then loads "LobbyScene" (no opaque background,
// fade-in and fade-out) - also when nobody is subscribed. OK and the back key answer the
// popup callback (CENTER, BACK). reset empties the advice text; a despawn resets, so a
// reopened popup shows no advice until the opener sets it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}

class EndGameOptionPopupController : public PopupBaseControllerV2 {
public:
    // The handler type of the three events: it receives the popup.
    using onClickCallBack = std::function<void(EndGameOptionPopupController*)>;

    // A multicast event whose subscriptions are removed by the token add returned; adding
    // the same handler twice runs it twice, and each token takes one copy away.
    class ClickEvent {
    public:
        using Handler = onClickCallBack;
        int32_t add(Handler h) {
            handlers_.emplace_back(++lastToken_, std::move(h));
            return lastToken_;
        }
        // A handler that does not look at the popup.
        int32_t add(std::function<void()> h) {
            if (!h) return add(Handler{});
            return add(Handler([h = std::move(h)](EndGameOptionPopupController*) { h(); }));
        }
        void remove(int32_t token) {
            std::erase_if(handlers_, [token](const auto& e) { return e.first == token; });
        }
        size_t size() const { return handlers_.size(); }
        void raise(EndGameOptionPopupController* popup = nullptr) const {
            auto copy = handlers_;  // a handler may unsubscribe
            for (const auto& [token, h] : copy)
                if (h) h(popup);
        }

    private:
        std::vector<std::pair<int32_t, Handler>> handlers_;
        int32_t lastToken_ = 0;
    };

    engine::Ref<engine::GameObject> okPanel;
    engine::Ref<engine::GameObject> confirmPanel;
    engine::Ref<gui::UILabel> uiDesc;
    engine::Ref<gui::UILabel> centerBtnLabel;
    engine::Ref<gui::UIButton> upgradeBtn, teamBtn, summonBtn, centerBtn;

    ClickEvent clickUpgradeCallBack;
    ClickEvent clickTeamCallBack;
    ClickEvent clickSummonCallBack;

    // The advice text shown.
    std::string description() const;
    void setDescription(std::string text);
    std::string centerButtonText() const;
    void reset();

    // The three suggestion buttons.
    void OnHeroUpgradeBtnClick() { choose(clickUpgradeCallBack); }
    void OnHeroBtnClick() { choose(clickTeamCallBack); }
    void OnSummonBtnClick() { choose(clickSummonCallBack); }
    void onClickUpgradeBtn() { OnHeroUpgradeBtnClick(); }
    void onClickTeamBtn() { OnHeroBtnClick(); }
    void onClickSummonBtn() { OnSummonBtnClick(); }

    void init() override;
    void onDespawned() override;
    // The popup has no fade of its own: it is up on the next frame.
    engine::Routine showWithAnimation() override { co_await engine::NextFrame{}; }
    engine::Routine closeWithAnimation() override { co_await engine::NextFrame{}; }

    static void buildTemplate(engine::GameObject* root);
    // Makes "EndGameOptionPopup" known to the popup manager (once).
    static void registerTemplate();

private:
    void choose(const ClickEvent& event);
    std::string _description;
};
