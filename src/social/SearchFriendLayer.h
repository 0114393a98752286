#pragma once
// The search for a player by account id. A player who can be invited (a stranger, or one
// who asked this player) opens the invite-one screen; an id matching nobody, the player's
// own id, an empty text or the id of a search still unanswered shows a message instead.
// A failed search forgets its id, so the same id can be searched again at once.
#include <memory>
#include <string>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UIInput;
class UILabel;
}  // namespace gui
class GeneralPopupController;

class SearchFriendLayer : public Layer, public ActionCallBack {
public:
    class SearchFriendLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    engine::Ref<LobbySceneController> lobbySceneController;
    engine::Ref<gui::UILabel> userAccountIdLabel;
    engine::Ref<gui::UILabel> searchAccountIdLabel;  // the label of the id field
    engine::Ref<gui::UIInput> searchInput;           // the id field
    engine::Ref<gui::UILabel> userIDLabel, searchIDLabel, searchBtnLabel, searchFrdLabel;
    std::string tempSearchAccountId;
    engine::Ref<GeneralPopupController> _alertPopupController;
    std::shared_ptr<engine::PoolTemplate> inviteSingleFriendLayerTemplate;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void onDespawned() override;
    void OnSearchClick();
    void actionSuccess(ActionBase& action) override;
    // A search that failed: its id is forgotten, the request's own error popup shown.
    void onSearchFail(ActionBase& action, const std::string& errorMsg);

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    std::string typedText() const;
    void clearInput();
    void showAlert(const std::string& key);
};
