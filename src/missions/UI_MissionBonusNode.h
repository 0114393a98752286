#pragma once
// One row of the mission bonus popup: an achievement of a map with its reward, its claim
// button or claimed stamp, and its description cut to two lines.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

class MailBoxPopupController;
class MissionAchievement;
namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIAtlas;
class UIButton;
class UIDragScrollView;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui

class UI_MissionBonusNode : public engine::MonoBehaviour, public IPopupCallBack {
public:
    using onClickMessageDelegate = std::function<void(int achievementId)>;

    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UISprite> icon;
    engine::Ref<gui::UISprite> starSprite;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UILabel> msgLabel;
    engine::Ref<gui::UILabel> rewardLabel;
    engine::Ref<gui::UILabel> receivedLabel;
    engine::Ref<gui::UIButton> receiveButton;
    engine::Ref<gui::UILabel> receiveButtonLabel;
    engine::Ref<gui::UIWidget> receivedStamp;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    engine::Ref<gui::UIAtlas> mailAtlas;
    engine::Ref<gui::UIAtlas> icon1Atlas;
    engine::Ref<engine::GameObject> startPt;
    engine::Ref<engine::GameObject> endPt;
    std::shared_ptr<engine::PoolTemplate> itemCellTemplate;
    // The mail-box popup the rows answer to (one for all rows; none opens it).
    static inline engine::Ref<MailBoxPopupController> _mailBoxPopupController;
    std::shared_ptr<MissionAchievement> achievementData;  // the map node's own object

    static void buildTemplate(engine::GameObject* root);

    void init(std::shared_ptr<MissionAchievement> achievement);
    void onClickReceive();
    void Claimed();
    void OnMailDetail() {}
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onDespawned() override;

    // The event raised with the achievement id when the claim button is pressed.
    int addOnReceiveItem(onClickMessageDelegate handler);
    void removeOnReceiveItem(int token);

    // The text cut to two lines of a label: fitOffset tells how many leading characters
    // must go for the rest to fit one line (0 when it fits); a second line that does not
    // fit either ends in "...".
    static std::string twoLineText(const std::string& text, const std::function<int(const std::string&)>& fitOffset);

private:
    std::vector<std::pair<int, onClickMessageDelegate>> _onReceiveItem;
    int _nextToken = 0;
};
