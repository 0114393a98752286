#pragma once
// What the daily-mission and newbie-mission tabs share: the list's scroll view and grid,
// the row spawning, placing and links, the go routing of an unfinished mission, the
// tutorial placeholder row, the claim reply's presentation and the requests' retry popups.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/IPopupCallBack.h"

class LobbySceneController;
class Reward;
class UIBetterGrid;
class UI_TaskMsgNode;
namespace gui {
class UIButton;
class UIScrollView;
}  // namespace gui

class TaskTabHelper {
public:
    // A row with the controller's two subscriptions on it.
    struct RowLink {
        engine::Ref<UI_TaskMsgNode> row;
        engine::EventToken receive = 0;
        engine::EventToken go = 0;
    };

    // One claim out at a time per tab. A second press while a claim is out would send a
    // second claim (the server refuses it with an error popup, or a reply finds the wrong
    // row), so the guard holds the claim from its send until its reply, or until the
    // retry popup of its failure is answered other than RIGHT; meanwhile the tab's other
    // buttons are off. The pressed row's own button stays as the row left it.
    class ClaimGuard {
    public:
        bool busy() const { return static_cast<bool>(_claim); }
        ActionBase* claim() const { return _claim.get(); }
        // Takes claim and switches off the enabled receive buttons of rows; false (logged)
        // while another claim is out. Taking the claim already held only keeps it.
        bool begin(const std::shared_ptr<ActionBase>& claim, const std::vector<UI_TaskMsgNode*>& rows);
        // The held claim is over (its reply, or its failure given up): the buttons the
        // guard switched off come back. Another request than the held one does nothing.
        void end(const ActionBase* claim);
        // The tab hides: the rows go, a claim still out answers to no row.
        void clear();

    private:
        std::shared_ptr<ActionBase> _claim;
        std::vector<engine::Ref<gui::UIButton>> _switchedOff;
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

    // The error popups come from one pool, so a request's last error popup may be the
    // very object another request shows now: each popup answers for the request it was
    // shown for.
    class RetryPopups {
    public:
        using Answer = std::function<void(ActionBase*, PopupButton)>;
        // Shows the request's retry popup; its answer goes to answer with that request.
        void show(ActionBase& action, const std::string& errorMsg, Answer answer);
        // The request whose error popup this is, if it is the last one shown; else none.
        ActionBase* failedFor(PopupBaseControllerV2* popup) const;

    private:
        // A claim is a request of its own, which the popup's answer keeps alive.
        std::weak_ptr<ActionBase> _lastFailed;
    };

    // The request's replies go to the controller's actionSuccess and its failures to its
    // actionFail, while the controller lives.
    template <typename Ctrl>
    static void answerTo(ActionBase& action, Ctrl* owner) {
        engine::Ref<Ctrl> self(owner);
        action.setCallback(self);
        action.actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
            if (auto* s = self.get()) s->actionFail(a, code, msg);
        };
    }

    // A tab's scroll view (soft-clipped, vertical) with its row grid under root.
    static void buildList(engine::GameObject* root, engine::Ref<gui::UIScrollView>& scrollView,
                          engine::Ref<UIBetterGrid>& bGrid);

    template <typename Row>
    static void registerRowTemplate() {
        registerRowTemplate(Row::kTemplateName, Row::buildTemplate);
    }
    static void registerRowTemplate(const std::string& name, std::function<void(engine::GameObject*)> build);

    // A pooled row under the grid; none when the pool gives nothing, or (logged with
    // missing) when the template has no row of that kind.
    template <typename Row>
    static Row* spawnRow(const std::shared_ptr<engine::PoolTemplate>& tpl, UIBetterGrid* grid, const std::string& missing) {
        engine::GameObject* o = spawnUnder(tpl, grid);
        if (!o) return nullptr;
        auto* row = o->getComponent<Row>();
        if (!row) logMissing(missing);
        return row;
    }

    // The rows of the ordered records, one cell below the other, kept in nodes; a record
    // whose row cannot be made is skipped without leaving a gap.
    template <typename Row, typename List, typename Make>
    static void placeRows(const List& ordered, Make make,
                          std::vector<engine::Ref<Row>>& nodes, UIBetterGrid* grid, gui::UIScrollView* scrollView) {
        int i = 0;
        for (const auto& record : ordered) {
            Row* row = make(record);
            if (!row) continue;
            place(row, i, grid);
            nodes.emplace_back(row);
            ++i;
        }
        relayout(grid, scrollView);
    }

    // link with the controller's two member handlers, called while the controller lives.
    template <typename Ctrl>
    static RowLink link(UI_TaskMsgNode* row, Ctrl* owner, void (Ctrl::*onReceive)(int, std::shared_ptr<Value>),
                        void (Ctrl::*onGo)(int, std::shared_ptr<Value>), gui::UIScrollView* scrollView) {
        engine::Ref<Ctrl> self(owner);
        return link(
            row,
            [self, onReceive](int id, std::shared_ptr<Value> r) {
                if (auto* s = self.get()) (s->*onReceive)(id, std::move(r));
            },
            [self, onGo](int id, std::shared_ptr<Value> r) {
                if (auto* s = self.get()) (s->*onGo)(id, std::move(r));
            },
            scrollView);
    }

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
    // Row index's place in the grid's column.
    static void place(UI_TaskMsgNode* row, int index, UIBetterGrid* grid);

    // The claim reply: the reward flies from the row (the envelope opens first for the mail
    // and gift icons) and the top bar follows, then the callback, then the row is claimed.
    // Without the row (the tab was switched during the claim) or without a bundle nothing
    // plays and no row changes; the top bar is still refreshed and the callback called.
    static void presentClaim(engine::MonoBehaviour* owner, UI_TaskMsgNode* row, const std::shared_ptr<Reward>& reward,
                             LobbySceneController* lobby, const std::function<void()>& onClaimRewardCallback);

private:
    static engine::GameObject* spawnUnder(const std::shared_ptr<engine::PoolTemplate>& tpl, UIBetterGrid* grid);
    static void logMissing(const std::string& missing);
};
