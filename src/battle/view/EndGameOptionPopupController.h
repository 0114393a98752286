#pragma once
// The advice popup after a lost mission (template "EndGameOptionPopup"): a description,
// a centre button "[[common_ok_button]]" and three choices (hero upgrade, team, summon).
// A choice tells the subscribers of its event, then loads "LobbyScene" (no opaque
// background, fade-in and fade-out); the centre button and the back key answer the popup
// callback. reset empties the description.
//
// Stand-in until the battle presentation builds the drawn popup: the choice buttons are
// the OnClick* calls, and the description is kept as text.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}

class EndGameOptionPopupController : public PopupBaseControllerV2 {
public:
    // A multicast event whose subscriptions are removed by the token add returned.
    class ClickEvent {
    public:
        using Handler = std::function<void()>;
        int32_t add(Handler h) {
            handlers_.emplace_back(++lastToken_, std::move(h));
            return lastToken_;
        }
        void remove(int32_t token) {
            std::erase_if(handlers_, [token](const auto& e) { return e.first == token; });
        }
        size_t size() const { return handlers_.size(); }
        void raise() const {
            auto copy = handlers_;  // a handler may unsubscribe
            for (const auto& [token, h] : copy)
                if (h) h();
        }

    private:
        std::vector<std::pair<int32_t, Handler>> handlers_;
        int32_t lastToken_ = 0;
    };

    ClickEvent clickUpgradeCallBack;
    ClickEvent clickTeamCallBack;
    ClickEvent clickSummonCallBack;

    const std::string& description() const { return _description; }
    void setDescription(std::string text) { _description = std::move(text); }
    std::string centerButtonText() const;
    void reset() { _description.clear(); }

    // The three choice buttons.
    void onClickUpgradeBtn() { choose(clickUpgradeCallBack); }
    void onClickTeamBtn() { choose(clickTeamCallBack); }
    void onClickSummonBtn() { choose(clickSummonCallBack); }

    void init() override {}
    void onDespawned() override;
    engine::Routine showWithAnimation() override { co_await engine::NextFrame{}; }
    engine::Routine closeWithAnimation() override { co_await engine::NextFrame{}; }

    static void buildTemplate(engine::GameObject* root);
    // Makes "EndGameOptionPopup" known to the popup manager (once).
    static void registerTemplate();

private:
    void choose(const ClickEvent& event);
    std::string _description;
};
