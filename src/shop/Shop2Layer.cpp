/*
 * Builds a tabbed screen in which a toggle's change handler switches its panel on or off, so the
 * rest of the code changes tabs by setting toggles and leaves the panels alone. The template
 * factory creates panels, toggles and labels and ties them together by index. Initialisation then
 * sets the captions and gives the panel controllers this layer and the lobby; it has to come
 * before the first show, which takes the lobby from it. Showing and hiding share the toggles'
 * optionCanBeNone flag: it is off while the screen is up and on while all tabs are cleared.
 */
#include "shop/Shop2Layer.h"

#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopEtcController.h"
#include "shop/ShopHeroController.h"
#include "shop/ShopStoneController.h"
#include "shop/store/BuyQuorvelAndroidController.h"
#include "shop/store/BuyQuorvelController.h"
#include "shop/store/ShopFeatureAnController.h"
#include "shop/store/ShopFeatureController.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"

// The captions are set before the info is checked. An info of the wrong kind therefore still
// leaves a labelled screen, but layerInfo, the lobby and the panels are not touched.
void Shop2Layer::init(std::shared_ptr<LayerInfo> info) {
    const engine::Ref<gui::UILabel>* labels[] = {&tab1Label, &tab2Label, &tab3Label, &tab4Label,
                                                 &tab5Label, &tab6Label, &tab7Label};
    // The index gives the key: 0 asks for [[shop_tab1]] and 5 for [[shop_tab6]]. Index 6 falls
    // back to [[shop_tab1]], so tab 7 carries the same caption as tab 1.
    for (int i = 0; i < 7; ++i)
        if (auto* l = labels[i]->get())
            l->setText(LocalizationHelper::GetLocalizedString("[[shop_tab" + std::to_string(i < 6 ? i + 1 : 1) + "]]"));
    // A null info also gives a null result here and takes the same error path.
    auto typed = std::dynamic_pointer_cast<Shop2LayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("Shop2Layer.init: the open info is no Shop2LayerInfo");
        return;
    }
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    LobbySceneController* lobby = lobbySceneController.get();
    // Hides the tab button, not its panel; the panel follows the toggle's value.
    if (auto* t = tab2.get()) t->gameObject()->setActive(false);
    if (auto* t = tab1.get()) t->gameObject()->setActive(false);
    if (auto* t = tab3.get()) t->gameObject()->setActive(true);
    if (auto* t = tab7.get()) t->gameObject()->setActive(true);
    // The App Store panels stay uninitialised on this platform.
    if (auto* c = buyQuorvelAndroidController.get()) c->init(this, lobby);
    if (auto* c = shopFeatureAnController.get()) c->init(this, lobby);
    if (auto* c = shopStoneController.get()) c->init(this, lobby);
    if (auto* c = shopHeroController.get()) c->init(this, lobby);
    if (auto* c = shopEtcController.get()) c->init(this, lobby);
}

void Shop2Layer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) {
        // The handler captures nothing, so it holds no pointer to this layer after the screen has
        // gone.
        lobby->setTopBarBackBtnEnabled(true, [] { LayerController::GetInstance()->removeLayer(); });
    }
    // From here on a tap on the selected tab must not switch it off, which would leave the screen
    // without a panel.
    for (auto& tab : tabs)
        if (auto* t = tab.get()) t->optionCanBeNone = false;
    // Fires the change handler, which activates the seventh panel.
    if (auto* t = tab7.get()) t->setValue(true);
}

// Clears the tabs once the hide has finished, so the panels stay visible until then.
void Shop2Layer::OnHideDone() {
    for (auto& tab : tabs)
        if (auto* t = tab.get()) {
            // Has to come before setValue(false): a toggle in a group that may not be empty can
            // refuse to go off, and its panel would stay active.
            t->optionCanBeNone = true;
            t->setValue(false);
        }
    Layer::OnHideDone();
}

// Panels come before toggles, because a toggle's handler captures the panel it drives.
std::shared_ptr<engine::PoolTemplate> Shop2Layer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("Shop2Layer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("Shop2Layer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<Shop2Layer>();
        auto make = [](engine::GameObject* under, const std::string& name) {
            return engine::GameObject::create(name, under->transform());
        };
        engine::GameObject* panels[7] = {};
        // Inactive before their controllers come: a panel's controller wakes with its tab.
        for (int i = 0; i < 7; ++i) {
            panels[i] = make(go, "Panel" + std::to_string(i + 1));
            panels[i]->setActive(false);
        }
        // The panel index decides which tab opens a controller, as toggle i drives panels[i]. The
        // controller built on panels[5], for example, opens with Tab6.
        layer->buyQuorvelController = engine::Ref<BuyQuorvelController>(BuyQuorvelController::buildPanel(panels[0]));
        layer->shopFeatureController = engine::Ref<ShopFeatureController>(ShopFeatureController::buildPanel(panels[1]));
        layer->shopFeatureAnController =
            engine::Ref<ShopFeatureAnController>(ShopFeatureAnController::buildPanel(panels[2]));
        layer->shopStoneController = engine::Ref<ShopStoneController>(ShopStoneController::buildPanel(panels[3]));
        layer->shopHeroController = engine::Ref<ShopHeroController>(ShopHeroController::buildPanel(panels[4]));
        layer->shopEtcController = engine::Ref<ShopEtcController>(ShopEtcController::buildPanel(panels[5]));
        layer->buyQuorvelAndroidController =
            engine::Ref<BuyQuorvelAndroidController>(BuyQuorvelAndroidController::buildPanel(panels[6]));

        engine::Ref<gui::UILabel>* labels[] = {&layer->tab1Label, &layer->tab2Label, &layer->tab3Label,
                                               &layer->tab4Label, &layer->tab5Label, &layer->tab6Label,
                                               &layer->tab7Label};
        for (int i = 0; i < 7; ++i) {
            auto* tabObject = make(go, "Tab" + std::to_string(i + 1));
            auto* toggle = tabObject->addComponent<gui::UIToggle>();
            // The shared group makes the toggles exclusive: selecting one switches off the one
            // selected before, and its handler hides that panel.
            toggle->group = kTabGroup;
            // Lets the screen start with no tab selected; Show later takes this freedom away.
            toggle->optionCanBeNone = true;
            engine::Ref<gui::UIToggle> t(toggle);
            engine::Ref<engine::GameObject> content(panels[i]);
            // Runs for both directions of a change, so one handler shows and hides. The refs are
            // captured by value because the loop's locals are gone by then, and they are tested
            // before use.
            gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, content] {
                                        if (t && content) content->setActive(t->value());
                                    }));
            layer->tabs.push_back(t);
            *labels[i] = engine::Ref<gui::UILabel>(make(tabObject, "Label")->addComponent<gui::UILabel>());
        }
        // These are second references to entries of tabs, taken once the loop has filled it. Tabs
        // 4 to 6 have no such name and are reached through tabs[3] to tabs[5].
        layer->tab1 = layer->tabs[0];
        layer->tab2 = layer->tabs[1];
        layer->tab3 = layer->tabs[2];
        layer->tab7 = layer->tabs[6];
        return go;
    });
}
