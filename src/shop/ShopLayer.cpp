/*
 * Runs the main shop screen: a fixed menu of five rows, a promotion text and an animated figure.
 * init takes the screen templates and row texts, Show builds the rows and picks the stored
 * products, and Hide undoes this. Two rows open other screens; the other three go through
 * ShopManager, whose answer reaches onConfirmBuyItem, and that sends the purchase. Energy needs a
 * price reply from the server before it gets that far. The card-payment test at the end is
 * separate: it posts a hashed form and starts the payment kit if the answer allows it.
 */
#include "shop/ShopLayer.h"

#include <openssl/evp.h>

#include <cstdio>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Settings.h"
#include "platform/http/Client.h"
#include "platform/services/CardPaymentKit.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionGetShopProductList.h"
#include "net/InfoController.h"
#include "net/Promotion.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "shell/LobbySceneController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/ShopManager.h"
#include "shop/ShopPanelParts.h"
#include "shop/UI_ShopListNode.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

namespace {
// One menu row. init copies the icon and title into the display lists, while buildRows takes click
// straight from the table by the same index, so the lists must keep the table's order.
struct ShopLayerRow {
    const char* icon;
    const char* title;
    void (ShopLayer::*click)();
};
// The array size comes from kRowCount. An extra entry does not compile, but a missing one leaves
// null pointers in the last element, so change the count and the entries together.
const ShopLayerRow kShopLayerRows[ShopLayer::kRowCount] = {
    {"IconCredit", "[[common_shop_quorvel]]", &ShopLayer::getQuorvelProduct},
    {"MailGift001", "[[common_shop_gift_pack]]", &ShopLayer::getGiftPackProduct},
    {"ShopIcon001", "[[common_shop_energy]]", &ShopLayer::onRecoverEnergy},
    {"ShopIcon002", "[[common_shop_hero_limit]]", &ShopLayer::onBuyHeroLimit},
    {"ShopIcon003", "[[common_shop_frd_limit]]", &ShopLayer::onBuyFriendLimit},
};

// The animation playing on track 0, else the one the model starts with.
std::string shopLayerCurrentAnimation(skeleton::SkeletonAnimation* model, const std::string& fallback) {
    // The caller passes its last known name as the fallback, so the animation routine keeps
    // alternating even without a model.
    if (!model) return fallback;
    if (auto entry = model->state().getCurrent(0)) return entry->animationName();
    return model->animationName.empty() ? fallback : model->animationName;
}
}  // namespace

void ShopLayer::init(std::shared_ptr<LayerInfo> info) {
    LobbyScreenStandIn::init(info);
    auto typed = std::dynamic_pointer_cast<ShopLayerInfo>(info);
    // If the info has another type, init stops before the row texts are filled. On a new layer the
    // lists are then empty and buildRows makes no rows.
    if (!typed) {
        DebugHelper::LogError("ShopLayer.init: the open info is no ShopLayerInfo");
        return;
    }
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    if (auto* lobby = lobbySceneController.get()) {
        // A template already set on this layer is kept; the lobby's is used only to fill a gap.
        if (!buyQuorvelAnLayerTemplate) buyQuorvelAnLayerTemplate = lobby->buyQuorvelAnLayerTemplate;
        if (!buyGiftPackLayerTemplate) buyGiftPackLayerTemplate = lobby->buyGiftPackLayerTemplate;
    }
    // Cleared first, so that a second init does not list every row twice.
    displayIcon.clear();
    displayTitle.clear();
    for (const auto& row : kShopLayerRows) {
        displayIcon.emplace_back(row.icon);
        displayTitle.push_back(LocalizationHelper::GetLocalizedString(row.title));
    }
    if (auto* l = titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_shop_title]]"));
}

void ShopLayer::Show() {
    LobbyScreenStandIn::Show();  // the lobby's fade, then the base show
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get())
        lobby->setTopBarBackBtnEnabled(true, [] { LayerController::GetInstance()->removeLayer(); });
    // Has to come before the product search below, because it also reloads _productList.
    buildRows();
    showPromotion();
    // Stopping the old routine first keeps a repeated Show from leaving two of them switching the
    // same model.
    stopRoutine(kGoddessRoutine);
    startRoutine(kGoddessRoutine, updateGoddessAnim(engine::Ref<ShopLayer>(this)));
    // Resets the choices of an earlier Show, then takes the first product with each id. The ids
    // are compared as text. A product that is not found stays null, and onConfirmBuyItem then
    // refuses to buy it.
    shopFriendProduct = shopHeroProduct = shopEnergyProduct = nullptr;
    for (const auto& p : _productList) {
        if (!p) continue;
        if (!shopFriendProduct && p->product_ID == "1") shopFriendProduct = p;
        if (!shopHeroProduct && p->product_ID == "2") shopHeroProduct = p;
        if (!shopEnergyProduct && p->product_ID == "3") shopEnergyProduct = p;
    }
}

void ShopLayer::buildRows() {
    clearRows();
    // clearRows has just emptied the list, so it stays empty when nothing is stored. This runs
    // before the grid test, so the products are loaded even if no row can be shown.
    if (auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>(true)) _productList = *stored;
    UIBetterGrid* grid = shopGrid.get();
    if (!grid || !shopCellPref) {
        DebugHelper::LogWarning("ShopLayer: no row grid or row template; no row is shown");
        return;
    }
    engine::Ref<ShopLayer> self(this);
    // The sizes of the display lists limit the loop too, which keeps the indexing within range if
    // init did not fill them.
    for (size_t i = 0; i < static_cast<size_t>(kRowCount) && i < displayIcon.size() && i < displayTitle.size(); ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopCellPref, grid->transform());
        auto* row = t ? t->gameObject()->getComponent<UI_ShopListNode>() : nullptr;
        if (!row) {
            DebugHelper::LogError("ShopLayer: the row template has no UI_ShopListNode");
            // The unusable object goes back to the pool. Rows added before it stay in the grid
            // until the next clearRows.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        row->init(displayIcon[i], displayTitle[i]);
        if (auto* b = row->itemBtn.get()) {
            // Ties the button to the list's scroll view, so a drag that begins on a row scrolls
            // the list.
            if (auto* drag = b->gameObject()->getComponent<gui::UIDragScrollView>()) drag->scrollView = scrollView;
            void (ShopLayer::*click)() = kShopLayerRows[i].click;
            // The delegate holds a reference and a member pointer, and tests the reference on each
            // click, so a click after the layer is gone does nothing. A pooled row may have been
            // used before, hence set and not add.
            gui::EventDelegate::set(b->onClick, gui::EventDelegate([self, click] {
                                        if (auto* s = self.get()) (s->*click)();
                                    }));
        }
        grid->AddChild(t);
    }
    if (auto* v = scrollView.get()) v->resetPosition();
    grid->Reposition();
}

void ShopLayer::showPromotion() {
    auto promotions = InfoController::GetInstance()->getInstanceInfo<ModelList<Promotion>>();
    if (!promotions) return;
    gui::UILabel* label = promotionLabel.get();
    // In list order, so the last live one stays; with none live the label keeps its text.
    for (const auto& p : *promotions) {
        // The null test comes first because the other two read through p. A promotion without a
        // description passes an empty key.
        if (!p || p->type != Promotion::PromotionType::Shop || !p->eventValid()) continue;
        if (label) label->setText(LocalizationHelper::GetLocalizedString(p->description.value_or("")));
    }
}

void ShopLayer::OnShowDone() {
    if (auto* v = scrollView.get()) v->updateScrollbars(true);
    Layer::OnShowDone();
}

// Undoes what Show set up: the back button and its handler, the animation routine, and the rows
// with their product list.
void ShopLayer::Hide() {
    Layer::Hide();
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    stopRoutine(kGoddessRoutine);
    clearRows();
}

void ShopLayer::onDespawned() {
    DebugHelper::Log("ShopLayer OnDespawned");
    // Clears again in case the layer returns to the pool without a Hide; after a Hide there is
    // nothing left to clear.
    clearRows();
}

void ShopLayer::clearRows() {
    if (UIBetterGrid* grid = shopGrid.get())
        for (engine::Transform* child : grid->GetChildList()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, child);
    // Only the list is emptied. shopFriendProduct, shopHeroProduct and shopEnergyProduct share
    // ownership of their products, so those stay usable until the next Show.
    _productList.clear();
}

void ShopLayer::getQuorvelProduct() {
    LobbySceneController* lobby = lobbySceneController.get();
    if (!buyQuorvelAnLayerTemplate) {
        DebugHelper::LogError("ShopLayer: no premium-currency screen template");
        return;
    }
    LayerController::GetInstance()->addLayer(buyQuorvelAnLayerTemplate,
                                             std::make_shared<BuyQuorvelAnLayer::BuyQuorvelAnLayerInfo>(lobby), false);
}

void ShopLayer::getGiftPackProduct() {
    LobbySceneController* lobby = lobbySceneController.get();
    if (!buyGiftPackLayerTemplate) {
        DebugHelper::LogError("ShopLayer: no gift-pack screen template");
        return;
    }
    LayerController::GetInstance()->addLayer(buyGiftPackLayerTemplate,
                                             std::make_shared<BuyGiftPackLayer::BuyGiftPackLayerInfo>(lobby), false);
}

// First step of the energy purchase: it only asks the server for the product. actionSuccess takes
// the price from the reply and goes on to the confirmation.
void ShopLayer::onRecoverEnergy() {
    auto action = std::make_shared<ActionGetShopProductList>();
    action->setCallback(engine::Ref<ShopLayer>(this));
    action->setParams(3);  // the energy product's id
    shopListAction = action;
    action->send();
}

void ShopLayer::onBuyHeroLimit() {
    // The product is passed as a raw pointer and stays owned by this layer. It is null when the
    // stored list had no product with id "2".
    if (auto* shop = ShopManager::GetInstance())
        shop->buyUserItem(lobbySceneController.get(), ShopUserItem::HeroLimit, shopHeroProduct.get(), this);
}

void ShopLayer::onBuyFriendLimit() {
    if (auto* shop = ShopManager::GetInstance())
        shop->buyUserItem(lobbySceneController.get(), ShopUserItem::FriendLimit, shopFriendProduct.get(), this);
}

// Runs when the confirmation is answered. Only the right button buys, and the item kind decides
// which of the products picked in Show is sent.
void ShopLayer::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (popupButton != PopupButton::RIGHT) return;
    std::shared_ptr<ShopProduct> product;
    switch (userItem) {
        case ShopUserItem::FriendLimit: product = shopFriendProduct; break;
        case ShopUserItem::HeroLimit: product = shopHeroProduct; break;
        case ShopUserItem::Energy: product = shopEnergyProduct; break;
        default: return;
    }
    // Reached when the stored list held no product for this item, for example when it was empty at
    // the last Show.
    if (!product) {
        DebugHelper::LogWarning("ShopLayer: no stored product for item " + std::to_string(static_cast<int>(userItem)) +
                                "; nothing is bought");
        return;
    }
    auto action = std::make_shared<ActionBuyProduct>();
    action->setCallback(engine::Ref<ShopLayer>(this));
    action->setParams(*product, 1);
    action->send();
}

void ShopLayer::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_BUY_PRODUCT:
            showShopPurchaseDone(lobbySceneController.get());
            // Loads the user again after the purchase, so that the layer does not keep the data
            // from before it.
            user = InfoController::GetInstance()->getInstanceInfo<User>(true);
            return;
        case ActionName::ACTION_GET_SHOP_PRODUCT: {
            auto* list = dynamic_cast<ActionGetShopProductList*>(&action);
            // Covers both a reply of another type and one without a product; without either there
            // is no price to confirm.
            if (!list || !list->product) {
                DebugHelper::LogError("ShopLayer: the energy price list is empty; nothing is bought");
                return;
            }
            if (auto* shop = ShopManager::GetInstance())
                shop->buyUserItem(lobbySceneController.get(), ShopUserItem::Energy, list->product->credit(), -1, this);
            return;
        }
        default: return;
    }
}

// Has nothing to do: this layer handles its confirmations in onConfirmBuyItem.
void ShopLayer::onPopupBtnClick(PopupBaseControllerV2*, PopupButton) {}

// Switches the figure between "idle00" and "emo_happy" until the layer goes away or the routine is
// stopped. A model that starts in "idle00" turns happy on the first pass, holds that for
// kHappySeconds, then idles for kIdleSeconds, and so on.
engine::Routine ShopLayer::updateGoddessAnim(engine::Ref<ShopLayer> self) {
    float waitTime = kIdleSeconds;
    std::string soundName;
    bool shopSales = false;
    // Read once, before the loop, so a changed setting takes effect at the next Show.
    if (auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>())
        shopSales = settings->toggleShopBanner == 1;
    bool firstSound = true;  // "#sfx_1011" and "#sfx_1012" in turn
    for (;;) {
        ShopLayer* layer = self.get();
        if (!layer) co_return;
        skeleton::SkeletonAnimation* model = layer->goddessAnimator.get();
        // Asks the model what is on its track, so a change made elsewhere is respected. A name
        // other than the two below is simply set again, and the wait time stays as it was.
        layer->animName = shopLayerCurrentAnimation(model, layer->animName);
        if (layer->animName == "idle00") {
            waitTime = kHappySeconds;
            layer->animName = "emo_happy";
            // With the banner setting on, "#sfx_1013" plays every time. With it off, successive
            // happy passes play 1011, 1012, 1011, because firstSound flips after each one.
            soundName = shopSales ? "#sfx_1013" : (firstSound ? "#sfx_1011" : "#sfx_1012");
            if (!shopSales) firstSound = !firstSound;
            SoundGManager::Play(soundName);
        } else if (layer->animName == "emo_happy") {
            layer->animName = "idle00";
            waitTime = kIdleSeconds;
        }
        if (model) model->state().setAnimation(0, layer->animName, true);
        co_await engine::WaitForSeconds(waitTime);
    }
}

std::shared_ptr<engine::PoolTemplate> ShopLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        auto* go = engine::GameObject::create(kTemplateName, parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<ShopLayer>();
        auto label = [go](const char* name) {
            return engine::Ref<gui::UILabel>(engine::GameObject::create(name, go->transform())->addComponent<gui::UILabel>());
        };
        layer->titleLabel = label("Title");
        layer->promotionLabel = label("Promotion");
        auto* view = buildShopScrollView(go);
        auto* grid = engine::GameObject::create("Grid", view->gameObject()->transform())->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Vertical;
        grid->cellWidth = 850;
        grid->cellHeight = 140;
        layer->scrollView = engine::Ref<gui::UIScrollView>(view);
        layer->shopGrid = engine::Ref<UIBetterGrid>(grid);
        // The row template is made together with the layer, and its own factory runs later, when
        // buildRows spawns a row.
        layer->shopCellPref = engine::PoolTemplate::fromFactory("ShopLayerRow", [](engine::Transform* p) {
            auto* row = engine::GameObject::create("ShopLayerRow", p);
            UI_ShopListNode* node = UI_ShopListNode::buildRow(row);
            // Sits on the button's own object because buildRows looks for it there.
            node->itemBtn->gameObject()->addComponent<gui::UIDragScrollView>();
            return row;
        });
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->name = "Goddess";
        data->addBone("root");
        // These two names must match the ones updateGoddessAnim compares and sets.
        data->addAnimation("idle00", 2.0f);
        data->addAnimation("emo_happy", 1.1f);
        auto* goddess = engine::GameObject::create("Goddess", go->transform());
        auto* model = goddess->addComponent<skeleton::SkeletonAnimation>(skeleton::SkeletonDataPtr(data));
        model->animationName = "idle00";
        model->loop = true;
        layer->goddessAnimator = engine::Ref<skeleton::SkeletonAnimation>(model);
        return go;
    });
}

void ShopLayer::registerTemplate() {
    if (auto* registry = TemplateGManager::GetInstance()) registry->addTemplate(kTemplateName, buildTemplate());
}

// ---------------------------------------------------------------- the card-payment test

void ShopLayer::loadCardPaymentSettings() {
    // A setting that is missing becomes an empty string. This has to run before getHash or
    // cardPaymentForm, as both read these members.
    FacServiceId = engine::Settings::get("MYCARD_FAC_SERVICE_ID", "");
    FacTradeSeq = engine::Settings::get("MYCARD_FAC_TRADE_SEQ", "");
    CustomerId = engine::Settings::get("MYCARD_CUSTOMER_ID", "");
    PaymentType = engine::Settings::get("MYCARD_PAYMENT_TYPE", "");
    ItemCode = engine::Settings::get("MYCARD_ITEM_CODE", "");
    ProductName = engine::Settings::get("MYCARD_PRODUCT_NAME", "");
    Amount = engine::Settings::get("MYCARD_AMOUNT", "");
    Key = engine::Settings::get("MYCARD_HASH_KEY", "");
    cardAuthHost = engine::Settings::get("MYCARD_AUTH_HOST", "");
}

// Joins the values in a fixed order and returns the SHA-256 as lowercase hex. With the members A,
// B, C, D, E, F, 5 and key K in the order used here, the text is "AB1CDEF5TWDtrueK". The literals
// "1", "TWD" and "true" repeat the form's TradeType, Currency and SandBoxMode, so a change to one
// needs the same change in the other.
std::string ShopLayer::getHash() const {
    const std::string text = FacServiceId + FacTradeSeq + "1" + CustomerId + PaymentType + ItemCode + ProductName + Amount +
                             "TWDtrue" + Key;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success. The digest is 32 bytes long, so the result has 64
    // characters.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        DebugHelper::LogError("ShopLayer.getHash: SHA-256 failed");
        return "";
    }
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        // The width of two keeps a leading zero, so byte 10 becomes "0a"; the third char of the
        // buffer holds the terminator.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// The key is not a field of the form; it enters only through the hash.
std::vector<std::pair<std::string, std::string>> ShopLayer::cardPaymentForm() const {
    return {{"FacServiceId", FacServiceId}, {"FacTradeSeq", FacTradeSeq}, {"CustomerId", CustomerId},
            {"ProductName", ProductName},   {"Amount", Amount},           {"Currency", "TWD"},
            {"TradeType", "1"},             {"SandBoxMode", "true"},      {"Hash", getHash()},
            {"PaymentType", PaymentType},   {"ItemCode", ItemCode}};
}

// Reads AuthCode, so testmycard has to store the code before it calls this.
void ShopLayer::StartPay() {
    services::CardPaymentKit& kit = services::CardPaymentKit::get();
    kit.setIsTestServer("true");
    kit.startPayment("sample", AuthCode);
}

namespace {
// Shared by the request callback and the waiting coroutine. Both hold it through a shared_ptr, so
// a reply that arrives after the coroutine has ended still has somewhere to write.
struct ShopLayerCardAnswer {
    bool done = false;
    bool transportError = false;
    std::string text;
};
}  // namespace

// Loads the settings, posts the form, waits for the answer and starts the payment only on return
// code 1. Every other outcome ends the routine before StartPay.
engine::Routine ShopLayer::testmycard(engine::Ref<ShopLayer> self) {
    ShopLayer* layer = self.get();
    if (!layer) co_return;
    layer->loadCardPaymentSettings();
    if (layer->Key.empty() || layer->cardAuthHost.empty()) {
        DebugHelper::Log("ShopLayer.testmycard: no card-payment hash key or authorisation host is configured; nothing is sent");
        co_return;
    }
    std::vector<http::FormField> fields;
    for (auto& [name, value] : layer->cardPaymentForm()) fields.push_back(http::FormField{name, value});
    auto answer = std::make_shared<ShopLayerCardAnswer>();
    auto request = http::Client::shared()->createPost(
        layer->cardAuthHost + kCardAuthPath, std::move(fields),
        [answer](const std::shared_ptr<http::Request>& req, const std::shared_ptr<http::Response>& res) {
            answer->done = true;
            // A missing response and any end state but Finished both count as a failed transfer,
            // and the text then names that state instead of holding a body.
            if (!res || req->state() != http::RequestState::Finished) {
                answer->transportError = true;
                answer->text = std::string("the transfer ended: ") + http::stateName(req->state());
                return;
            }
            answer->text = res->dataAsText();
        });
    request->send();
    auto finished = engine::WaitUntil([answer] { return answer->done; });
    co_await finished;
    // The layer may have been destroyed while the request ran, so it is looked up again.
    layer = self.get();
    if (!layer) co_return;
    if (answer->transportError) {
        DebugHelper::LogError("ShopLayer.testmycard: " + answer->text);
        co_return;
    }
    Value reply;
    try {
        reply = Value::parse(answer->text);
    } catch (const std::exception&) {
        DebugHelper::LogWarning("ShopLayer.testmycard: the authorisation answer is no JSON; the payment is not started");
        co_return;
    }
    if (!reply.is_object() || !reply.contains("ReturnCode")) {
        DebugHelper::LogWarning("ShopLayer.testmycard: the authorisation answer has no \"ReturnCode\"; the payment is not started");
        co_return;
    }
    const Value& code = reply["ReturnCode"];
    int32_t returnCode = 0;
    // Accepts the number 1 or a string that parses to 1. The number is compared as 64 bits:
    // 4294967297 would become 1 if it were cut to 32 bits. A value such as 1.0 is neither an
    // integer nor a string, so it is refused.
    bool isOne = code.is_number_integer() ? code.get<int64_t>() == 1
                                          : code.is_string() && ObjectExtensions::tryParseInt32(code.get<std::string>(), returnCode) &&
                                                returnCode == 1;
    if (!isOne) co_return;
    layer->AuthCode = reply.contains("AuthCode") && reply["AuthCode"].is_string() ? reply["AuthCode"].get<std::string>() : "";
    layer->StartPay();
}
