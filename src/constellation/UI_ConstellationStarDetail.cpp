/*
 * Drives a panel that slides and fades in for one star, keeps its countdown running and turns the
 * player's confirmed choices into requests. init supplies the star map and the companion, and Show
 * copies the node's star into starData, fills the labels and enables the buttons once the fade has
 * finished. A button press opens a confirmation popup, whose answer arrives in onPopupBtnClick;
 * determining sends a request that ends in actionSuccess, while extracting is passed to the star
 * map. starData is the shared key to all of this: when it is null, late answers, clicks and
 * updates are ignored. Fade and slide share one tween id, so Show and Hide can each cancel the
 * other.
 */
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/GaChaCompanion.h"

#include <algorithm>

#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/GameSetting.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionStarDetermine.h"
#include "net/ActionUserConstelltaionInfo.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/StarData.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

void UI_ConstellationStarDetail::awake() {
    // buildTemplate normally sets the widget already, so the lookup only covers a panel built
    // another way. Starting at alpha 0 lets the first Show fade in from nothing.
    if (!mWidget) mWidget = engine::Ref<gui::UIWidget>(gameObject()->getComponent<gui::UIWidget>());
    if (auto* w = mWidget.get()) w->setAlpha(0);
}

void UI_ConstellationStarDetail::init(SelectConstellationLayer* layer) {
    selectConstellationLayer = engine::Ref<SelectConstellationLayer>(layer);
    // The companion is spawned once here and not in Show. reset releases it, so a panel taken from
    // the pool again needs init before it can show one.
    createGaCha(gaChaContainer.get(), "mining00");
}

std::string UI_ConstellationStarDetail::lifeTimeText(int64_t seconds) {
    // 90061 seconds is one day, one hour, one minute and one second, and reads "1:01:01". Without
    // the clamp a star one second past its end would read as a time just before midnight.
    return DateTimeHelper::ConvertFromUnixTimestamp(std::max<int64_t>(0, seconds)).toString("H:mm:ss");
}

void UI_ConstellationStarDetail::Show(UI_ConstellationStarNode* node, const std::shared_ptr<UserStarExtract>& extraction) {
    // A Hide still in progress would deactivate the panel when its slide ends, so running tweens
    // are stopped here and, for those filed under the widget, again further down.
    tween::Tweens::kill(tween::TweenId(transform()));
    gameObject()->setActive(true);
    starNode = engine::Ref<UI_ConstellationStarNode>(node);
    starData = node ? node->StarData() : nullptr;
    shownExtraction_ = extraction;
    if (!starData) return;

    // Cleared before the lookup so that a failed one leaves no table from an earlier Show. With no
    // table the price reads "---" and the determine button stays disabled outside constellation 0.
    determineRequirementDict.reset();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    std::shared_ptr<GameSetting> row;
    if (settings && GameSetting::TryGetValidGameSetting(&settings->starDetermineRequirementDictList, row) && row)
        determineRequirementDict = row->valueDict;

    UpdateDetermination();
    // Constellation 0 is free: the "0" needs no price table and still parses as a number in
    // OnDeterminie.
    determineCost = starData->constellationId < 1 ? "0" : GetDetermineCost(*starData);
    WidgetSet::setText(determineCostLabel, determineCost);
    WidgetSet::setText(energyCostLabel, std::to_string(starData->power));
    WidgetSet::setText(extractCountLabel, std::to_string(starData->GetRemainExtractCount()));
    WidgetSet::setText(lifeTimeValueLabel, lifeTimeText(starData->validTo - StarData::serverNow()));
    WidgetSet::setText(timeLabel, LocalizationHelper::GetLocalizedString("[[common_star_life_time]]"));
    WidgetSet::setText(determineBtnLabel, LocalizationHelper::GetLocalizedString("[[common_star_determine]]"));
    WidgetSet::setText(extractBtnLabel, LocalizationHelper::GetLocalizedString("[[common_star_extract]]"));
    WidgetSet::setText(checkBoxLabel, LocalizationHelper::GetLocalizedString("[[common_public]]"));
    WidgetSet::setText(determineTitleLabel, LocalizationHelper::GetLocalizedString("[[common_star_determine]]"));
    WidgetSet::setText(extractTitleLabel, LocalizationHelper::GetLocalizedString("[[common_star_extract]]"));
    WidgetSet::setText(amountLeftTitleLabel, LocalizationHelper::GetLocalizedString("[[common_star_amount_left]]"));

    // Any running extraction switches the panel to its extraction controls, even one on a
    // different star; enableButtons makes the finer distinction.
    bool extracting = extraction != nullptr;
    WidgetSet::setActive(detailControl, !extracting);
    WidgetSet::setActive(extractControl, extracting);
    if (extracting) {
        // Looks the animation up again only if spawning left it unset. The search includes
        // inactive children, since the companion's container may have been hidden until just now.
        if (gaChaTrans && !gaChaAnim)
            gaChaAnim = engine::Ref<skeleton::SkeletonAnimation>(
                gaChaTrans->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true));
        if (auto* anim = gaChaAnim.get()) anim->animationName = "mining00";
        // Stopping first keeps a second Show during the same extraction from layering another
        // sound loop over the first.
        stopRoutine("playMiningSound");
        startRoutine("playMiningSound", playMiningSound(engine::Ref<UI_ConstellationStarDetail>(this), kMiningSound));
    }
    // Both buttons stay disabled while the panel moves; the fade's completion decides which of
    // them come on.
    WidgetSet::setButtonEnabled(determineButton, false);
    WidgetSet::setButtonEnabled(extractButton, false);

    auto* widget = mWidget.get();
    engine::Ref<UI_ConstellationStarDetail> self(this);
    if (widget) {
        tween::Tweens::kill(tween::TweenId(widget));
        engine::Ref<gui::UIWidget> w(widget);
        // The fade starts from the current alpha, so a Hide interrupted at 0.4 turns round from
        // 0.4 without a jump. The lambdas hold Refs and test them, because the widget may be
        // destroyed while the tween is running.
        auto fade = tween::to<float>([w] { return w ? w->alpha() : 0.0f; },
                                     [w](const float& a) {
                                         if (w) w->setAlpha(a);
                                     },
                                     1.0f, kFadeSeconds);
        // Fade and slide both carry the widget's id, so a single kill stops the pair.
        fade->setId(tween::TweenId(widget));
        fade->onUpdate([self] {
            if (self) self->followAlpha();
        });
        fade->onComplete([self] {
            // Reads the stored extraction when the fade ends, not the one captured when it began.
            if (self) self->enableButtons(self->shownExtraction_);
        });
    }
    // Unlike the alpha, the slide restarts from the hidden position each time, going from y -265
    // to 0.
    transform()->setLocalPosition({0, kHiddenY, 0});
    auto slide = tween::localMoveY(transform(), 0, kFadeSeconds, true);
    if (widget) slide->setId(tween::TweenId(widget));
}

// Copies the panel's alpha to the companion's skeleton so the two fade together. Show calls it
// from the fade's updates and Hide from the slide's.
void UI_ConstellationStarDetail::followAlpha() {
    auto* anim = gaChaAnim.get();
    auto* w = mWidget.get();
    if (anim && w) anim->skeleton().setAlpha(w->alpha());
}

// Decides which buttons may be pressed once the panel is fully in. It must run after Show has set
// starData and the price table, as both enter the decision.
void UI_ConstellationStarDetail::enableButtons(const std::shared_ptr<UserStarExtract>& extraction) {
    auto* map = selectConstellationLayer.get();
    if (!starData) return;
    // On constellation 0 both buttons come on without looking at price, power or remaining
    // extractions.
    if (map && map->ConstellationId() == 0) {
        WidgetSet::setButtonEnabled(determineButton, true);
        WidgetSet::setButtonEnabled(extractButton, true);
        return;
    }
    // Determining needs a price table and is barred only for the star being extracted right now;
    // an extraction on another star does not block it.
    bool determine = determineRequirementDict && (!extraction || !extraction->isExtractingStar(*starData));
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    int32_t power = user ? user->power : 0;
    // Extracting needs enough power, no extraction running anywhere and at least one left. With a
    // star power of 30, a user with 30 passes and one with 29 does not; a missing user counts as
    // 0.
    bool extract = power >= starData->power && !extraction && starData->GetRemainExtractCount() > 0;
    WidgetSet::setButtonEnabled(determineButton, determine);
    WidgetSet::setButtonEnabled(extractButton, extract);
}

// Looks up the price by the star's rate written as text: rate 3 reads the "credit" entry of the
// object under "3". A gap at any step gives kNoPrice, which the label shows and OnDeterminie
// refuses to parse.
std::string UI_ConstellationStarDetail::GetDetermineCost(const StarData& star) const {
    if (!determineRequirementDict || !determineRequirementDict->is_object()) return kNoPrice;
    auto it = determineRequirementDict->find(std::to_string(star.rate));
    if (it == determineRequirementDict->end() || !it->is_object()) return kNoPrice;
    auto credit = it->find("credit");
    if (credit == it->end()) return kNoPrice;
    return ObjectExtensions::ToString(*credit);
}

void UI_ConstellationStarDetail::UpdateDetermination() {
    if (!starData) return;
    // An undetermined star offers the determine button and hides the star row, and the chip falls
    // back to the placeholder icon.
    if (!starData->isDetermined()) {
        if (auto* b = determineButton.get()) b->gameObject()->setActive(true);
        if (auto* c = starContainer.get()) c->gameObject()->setActive(false);
        SetStars(0);
        LoadChip("");
        return;
    }
    if (auto* b = determineButton.get()) b->gameObject()->setActive(false);
    if (auto* c = starContainer.get()) c->gameObject()->setActive(true);
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    // The first reward item alone sets the display: its asset key picks the chip picture and its
    // subtype is the number of stars. Without an item both stay as they were.
    if (starData->starReward && starData->starReward->TryGetItem(items) && items && !items->empty()) {
        const auto& item = items->front().first;
        if (item) {
            LoadChip(item->asset_key);
            SetStars(item->subtype);
        }
    }
}

// Shows either the chip's texture or the placeholder sprite, switching the other off. The texture
// needs both a determined star and a non-empty key.
void UI_ConstellationStarDetail::LoadChip(const std::string& assetKey) {
    if (starData && starData->isDetermined() && !assetKey.empty()) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        // A key of "abc" loads "#abc-icon". If nothing loads, the method returns before touching
        // either picture, so the previous display remains.
        auto texture = bundles ? bundles->Load<engine::TextureAsset>(StringFormat::format("#{0}-icon", assetKey), true) : nullptr;
        if (!texture) return;
        if (auto* t = chipTexture.get()) {
            t->setMainTexture(texture);
            t->gameObject()->setActive(true);
        }
        if (auto* s = spriteIcon.get()) s->gameObject()->setActive(false);
        return;
    }
    if (auto* t = chipTexture.get()) t->gameObject()->setActive(false);
    if (auto* s = spriteIcon.get()) s->gameObject()->setActive(true);
}

void UI_ConstellationStarDetail::SetStars(int count) {
    // Centred, 18 units apart.
    WidgetHelper::layStarRow(starSpriteList, count, starTemplate, starContainer.get(), 18.0f, 36, "UI_ConstellationStarDetail");
}

// Checks the price against the user's credit before asking for confirmation; nothing is sent until
// the popup is answered.
void UI_ConstellationStarDetail::OnDeterminie() {
    if (!starData || starData->isDetermined()) return;
    int32_t price = 0;
    try {
        // The price is parsed from the same text the label shows, so the amount checked is the
        // amount displayed.
        price = ObjectExtensions::ToInt(Value(determineCost));
    } catch (const std::exception&) {
        return;  // "---": no price in force
    }
    auto* map = selectConstellationLayer.get();
    auto* shop = ShopManager::GetInstance();
    // The lobby controller is passed along when the map is still there. A failed credit check ends
    // here and no popup opens.
    if (!shop || !shop->checkUserCredit(price, map ? map->lobbySceneController.get() : nullptr)) return;
    showDeterminePopup();
}

void UI_ConstellationStarDetail::showDeterminePopup() {
    showConfirmPopup(determinePopupController, "[[popup_constell_determine_title]]",
                     StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_constell_determine]]"),
                                          determineCost));
}

void UI_ConstellationStarDetail::OnExtract() { showExtractPopup(); }

void UI_ConstellationStarDetail::showExtractPopup() {
    if (!starData) return;
    showConfirmPopup(extractPopupController, "[[popup_constell_extract_title]]",
                     StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_constell_extract]]"),
                                          starData->power));
}

// Both confirmations: one popup each, made on first use and answered through this panel.
void UI_ConstellationStarDetail::showConfirmPopup(engine::Ref<GeneralPopupController>& slot, const char* titleKey,
                                                  const std::string& description) {
    // The popup is kept in the caller's slot and reused. Separate slots for the two questions let
    // onPopupBtnClick tell them apart by pointer. If creation fails the slot stays empty, so the
    // next press tries again.
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        slot = engine::Ref<GeneralPopupController>(p);
    }
    auto* p = slot.get();
    // Title and text are set on each opening, because a reused popup still carries the cost of the
    // star it was last opened for.
    p->setTitle(LocalizationHelper::GetLocalizedString(titleKey));
    p->setDescription(description);
    PopupGManager::ShowPopUp(p, true);
}

void UI_ConstellationStarDetail::OnCheckProgress() {
    if (auto* map = selectConstellationLayer.get()) map->OnCheckProgress();
}

void UI_ConstellationStarDetail::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    // Only the right button confirms. starData is checked because the star can expire while the
    // popup is open, and update clears it then.
    if (!popup || button != PopupButton::RIGHT || !starData) return;
    if (popup == determinePopupController.get()) {
        // Constellation 0 uses the tutorial's info request, which takes no star id; other stars
        // are determined by their id. Both answers come back through actionSuccess.
        if (starData->constellationId < 1) {
            auto request = std::make_shared<ActionUserConstelltaionInfo>();
            request->setCallback(engine::Ref<UI_ConstellationStarDetail>(this));
            request->setParams();
            request->send();
        } else {
            actionStarDetermine = std::make_shared<ActionStarDetermine>();
            actionStarDetermine->setCallback(engine::Ref<UI_ConstellationStarDetail>(this));
            actionStarDetermine->setParams(starData->starId);
            actionStarDetermine->send();
        }
        return;
    }
    if (popup == extractPopupController.get()) {
        SoundGManager::Play(kExtractConfirmSound);
        auto* map = selectConstellationLayer.get();
        if (!map) return;
        // Here too constellation 0 takes the tutorial's route. For other stars the map also
        // receives the public flag, which is false when there is no checkbox.
        if (starData->constellationId < 1) {
            map->OnStartExtractTutorStar();
        } else {
            auto* toggle = checkBox.get();
            map->OnStarExtract(starData, toggle && toggle->value());
        }
    }
}

void UI_ConstellationStarDetail::actionSuccess(ActionBase& action) {
    // An answer that arrives after the star has expired or the panel was reset has nothing to
    // update and is dropped.
    if (!starData) return;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    // Type and action name must both match before the reply is read as a determination.
    if (auto* determine = dynamic_cast<ActionStarDetermine*>(&action);
        determine && action.actionName() == ActionName::ACTION_STAR_DETERMINE) {
        // A reply without items leaves the star unchanged, and neither the top bar nor the map is
        // notified.
        if (!determine->determineReward || !determine->determineReward->TryGetItem(items) || !items || items->empty()) return;
        // addReward needs a target, so a star without a reward gets an empty one first.
        if (!starData->starReward) starData->starReward = std::make_shared<Reward>();
        starData->starReward->addReward(determine->determineReward);
        starData->reward_chip_rate = determine->reward_chip_rate;
    } else if (auto* tutorial = dynamic_cast<ActionUserConstelltaionInfo*>(&action);
               tutorial && action.actionName() == ActionName::ACTION_USER_CONSTELLATION_TUTORIAL_INFO) {
        if (!tutorial->selfReward || !tutorial->selfReward->TryGetItem(items) || !items || items->empty()) return;
        // The tutorial star also receives the reward's raw contents, in a Value of its own rather
        // than a pointer to the reply's.
        starData->reward = std::make_shared<Value>(*tutorial->selfReward->rewardDict);
        if (!starData->starReward) starData->starReward = std::make_shared<Reward>();
        starData->starReward->addReward(tutorial->selfReward);
    } else {
        return;
    }
    auto* map = selectConstellationLayer.get();
    if (map && map->lobbySceneController) map->lobbySceneController->updateTopBar();
    // Runs after the reward has been merged, since it reads the chip and star count from
    // starReward. The map is told last, when star and panel already agree.
    UpdateDetermination();
    if (map) map->OnDetermine(starData);
}

void UI_ConstellationStarDetail::update() {
    if (!starData) return;
    WidgetSet::setText(lifeTimeValueLabel, lifeTimeText(starData->validTo - StarData::serverNow()));
    // Stars of constellation 0 do not expire here, whatever their countdown shows.
    if (starData->constellationId >= 1 && starData->isExpired()) {
        WidgetSet::setButtonEnabled(determineButton, false);
        WidgetSet::setButtonEnabled(extractButton, false);
        // The node is kept in a local because starNode is cleared before the map needs it.
        // Clearing starData makes the next update return at once, so expiry is handled a single
        // time.
        engine::Ref<UI_ConstellationStarNode> node = starNode;
        starData.reset();
        starNode.reset();
        Hide();
        if (auto* map = selectConstellationLayer.get()) map->OnStarExpired(node.get());
    }
}

// Slides and fades the panel out, then deactivates it. starData is left alone, so callers that are
// finished with the star must clear it themselves, as update does.
void UI_ConstellationStarDetail::Hide() {
    WidgetSet::setButtonEnabled(determineButton, false);
    WidgetSet::setButtonEnabled(extractButton, false);
    // Ends the mining sound loop, which otherwise runs for as long as the panel exists.
    stopAllRoutines();
    auto* widget = mWidget.get();
    // Stopping Show's fade also keeps its completion from enabling the buttons again on a panel
    // that is leaving.
    if (widget) tween::Tweens::kill(tween::TweenId(widget));
    tween::Tweens::kill(tween::TweenId(transform()));
    engine::Ref<UI_ConstellationStarDetail> self(this);
    if (widget) {
        engine::Ref<gui::UIWidget> w(widget);
        auto fade = tween::to<float>([w] { return w ? w->alpha() : 0.0f; },
                                     [w](const float& a) {
                                         if (w) w->setAlpha(a);
                                     },
                                     0.0f, kFadeSeconds);
        fade->setId(tween::TweenId(widget));
    }
    // Deactivation hangs on the slide rather than the fade, because the slide is created even when
    // there is no widget.
    auto slide = tween::localMoveY(transform(), kHiddenY, kFadeSeconds, true);
    if (widget) slide->setId(tween::TweenId(widget));
    slide->onUpdate([self] {
        if (self) self->followAlpha();
    });
    slide->onComplete([self] {
        if (self) self->gameObject()->setActive(false);
    });
}

void UI_ConstellationStarDetail::createGaCha(engine::GameObject* parent, const std::string& animationName) {
    // Passes both references for the helper to fill; Show relies on gaChaTrans to find the
    // animation if gaChaAnim is still unset.
    GaChaCompanion::spawn(gaChaTemplate, parent, animationName, gaChaTrans, gaChaAnim);
}

void UI_ConstellationStarDetail::removeGaCha() { GaChaCompanion::release(gaChaTrans, gaChaAnim); }

// Sounds at 0.5, 1.3, 2.1 seconds and so on until stopped. The parameters are taken by value
// because the coroutine outlives the call that started it, and the Ref is tested after each wait
// so a destroyed panel ends the loop.
engine::Routine UI_ConstellationStarDetail::playMiningSound(engine::Ref<UI_ConstellationStarDetail> self, std::string soundKey) {
    co_await engine::WaitForSeconds(0.5f);
    while (self) {
        SoundGManager::PlayWithVaryPitch(soundKey, 0.9f, 1.1f);
        co_await engine::WaitForSeconds(0.8f);
    }
}

void UI_ConstellationStarDetail::reset() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // The sprites return to the pool before the list is cleared, as the list is what identifies
    // them.
    for (auto& s : starSpriteList)
        if (auto* sprite = s.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, sprite->transform());
    starSpriteList.clear();
    if (auto* t = chipTexture.get()) t->setMainTexture(nullptr);
    removeGaCha();
    starNode.reset();
    // With the star gone, replies and popup answers still on their way are ignored by the null
    // checks in their handlers.
    starData.reset();
    shownExtraction_.reset();
    PopupGManager::DespawnPopup(determinePopupController);
    PopupGManager::DespawnPopup(extractPopupController);
}

void UI_ConstellationStarDetail::onDespawned() { reset(); }

void UI_ConstellationStarDetail::buildTemplate(engine::GameObject* root) {
    // The widget is added before the panel component, so it is already there for awake to find.
    auto* widget = root->addComponent<gui::UIWidget>();
    auto* panel = root->addComponent<UI_ConstellationStarDetail>();
    panel->mWidget = engine::Ref<gui::UIWidget>(widget);
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    // Show turns on one of these two groups at a time. Labels placed directly on the root stay
    // visible in both states.
    engine::GameObject* detail = child(root, "DetailControl");
    engine::GameObject* extract = child(root, "ExtractControl");
    panel->detailControl = engine::Ref<engine::GameObject>(detail);
    panel->extractControl = engine::Ref<engine::GameObject>(extract);
    engine::Ref<UI_ConstellationStarDetail> self(panel);
    auto button = [&](engine::GameObject* parent, const char* name, void (UI_ConstellationStarDetail::*handler)()) {
        engine::GameObject* go = child(parent, name);
        // A face, and the box a touch presses it by over the whole of it.
        go->addComponent<gui::UISprite>()->setDimensions(kButtonWidth, kButtonHeight);
        go->addComponent<engine::BoxCollider>()->size = engine::Vector3(kButtonWidth, kButtonHeight, 1);
        auto* b = go->addComponent<gui::UIButton>();
        // The click holds a Ref to the panel instead of a raw pointer, so a press after the panel
        // is destroyed does nothing.
        b->onClick.emplace_back([self, handler] {
            if (auto* p = self.get()) (p->*handler)();
        });
        return engine::Ref<gui::UIButton>(b);
    };
    panel->determineButton = button(detail, "DetermineButton", &UI_ConstellationStarDetail::OnDeterminie);
    panel->extractButton = button(detail, "ExtractButton", &UI_ConstellationStarDetail::OnExtract);
    panel->progressButton = button(extract, "ProgressButton", &UI_ConstellationStarDetail::OnCheckProgress);
    panel->determineBtnLabel = label(panel->determineButton->gameObject(), "Label");
    panel->extractBtnLabel = label(panel->extractButton->gameObject(), "Label");
    panel->checkBox = engine::Ref<gui::UIToggle>(child(detail, "PublicCheckBox")->addComponent<gui::UIToggle>());
    panel->checkBoxLabel = label(panel->checkBox->gameObject(), "Label");
    panel->determineCostLabel = label(root, "DetermineCostLabel");
    panel->energyCostLabel = label(root, "EnergyCostLabel");
    panel->extractCountLabel = label(root, "ExtractCountLabel");
    panel->lifeTimeValueLabel = label(root, "LifeTimeValueLabel");
    panel->timeLabel = label(root, "TimeLabel");
    panel->extractTitleLabel = label(root, "ExtractTitleLabel");
    panel->determineTitleLabel = label(root, "DetermineTitleLabel");
    panel->amountLeftTitleLabel = label(root, "AmountLeftTitleLabel");
    engine::GameObject* chip = child(root, "ChipContainer");
    panel->chipContainer = engine::Ref<engine::GameObject>(chip);
    panel->chipSprite = engine::Ref<gui::UISprite>(child(chip, "ChipSprite")->addComponent<gui::UISprite>());
    panel->chipTexture = engine::Ref<gui::UITexture>(child(chip, "ChipTexture")->addComponent<gui::UITexture>());
    panel->spriteIcon = engine::Ref<gui::UISprite>(child(chip, "SpriteIcon")->addComponent<gui::UISprite>());
    panel->starContainer = engine::Ref<gui::UIWidget>(child(root, "StarContainer")->addComponent<gui::UIWidget>());
    // Sits under the extraction group, so the companion appears only while an extraction is shown.
    panel->gaChaContainer = engine::Ref<engine::GameObject>(child(extract, "GaChaContainer"));
    // Static, so the factory template is made on the first call and shared by each panel template
    // built later.
    static const auto gradeStar = engine::PoolTemplate::fromFactory("StarDetailGradeStar", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("StarDetailGradeStar", parent);
        go->addComponent<gui::UISprite>();
        return go;
    });
    static const auto companion = engine::PoolTemplate::fromFactory("StarDetailGaCha", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("StarDetailGaCha", parent);
        // The skeleton sits on a child object, which is why Show searches the companion's children
        // for it.
        engine::GameObject* model = engine::GameObject::create("Model", go->transform());
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->addBone("root");
        // The name has to match the "mining00" that init and Show ask for.
        data->addAnimation("mining00", 1.0f);
        auto* anim = model->addComponent<skeleton::SkeletonAnimation>();
        anim->initialize(data);
        anim->loop = true;
        model->addComponent<engine::MeshRenderer>();
        return go;
    });
    panel->starTemplate = gradeStar;
    panel->gaChaTemplate = companion;
}
