#pragma once
// The lobby's notification screen: the mail tab (the mailbox) and the horoscope tab, a red
// dot on the mail tab while the server reports unread mail, and a greeting sound on the
// first showing of each screen object.
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
class UISprite;
class UIToggle;
}  // namespace gui
class HoroscopeInfoController;
class MessageBoxController;
class Notice;

class NotificationLayer : public Layer {
public:
    class NotificationLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr int kTabGroup = 1121;
    // The sign sprite of the built-in template, kept for a sign the table does not know.
    static constexpr const char* kDefaultSignSprite = "Horoscope_Unknown";

    std::vector<engine::Ref<gui::UIToggle>> tabs;  // 0 mail, 1 horoscope
    engine::Ref<MessageBoxController> messageBoxController;
    engine::Ref<HoroscopeInfoController> horoscopeInfoController;
    engine::Ref<gui::UISprite> messageRedIcon;
    engine::Ref<gui::UILabel> tabMailLabel;
    engine::Ref<gui::UILabel> tabHoroscopeLabel;
    engine::Ref<gui::UILabel> allDeleteBtnLabel;
    engine::Ref<gui::UILabel> allReceiveBtnLabel;
    std::shared_ptr<Notice> noticeInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    bool welcome = false;
    std::shared_ptr<NotificationLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void checkRedIcon();

    // The screen's built-in template: the two tabs with their contents, the mailbox with
    // its list, row and buttons, the horoscope text.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
