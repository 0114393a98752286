#pragma once
// What the daily-mission and newbie-mission tabs share: the go routing of an unfinished
// mission, the tutorial placeholder row, the claim reply's presentation, the row links
// and the answers of the requests' retry popups.
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/IPopupCallBack.h"

class LobbySceneController;
class Reward;
class UIBetterGrid;
class UI_TaskMsgNode;
namespace gui {
class UIScrollView;
}

class TaskTabHelper {
public:
    // A row with the controller's two subscriptions on it.
    struct RowLink {
        engine::Ref<UI_TaskMsgNode> row;
        engine::EventToken receive = 0;
        engine::EventToken go = 0;
    };

    // Hands a retry popup's answer to its controller while the controller lives.
    class PopupAnswer : public IPopupCallBack {
    public:
        using Handler = std::function<void(PopupBaseControllerV2*, PopupButton)>;
        explicit PopupAnswer(Handler handler) : handler_(std::move(handler)) {}
        void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
            if (handler_) handler_(popup, button);
        }

    private:
        Handler handler_;
    };

    // The first routing key present decides; the lobby's operations apply their own
    // feature locks. A value of the wrong kind for the deciding key is logged and does
    // nothing; no known key does nothing.
    static void goFor(LobbySceneController* lobby, const std::shared_ptr<Value>& redirect);

    // True while a copy of the stored tutorial progress has not passed Finished_STAGE_BATTLE.
    static bool placeholderDue();
    // A pooled row under the grid with the three localised texts and the coin sprite, its
    // button enabled and shown; no record, no subscriber.
    static UI_TaskMsgNode* makePlaceholder(const std::shared_ptr<engine::PoolTemplate>& tpl, UIBetterGrid* grid,
                                           gui::UIScrollView* scrollView, const std::string& titleKey,
                                           const std::string& descKey, const std::string& detailKey);
    // Subscribes the controller's two handlers and binds the row's drag to the list.
    static RowLink link(UI_TaskMsgNode* row, std::function<void(int, std::shared_ptr<Value>)> onReceive,
                        std::function<void(int, std::shared_ptr<Value>)> onGo, gui::UIScrollView* scrollView);
    // Unsubscribes and returns the row to the UI pool.
    static void release(RowLink& link);
    static void despawn(engine::Ref<UI_TaskMsgNode>& row);
    static void relayout(UIBetterGrid* grid, gui::UIScrollView* scrollView);

    // The claim reply: the reward flies from the row (the envelope opens first for the mail
    // and gift icons) and the top bar follows, then the callback, then the row is claimed.
    // Without the row (the tab was switched during the claim) or without a bundle nothing
    // plays and no row changes; the top bar is still refreshed and the callback called.
    static void presentClaim(engine::MonoBehaviour* owner, UI_TaskMsgNode* row, const std::shared_ptr<Reward>& reward,
                             LobbySceneController* lobby, const std::function<void()>& onClaimRewardCallback);
};
