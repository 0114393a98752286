/*
 * Binds the shared mission strip to the unlocked mission kinds. The template factory creates the
 * object and its widgets, and init then checks the info, opens the screen through openWith and
 * looks up the user and the two shop products. Loading a kind goes through the base class, with
 * listForKind supplying the themes from the local theme table and, for some kinds, the current
 * special mission. A reload reuses the kind the switch button currently shows.
 */
#include "missions/MainMissionLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/Theme.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionThemeButton.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/ShopProduct.h"
#include "net/SpecialMission.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "social/FriendDetailLayer.h"
#include "ui/BackGroundGManager.h"

namespace {

// Product ids are stored as text, so each is parsed before comparing; null entries and ids that do
// not parse are passed over. Gives null when no product list is stored or none matches.
std::shared_ptr<ShopProduct> mainMissionProduct(int productId) {
    auto products = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>();
    if (!products) return nullptr;
    for (const auto& p : *products) {
        if (!p) continue;
        int32_t id = 0;
        if (ObjectExtensions::tryParseInt32(p->product_ID, id) && id == productId) return p;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<engine::PoolTemplate> MainMissionLayer::buildTemplate() {
    // The friend-hero screen a map tap opens.
    auto friendDetail = FriendDetailLayer::buildTemplate();
    // The friend screen's template is built once and captured by value, so the layers this factory
    // makes share it.
    return engine::PoolTemplate::fromFactory("MainMissionLayer", [friendDetail](engine::Transform* parent) {
        auto* go = engine::GameObject::create("MainMissionLayer", parent);
        go->addComponent<gui::UIPanel>();
        // The widgets first, so that awake finds the strip to wire.
        go->setActive(false);
        auto* layer = go->addComponent<MainMissionLayer>();
        buildBaseTemplate(go, layer);
        layer->friendDetailLayerTemplate = friendDetail;
        go->setActive(true);
        return go;
    });
}

void MainMissionLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast leaves layerInfo null for a foreign info type, and the return below then skips
    // opening and leaves user and products as they were.
    layerInfo = std::dynamic_pointer_cast<MainMissionLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("MainMissionLayer: the open info is no MainMissionLayerInfo");
        return;
    }
    openWith(*layerInfo, true);
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    // The products are looked up once per init, so a product list stored later is not seen until
    // the next init.
    shopHeroProduct = mainMissionProduct(kHeroLimitProductId);
    shopEnergyProduct = mainMissionProduct(kEnergyProductId);
}

void MainMissionLayer::ReloadThemeNodes() {
    // Without a switch button there is no kind to reload, and the strip stays as it is.
    if (auto* b = missionThemeButton.get()) LoadThemeNodesByMissionType(b->MissionType());
}

void MainMissionLayer::LoadThemeNodesByMissionType(MissionThemeType type) {
    MissionLayerBase::LoadThemeNodesByMissionType(type);
}

std::optional<MainMissionLayer::ThemeList> MainMissionLayer::listForKind(MissionThemeType type) {
    std::shared_ptr<Theme> special;
    // The special mission is fetched for these three kinds alone; for the others, special stays
    // null.
    if (type == MissionThemeType::Weekly || type == MissionThemeType::Special || type == MissionThemeType::TimeLimit)
        if (auto mission = InfoController::GetInstance()->getInstanceInfo<SpecialMission>(true))
            special = mission->GetTheme(0);
    // Stands in for the theme table when the local settings or their list are missing, so the
    // rules get an empty list instead of a null dereference.
    const ThemeList none;
    return MissionRules::themeListForKind(
        type, localSettingData && localSettingData->themeList ? *localSettingData->themeList : none, special, themeList);
}
