#pragma once
// The horoscope tab of the notification screen: the player's zodiac sign and the day's
// horoscope text, asked from the server each time the tab opens and emptied when it
// closes. A failed request offers a retry.
#include <memory>
#include <string>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

namespace gui {
class UILabel;
class UIScrollView;
class UISprite;
}  // namespace gui
class ActionGetHoroscopeInfo;
class LobbySceneController;
class UIBetterGrid;

class HoroscopeInfoController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;
    engine::Ref<gui::UILabel> descriptionLabel;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UISprite> horoscopeSprite;
    std::shared_ptr<ActionGetHoroscopeInfo> actionGetHoroscopeInfo;
    engine::Ref<LobbySceneController> lobbySceneController;

    void init(LobbySceneController* lobby);
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void onEnable() override;
    void onDisable() override;

    // The sprite of a sign (1 Aries .. 12 Pisces); empty for any other value.
    static std::string spriteNameOf(int sign);

private:
    class ErrorAnswer;
    void sendRequest();
    void layOutText();
    std::shared_ptr<IPopupCallBack> errorAnswer_;
};
