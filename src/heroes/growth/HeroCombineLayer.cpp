/*
 * Plays the show that ends an evolution or a fusion, from the dark opening to the new hero's
 * detail. init picks the effect and animation by combine type and hangs the stones or heroes on
 * the rig; Show fades in and OnShowDone starts the PlayCombineAnimation routine. That routine
 * waits for mStartCombine, which the rig's cue, its end or a missing animation sets through
 * startCombine. After the effect and a fade to white come two popups in turn, and the answer to
 * the second removes the layer. Spawned nodes, the effect and both popups belong to the layer
 * until reset hands them back.
 */
#include "heroes/growth/HeroCombineLayer.h"

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/UI_SkeletonNode.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "heroes/growth/HeroGrowthDetail.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/MergeMath.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "net/HeroCollectionHelper.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/engine/Assets.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/UI_ItemInfo.h"
#include "ui/WidgetHelper.h"

namespace {

// Item i of combineList hangs on point i, so at most five items can be shown; GenerateStones and
// GenerateHeroes log and skip the rest.
constexpr int kHeroCombineAttachPoints = 5;

// Show turns the bars off and Hide turns them on again, so the two calls must stay paired. Without
// a lobby nothing happens.
void heroCombineSetBars(LobbySceneController* lobby, bool on) {
    if (!lobby) return;
    lobby->setBottomBarEnabled(on);
    if (TopBarController* top = lobby->GetTopBarController()) top->gameObject()->setActive(on);
}

// Fades from whatever alpha the panel has now, not from a fixed start. The panel is held by a Ref,
// so if it goes away mid-fade the getter gives 0 and the setter does nothing.
tween::TweenPtr heroCombineFade(gui::UIPanel* panel, float to, std::function<void()> done) {
    engine::Ref<gui::UIPanel> ref(panel);
    auto t = tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                              [ref](const float& v) {
                                  if (ref) ref->setAlpha(v);
                              },
                              to, HeroCombineLayer::kFadeSeconds);
    t->setTarget(panel);
    t->setEase(tween::Ease::Linear);
    t->onComplete(std::move(done));
    return t;
}

// The factory keeps the pointer, not a copy of the text, so name must live as long as the
// template; the callers pass string literals.
std::shared_ptr<engine::PoolTemplate> heroCombineFxTemplate(const char* name) {
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        go->addComponent<FXLManager>();
        return go;
    });
}

}  // namespace

// ---------------------------------------------------------------- template

void HeroCombineLayer::buildTemplate(engine::GameObject* root) {
    // The root may already carry a panel, and a second one must not be added.
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<HeroCombineLayer>();
    layer->evolveFxTemplate = heroCombineFxTemplate("HeroEvolveFX");
    layer->fusionFxTemplate = heroCombineFxTemplate("HeroFusionFX");
    layer->itemCellTemplate = GeneralImagePopupController::itemCellTemplateOf();
    layer->skeletonNodeTemplate = engine::PoolTemplate::fromFactory("HeroCombineSkeletonNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("SkeletonNode", parent);
        auto* node = go->addComponent<UI_SkeletonNode>();
        node->spinLoader = engine::GameObject::create("Loader", go->transform())->addComponent<SkeletonLoader>();
        node->starPanel = engine::GameObject::create("Stars", go->transform())->addComponent<gui::UIPanel>();
        return go;
    });
    engine::GameObject* node = engine::GameObject::create("MergeNode", root->transform());
    UI_HeroMergeNode::buildTemplate(node, false);
    // Relies on the call above having put the UI_HeroMergeNode component on this same object.
    layer->mergeNode = node->getComponent<UI_HeroMergeNode>();
    engine::GameObject* rig = engine::GameObject::create("CombineRig", root->transform());
    layer->comebineSkeleton = rig->addComponent<skeleton::SkeletonAnimation>();
    // The points are children of the rig, so whatever is spawned under them sits in the rig's
    // space. Their order in the list is the order in which combineList fills them.
    for (int i = 0; i < kHeroCombineAttachPoints; ++i)
        layer->boneAttachmentList.emplace_back(
            engine::GameObject::create(("Attach" + std::to_string(i)).c_str(), rig->transform()));
    // Two separate controls: the panel's alpha says how much of the screen is covered, and the
    // sprite's colour says with what. The show opens from black and ends in white by changing the
    // colour between the fades.
    engine::GameObject* fade = engine::GameObject::create("FadeScreen", root->transform());
    layer->fadeScreen = fade->addComponent<gui::UIPanel>();
    layer->screenSprite = engine::GameObject::create("Sprite", fade->transform())->addComponent<gui::UISprite>();
}

// The name is captured by value, so the template does not depend on the caller's string. A new
// object gets its whole tree from buildTemplate.
std::shared_ptr<engine::PoolTemplate> HeroCombineLayer::makeTemplate(const std::string& name) {
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go);
        return go;
    });
}

// ---------------------------------------------------------------- set-up

void HeroCombineLayer::init(std::shared_ptr<LayerInfo> info) {
    // Null or info of another type leaves layerInfo null, and init stops before it spawns
    // anything.
    layerInfo = std::dynamic_pointer_cast<HeroCombineLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("HeroCombineLayer: init expects a HeroCombineLayerInfo");
        return;
    }
    // ShowFirstTimeAppearPopUp later creates this popup by name, so the name must be registered by
    // then.
    HeroFirstTimeAppearPopupController::registerTemplate();
    lobbySceneController = layerInfo->lobbySceneController;
    combineType = layerInfo->combineType;
    displayHero = layerInfo->displayHero;
    // Cleared again for a layer that comes from the pool; left true, it would make the routine
    // skip its wait for the cue.
    mStartCombine = false;
    const std::shared_ptr<engine::PoolTemplate>& fxTemplate =
        combineType == CombineType::Evolve ? evolveFxTemplate : fusionFxTemplate;
    // Spawned ahead of time and kept inactive, so the effect is ready when the cue comes. If there
    // is no template or no component, gfxManager stays as it was and the show runs without an
    // effect.
    if (fxTemplate)
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, fxTemplate, transform()))
            gfxManager = t->gameObject()->getComponent<FXLManager>();
    UI_HeroMergeNode* node = mergeNode.get();
    if (combineType == CombineType::Evolve) {
        animationName = "evolve00";
        GenerateStones();
        if (node) {
            // An evolution shows a preview made from fromHeroID, while a fusion gives the node
            // displayHero and hides its hero panel, as the heroes hang from the rig instead.
            node->init(MergeMath::previewHero(layerInfo->fromHeroID));
            node->showLv(false);
            if (engine::GameObject* box = node->criticalChanceContainer.get()) box->setActive(false);
        }
    } else {
        animationName = "fusion00";
        if (node) {
            node->init(displayHero);
            if (engine::GameObject* p = node->heroPanel.get()) p->setActive(false);
            node->showLv(false);
            if (engine::GameObject* box = node->criticalChanceContainer.get()) box->setActive(false);
            node->showStage(false);
        }
        GenerateHeroes();
    }
    // PlayCombineAnimation turns it on after the cue.
    if (FXLManager* fx = gfxManager.get()) fx->gameObject()->setActive(false);
    loadRig();
    CheckCollection();
    SetupUI();
}

void HeroCombineLayer::loadRig() {
    skeleton::SkeletonAnimation* rig = comebineSkeleton.get();
    // A reused layer still has its skeleton, so the asset is loaded just the first time.
    if (!rig || (rig->valid() && rig->skeletonData())) return;
    std::shared_ptr<engine::SkeletonDataAsset> asset;
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        asset = bundles->Load<engine::SkeletonDataAsset>(kRigKey, true);
    // Not fatal: without a skeleton, PlayCombineAnimation skips the animation and starts the
    // combine at once.
    if (!asset) {
        DebugHelper::LogError(std::string("HeroCombineLayer: no combine rig \"") + kRigKey + "\"");
        return;
    }
    rig->initialize(skeleton::SkeletonData::fromAsset(*asset));
}

// A stone that cannot be placed is skipped and its point stays empty; the others keep their own
// index and do not move up. Id 5 gives the texture key "#item_5-icon".
void HeroCombineLayer::GenerateStones() {
    for (size_t i = 0; i < layerInfo->combineList.size(); ++i) {
        engine::GameObject* point = i < boneAttachmentList.size() ? boneAttachmentList[i].get() : nullptr;
        if (!point || !itemCellTemplate) {
            DebugHelper::LogError("HeroCombineLayer: no attachment point " + std::to_string(i) + " for a stone");
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, itemCellTemplate, point->transform());
        UI_ItemInfo* cell = t ? t->gameObject()->getComponent<UI_ItemInfo>() : nullptr;
        if (!cell) continue;
        cell->showTexture("#item_" + std::to_string(layerInfo->combineList[i]) + "-icon", 0);
        itemCells.emplace_back(cell);
    }
}

// Works like GenerateStones, with skeleton nodes in place of item cells. The entries are hero
// kinds here: 1001 gives the key "#hero_1001-spine".
void HeroCombineLayer::GenerateHeroes() {
    for (size_t i = 0; i < layerInfo->combineList.size(); ++i) {
        engine::GameObject* point = i < boneAttachmentList.size() ? boneAttachmentList[i].get() : nullptr;
        if (!point || !skeletonNodeTemplate) {
            DebugHelper::LogError("HeroCombineLayer: no attachment point " + std::to_string(i) + " for a hero");
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, skeletonNodeTemplate, point->transform());
        UI_SkeletonNode* node = t ? t->gameObject()->getComponent<UI_SkeletonNode>() : nullptr;
        if (!node) continue;
        node->init("#hero_" + std::to_string(layerInfo->combineList[i]) + "-spine", 0, 0);
        node->UpdateSortingOrder(0);
        heroNodes.emplace_back(node);
    }
}

// Runs in init, before the show, so the hero is recorded even if the player never gets to the
// popups. Heroes already in the collection are not saved again.
void HeroCombineLayer::CheckCollection() {
    if (!displayHero) return;
    if (HeroCollectionHelper::IsNewHero(displayHero->heroId)) HeroCollectionHelper::SaveHero(displayHero->heroId);
}

// A reused layer comes back with the white screen and the played rig of its last run, so both are
// set back before Show.
void HeroCombineLayer::SetupUI() {
    if (skeleton::SkeletonAnimation* rig = comebineSkeleton.get()) rig->reset();
    if (gui::UISprite* s = screenSprite.get()) s->setColor({0, 0, 0, 1});
}

// ---------------------------------------------------------------- the show

void HeroCombineLayer::Show() {
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::SummonHero);
    heroCombineSetBars(lobbySceneController.get(), false);
    // A finished run leaves the panel at alpha 1 but inactive. It is therefore switched on here
    // and fades from full cover to 0; with no panel, the show goes straight on.
    gui::UIPanel* fade = fadeScreen.get();
    if (!fade) {
        OnShowDone();
        return;
    }
    fade->gameObject()->setActive(true);
    // The tween can outlast the layer, so its callback holds a Ref and checks it instead of using
    // this.
    engine::Ref<HeroCombineLayer> self(this);
    heroCombineFade(fade, 0, [self] {
        if (self) self->OnShowDone();
    });
}

void HeroCombineLayer::OnShowDone() {
    Layer::OnShowDone();
    startRoutine("PlayCombineAnimation", PlayCombineAnimation(engine::Ref<HeroCombineLayer>(this)));
}

// The layer is passed as a Ref, which the coroutine keeps in its own frame. It has to be checked
// again after each co_await, since the layer may be gone by then.
engine::Routine HeroCombineLayer::PlayCombineAnimation(engine::Ref<HeroCombineLayer> self) {
    if (!self) co_return;
    skeleton::SkeletonAnimation* rig = self->comebineSkeleton.get();
    // Checked up front, because without the animation neither the cue nor the end would come and
    // the wait below would not finish.
    if (rig && rig->valid() && rig->skeletonData() && rig->skeletonData()->hasAnimation(self->animationName)) {
        skeleton::AnimationState& state = rig->state();
        // Both handlers are attached before setAnimation, so an event on the very first frame is
        // not missed. The tokens are kept for unsubscribeEvent.
        self->eventToken_ = state.event += [self](skeleton::AnimationState& s, int track, const skeleton::Event& e) {
            if (self) self->OnSkeletonAnimationEvent(s, track, e);
        };
        // Content without the cue: the animation's end stands in for it.
        self->completeToken_ = state.complete += [self](skeleton::AnimationState&, int track, int) {
            if (!self || self->mStartCombine || track != 0) return;
            DebugHelper::LogWarning("HeroCombineLayer: \"" + self->animationName + "\" ended without the cue \"" +
                                    std::string(kCue) + "\"; its end starts the combine");
            self->startCombine();
        };
        state.setAnimation(0, self->animationName, false);
    } else {
        DebugHelper::LogError("HeroCombineLayer: the rig has no animation \"" + self->animationName +
                              "\"; the combine starts at once");
        // Sets mStartCombine, so the wait loop below ends without waiting a frame.
        self->startCombine();
    }
    SoundGManager::Play("#sfx_006");
    // The handlers just set a flag, and the routine picks it up at the end of a frame. Testing
    // self first ends the loop when the layer goes away.
    while (self && !self->mStartCombine) {
        engine::WaitForEndOfFrame frame;
        co_await frame;
    }
    if (!self) co_return;
    SoundGManager::Play("#sfx_007");
    if (FXLManager* fx = self->gfxManager.get()) {
        fx->gameObject()->setActive(true);
        WidgetHelper::setLayerRecursively(fx->transform(), engine::Layers::nameToLayer("FX_Beyond"));
        // When the effect ends by itself the field is cleared, so returnEffect finds nothing and
        // does not despawn it a second time.
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (self) self->gfxManager = nullptr;
        });
    }
    // The wait has a fixed length and does not depend on the effect, so a show without one keeps
    // the same timing.
    engine::WaitForSeconds effect(kEffectSeconds);
    co_await effect;
    if (!self) co_return;
    DebugHelper::Log("Combine Completed...Show Hero Detail");
    // The panel's alpha is 0 after the opening fade, so the change from black to white is not seen
    // until the fade below.
    if (gui::UISprite* s = self->screenSprite.get()) s->setColor({1, 1, 1, 1});
    // Shared by both ways out: at the end of the fade, or at once when there is no panel. The
    // cover is switched off before the popup opens; Show switches it on again next time.
    auto finish = [self] {
        if (!self) return;
        self->returnEffect();
        DebugHelper::Log("Summon Completed");
        if (gui::UIPanel* fade = self->fadeScreen.get()) fade->gameObject()->setActive(false);
        self->ShowFirstTimeAppearPopUp();
    };
    if (gui::UIPanel* fade = self->fadeScreen.get())
        heroCombineFade(fade, 1, finish);
    else
        finish();
}

void HeroCombineLayer::OnSkeletonAnimationEvent(skeleton::AnimationState&, int, const skeleton::Event& e) {
    // Other events in the animation are ignored; just the cue starts the combine.
    if (e.name != kCue) return;
    startCombine();
}

void HeroCombineLayer::startCombine() {
    // The cue, the animation's end and the missing-animation path all lead here, and the first one
    // wins.
    if (mStartCombine) return;
    mStartCombine = true;
    unsubscribeEvent();
    // Hidden, not despawned, since the lists still own them; reset sends them back to the pool.
    for (auto& n : heroNodes)
        if (UI_SkeletonNode* node = n.get()) node->gameObject()->setActive(false);
    for (auto& c : itemCells)
        if (UI_ItemInfo* cell = c.get()) cell->gameObject()->setActive(false);
}

// A token of 0 means not subscribed. Since both are zeroed here, reset can call this again after
// startCombine has done so. They are zeroed even when the rig is no longer valid.
void HeroCombineLayer::unsubscribeEvent() {
    skeleton::SkeletonAnimation* rig = comebineSkeleton.get();
    if (rig && rig->valid()) {
        if (eventToken_) rig->state().event.unsubscribe(eventToken_);
        if (completeToken_) rig->state().complete.unsubscribe(completeToken_);
    }
    eventToken_ = completeToken_ = 0;
}

// The field is emptied before the despawn, so a second call, such as the one from reset after a
// full show, does nothing.
void HeroCombineLayer::returnEffect() {
    FXLManager* fx = gfxManager.get();
    gfxManager = nullptr;
    if (fx) fx->despanwnFXImmediately();
}

// ---------------------------------------------------------------- popups

void HeroCombineLayer::ShowFirstTimeAppearPopUp() {
    // Created on first use and kept for this layer until reset. It opens after any combine,
    // whether or not the hero is new to the collection.
    if (!firstTimeAppearPopup_) {
        auto* p = PopupGManager::Create<HeroFirstTimeAppearPopupController>("HeroFirstTimeAppearPopup");
        if (!p) {
            DebugHelper::LogError("HeroCombineLayer: no first-appearance popup; the hero detail follows");
            CombineCompleted();
            return;
        }
        p->popupName = PopupName::POPUP_HERO_FIRST_TIME_APPEAR;
        p->popupCallBack = this;
        firstTimeAppearPopup_ = p;
    }
    // The popup may be used more than once, so the heroes of an earlier show are dropped first.
    // Without hero data the list stays empty and the popup still opens.
    firstTimeAppearPopup_->heroDataList.clear();
    if (displayHero && displayHero->heroData) firstTimeAppearPopup_->heroDataList.push_back(displayHero->heroData);
    PopupGManager::ShowPopUp(firstTimeAppearPopup_.get(), true);
}

// Second and last popup. The hero is given to it before it is shown, and the button it is closed
// with comes back through onPopupBtnClick.
void HeroCombineLayer::CombineCompleted() {
    if (!heroDetailPopup_) heroDetailPopup_ = HeroGrowthDetail::create(this);
    PopupBaseControllerV2* detail = heroDetailPopup_.get();
    if (!detail) {
        onPopupBtnClick(nullptr, PopupButton::BACK);  // nothing to wait for: go back
        return;
    }
    HeroGrowthDetail::give(detail, displayHero, true);
    PopupGManager::ShowPopUp(detail, true);
}

// Answers both popups. CENTER or BACK on the first leads on to the hero detail and its other
// buttons do nothing; a button on the detail leaves the layer, whichever it is.
void HeroCombineLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (popupController && popupController == firstTimeAppearPopup_.get()) {
        if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) CombineCompleted();
        return;
    }
    // When no detail could be made, CombineCompleted calls with null. That matches the empty
    // heroDetailPopup_, so the call gets through and the layer is still removed.
    if (popupController != heroDetailPopup_.get()) return;
    LayerController* lc = LayerController::GetInstance();
    // Done before removeLayer, so the growth screen already has tab 1 when it comes back into
    // view. The layer and its info each hold a tab index, and both are set so that they agree. A
    // fusion leaves the tab alone.
    if (combineType == CombineType::Evolve && lc)
        if (HeroUpgradeLayer* growth = lc->GetLayer<HeroUpgradeLayer>()) {
            growth->tabIdx = 1;
            if (growth->layerInfo) growth->layerInfo->tabIdx = 1;
        }
    if (lc) lc->removeLayer();
    if (PopupBaseControllerV2* detail = heroDetailPopup_.get()) {
        if (detail->isActive()) {
            engine::Ref<HeroCombineLayer> self(this);
            detail->onPopupDidClose = [self] {
                if (!self) return;
                if (PopupBaseControllerV2* d = self->heroDetailPopup_.get()) d->onPopupDidClose = nullptr;
                PopupGManager::DespawnPopup(self->heroDetailPopup_);
            };
        } else {
            // The popup is not active, so no close will follow that the despawn could wait for.
            PopupGManager::DespawnPopup(heroDetailPopup_);
        }
    }
}

// Has no fade of its own: OnHideDone follows directly. The bars are switched on before
// updateTopBar refreshes the top one.
void HeroCombineLayer::Hide() {
    Layer::Hide();
    LobbySceneController* lobby = lobbySceneController.get();
    heroCombineSetBars(lobby, true);
    if (lobby) lobby->updateTopBar();
    OnHideDone();
}

void HeroCombineLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Brings the layer back to a state that init can start from. It also copes with a show cut short,
// when the handlers may still be attached and the effect not yet returned.
void HeroCombineLayer::reset() {
    unsubscribeEvent();
    for (auto& n : heroNodes)
        if (UI_SkeletonNode* node = n.get()) {
            // startCombine may have switched the node off, so it is made active again before it
            // returns to the shared UI pool.
            node->gameObject()->setActive(true);
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
        }
    heroNodes.clear();
    for (auto& c : itemCells)
        if (UI_ItemInfo* cell = c.get()) {
            cell->gameObject()->setActive(true);
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
        }
    itemCells.clear();
    if (UI_HeroMergeNode* node = mergeNode.get()) node->gameObject()->setActive(true);
    returnEffect();
    // Both popups go back with the layer, since this layer created them and is their callback
    // target.
    PopupGManager::DespawnPopup(firstTimeAppearPopup_);
    PopupGManager::DespawnPopup(heroDetailPopup_);
    mStartCombine = false;
}
