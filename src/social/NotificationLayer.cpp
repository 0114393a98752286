/*
 * Runs the lobby layer that holds the mailbox and the horoscope as two tabs. init must come before
 * Show: it stores the lobby and passes it to both content controllers, and Show uses it for the
 * transition and the back button. Selecting a tab fires its toggle's change event, which switches
 * the matching content on or off, so Show and OnHideDone drive the contents only through the tabs.
 * The red dot on the mail tab follows the Notice info and is read again on each Show and whenever
 * the mailbox reports a claim. buildTemplate creates the widgets and makes these connections.
 */
#include "social/NotificationLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "social/HoroscopeInfoController.h"
#include "social/MessageBoxController.h"
#include "social/UI_MessageNode.h"
#include "ui/BackGroundGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"
#include "ui/WidgetSet.h"

void NotificationLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for an info of another type and for a null info alike; the layer then
    // keeps its fields unchanged and the controllers are not initialised.
    auto typed = std::dynamic_pointer_cast<NotificationLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("NotificationLayer.init: the open info is no NotificationLayerInfo");
        return;
    }
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    LobbySceneController* lobby = lobbySceneController.get();
    if (auto* box = messageBoxController.get()) {
        box->init(lobby);
        // The mailbox keeps this callback, so it holds a Ref and checks it instead of relying on
        // the layer still being there.
        engine::Ref<NotificationLayer> self(this);
        box->onClaimRewardCallback = [self] {
            if (auto* s = self.get()) s->checkRedIcon();
        };
    }
    if (auto* horoscope = horoscopeInfoController.get()) horoscope->init(lobby);
}

void NotificationLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    // The lobby can be null here if init was refused or the lobby is gone; the back button below
    // is set up only when it exists.
    AssignTransition(lobby);
    Layer::Show();
    DebugHelper::Log("NotificationLayer Show");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) {
        // The top bar keeps the callback beyond this call, hence a Ref that is checked at the
        // click.
        engine::Ref<LobbySceneController> l(lobby);
        lobby->setTopBarBackBtnEnabled(true, [l] {
            if (auto* s = l.get()) s->onTopBarBackBtnClick();
        });
    }
    WidgetSet::setLocalizedText(tabMailLabel, "[[common_mail]]");
    WidgetSet::setLocalizedText(tabHoroscopeLabel, "[[common_horoscope_info]]");
    WidgetSet::setLocalizedText(allDeleteBtnLabel, "[[common_all_delete]]");
    WidgetSet::setLocalizedText(allReceiveBtnLabel, "[[common_all_receive]]");
    // While the layer is open one tab must stay selected, so tapping the active tab cannot leave
    // both contents hidden. OnHideDone lifts this again.
    for (auto& tab : tabs)
        if (auto* t = tab.get()) t->optionCanBeNone = false;
    // The layer opens on the mail tab. OnHideDone left it off, so this is a real change from false
    // to true and its event activates the mail content.
    if (!tabs.empty())
        if (auto* mail = tabs[0].get()) mail->setValue(true);
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // The horoscope tab shows only when the local setting is exactly 1; without settings it is
    // hidden. Only the tab button is switched here, its content follows the toggle.
    if (tabs.size() > 1)
        if (auto* horoscope = tabs[1].get()) horoscope->gameObject()->setActive(settings && settings->toggleHoroscope == 1);
    checkRedIcon();
    // The sound plays on the first Show only; welcome stays set when the layer hides and opens
    // again.
    if (!welcome) {
        SoundGManager::Play("#sfx_1004", false);
        welcome = true;
    }
}

// Brings the dot and the lobby's own count up to date together, so the two do not drift apart
// after a claim.
void NotificationLayer::checkRedIcon() {
    DebugHelper::Log("NotificationLayer checkRedIcon");
    noticeInfo = InfoController::GetInstance()->getInstanceInfo<Notice>(true);
    // Without a Notice, or with any value other than 1, the dot is hidden.
    if (auto* dot = messageRedIcon.get()) dot->gameObject()->setActive(noticeInfo && noticeInfo->messageAvailable == 1);
    if (auto* lobby = lobbySceneController.get()) lobby->updateLobbyCount();
}

void NotificationLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("NotificationLayer Hide");
}

// Clears the selection only after the hide has finished, so the content stays visible while the
// layer is leaving.
void NotificationLayer::OnHideDone() {
    for (auto& tab : tabs)
        if (auto* t = tab.get()) {
            // This has to come before setValue(false): a toggle group that demands a selection
            // would not let its active tab go off.
            t->optionCanBeNone = true;
            t->setValue(false);
        }
    Layer::OnHideDone();
}

std::shared_ptr<engine::PoolTemplate> NotificationLayer::buildTemplate() {
    // The factory builds a complete tree for each instance and takes nothing from outside but the
    // parent. All the links between the parts are therefore made inside it.
    return engine::PoolTemplate::fromFactory("NotificationLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("NotificationLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<NotificationLayer>();
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto label = [&](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
        };

        // Contents first (inactive), then the tabs that switch them.
        auto* mailContent = make(go, "MailContent");
        auto* mailAtlas = make(go, "MailAtlas")->addComponent<gui::UIAtlas>();
        auto* icon1Atlas = make(go, "Icon1Atlas")->addComponent<gui::UIAtlas>();
        auto* scroll = make(mailContent, "ScrollView");
        auto* panel = scroll->addComponent<gui::UIPanel>();
        panel->setClipping(gui::UIPanel::Clipping::SoftClip);
        // The clip area is exactly one row wide and 600 high; with cells of 130 about four and a
        // half rows are visible, the rest is reached by dragging.
        panel->setBaseClipRegion({0, 0, UI_MessageNode::kRowWidth, 600});
        auto* view = scroll->addComponent<gui::UIScrollView>();
        view->movement = gui::UIScrollView::Movement::Vertical;
        auto* grid = make(scroll, "Grid")->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Vertical;
        grid->cellWidth = UI_MessageNode::kRowWidth;
        grid->cellHeight = 130;
        auto* box = mailContent->addComponent<MessageBoxController>();
        box->scrollView = engine::Ref<gui::UIScrollView>(view);
        box->bGrid = engine::Ref<UIBetterGrid>(grid);
        engine::Ref<MessageBoxController> boxRef(box);
        // Makes a button under the mail content that calls a method of the mailbox. The caption is
        // handed back through the reference parameter, while the button itself is the return
        // value.
        auto boxButton = [&](const char* name, void (MessageBoxController::*handler)(), engine::Ref<gui::UILabel>& caption) {
            auto* b = make(mailContent, name);
            b->addComponent<gui::UISprite>();
            auto* button = b->addComponent<gui::UIButton>();
            gui::EventDelegate::add(button->onClick, gui::EventDelegate([boxRef, handler] {
                                        if (auto* s = boxRef.get()) (s->*handler)();
                                    }));
            caption = label(b, "Label");
            return engine::Ref<gui::UIButton>(button);
        };
        // The mailbox gets the button and the layer gets its label, because Show sets the
        // localised captions.
        box->removeAllButton = boxButton("DeleteAllButton", &MessageBoxController::onRemoveAllMessages, layer->allDeleteBtnLabel);
        box->collectAllButton = boxButton("ReceiveAllButton", &MessageBoxController::onClaimRewardFromAllMessages,
                                          layer->allReceiveBtnLabel);
        // The template for the item cells that the message rows receive. It has the texture, the
        // two sprites and the quantity label that UI_ItemInfo needs for the different kinds of
        // reward.
        auto cellTemplate = engine::PoolTemplate::fromFactory("MailFlyingItemCell", [](engine::Transform* p) {
            auto* c = engine::GameObject::create("ItemCell", p);
            auto* cell = c->addComponent<UI_ItemInfo>();
            cell->uiTexture = engine::Ref<gui::UITexture>(engine::GameObject::create("Texture", c->transform())->addComponent<gui::UITexture>());
            cell->uiSprite = engine::Ref<gui::UISprite>(engine::GameObject::create("Sprite", c->transform())->addComponent<gui::UISprite>());
            cell->uiSpriteB = engine::Ref<gui::UISprite>(engine::GameObject::create("SpriteB", c->transform())->addComponent<gui::UISprite>());
            cell->label = engine::Ref<gui::UILabel>(engine::GameObject::create("Qty", c->transform())->addComponent<gui::UILabel>());
            return c;
        });
        // Both atlases live under this layer, and the row template gets them as Refs along with
        // the cell template.
        box->messageNodeTemplate = UI_MessageNode::buildTemplate(engine::Ref<gui::UIAtlas>(mailAtlas),
                                                                 engine::Ref<gui::UIAtlas>(icon1Atlas), cellTemplate);
        layer->messageBoxController = boxRef;
        // The content starts switched off to match its tab, which is not selected yet; the first
        // Show turns both on.
        mailContent->setActive(false);

        auto* horoscopeContent = make(go, "HoroscopeContent");
        auto* horoscope = horoscopeContent->addComponent<HoroscopeInfoController>();
        horoscope->titleLabel = label(horoscopeContent, "Title");
        horoscope->horoscopeSprite = engine::Ref<gui::UISprite>(make(horoscopeContent, "Sign")->addComponent<gui::UISprite>());
        horoscope->horoscopeSprite->setSpriteName(kDefaultSignSprite);
        auto* textScroll = make(horoscopeContent, "ScrollView");
        auto* textPanel = textScroll->addComponent<gui::UIPanel>();
        textPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
        textPanel->setBaseClipRegion({0, 0, 500, 400});
        auto* textView = textScroll->addComponent<gui::UIScrollView>();
        textView->movement = gui::UIScrollView::Movement::Vertical;
        horoscope->scrollView = engine::Ref<gui::UIScrollView>(textView);
        auto* textGrid = make(textScroll, "Grid")->addComponent<UIBetterGrid>();
        horoscope->bGrid = engine::Ref<UIBetterGrid>(textGrid);
        auto* desc = make(textGrid->gameObject(), "Description")->addComponent<gui::UILabel>();
        desc->setDimensions(500, 20);
        // The description grows downwards with its text, and what exceeds the 400 units of the
        // view is scrolled.
        desc->setOverflowMethod(gui::UILabel::Overflow::ResizeHeight);
        horoscope->descriptionLabel = engine::Ref<gui::UILabel>(desc);
        layer->horoscopeInfoController = engine::Ref<HoroscopeInfoController>(horoscope);
        horoscopeContent->setActive(false);

        // The order of the pairs fixes the indexes: tabs[0] is mail and tabs[1] is the horoscope.
        // Show and the label code below rely on it.
        for (auto [name, content] : {std::pair{"MailTab", mailContent}, std::pair{"HoroscopeTab", horoscopeContent}}) {
            auto* tabObject = make(go, name);
            auto* toggle = tabObject->addComponent<gui::UIToggle>();
            // Sharing a group makes the tabs exclusive: selecting one switches the other off.
            toggle->group = kTabGroup;
            engine::Ref<gui::UIToggle> t(toggle);
            engine::Ref<engine::GameObject> c(content);
            gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, c] {
                                        // Each tab handles only its own content. On a switch the
                                        // event of the tab going off hides one content and the
                                        // event of the tab going on shows the other.
                                        if (t && c) c->setActive(t->value());
                                    }));
            layer->tabs.push_back(t);
        }
        // Needs the loop above to have filled both entries, since they are used here without a
        // check.
        layer->tabMailLabel = label(layer->tabs[0]->gameObject(), "Label");
        layer->tabHoroscopeLabel = label(layer->tabs[1]->gameObject(), "Label");
        auto* dot = make(layer->tabs[0]->gameObject(), "RedDot");
        layer->messageRedIcon = engine::Ref<gui::UISprite>(dot->addComponent<gui::UISprite>());
        // Hidden until checkRedIcon has read the Notice, so no dot appears before its state is
        // known.
        dot->setActive(false);
        return go;
    });
}
