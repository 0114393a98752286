/*
 * Runs the chip-summon screen from opening to leaving. init takes the summoned hero, Show fades
 * the screen in and starts the PlaySummonAnimation routine, and that fades to white and opens the
 * first-appearance popup. Closing that popup opens the hero detail, and a button there removes the
 * layer and sets the host back to the chip tab. When a fade panel, popup template or hero is
 * absent, control falls through to the next step, so the player is not held on the screen. Delayed
 * callbacks carry an engine::Ref and test it, since the layer may be gone when they fire.
 */
#include "shop/summon/ChipSummonLayer.h"

#include <string>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroDetailPopupController.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "net/HeroCollectionHelper.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "shell/LobbySceneController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/SummonResultScreen.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// Show starts the routine under this name and reset stops it by the same name, so the two must
// agree.
constexpr const char* kChipSummonRoutine = "PlaySummonAnimation";

}  // namespace

void ChipSummonLayer::awake() {
    Layer::awake();
    prepare();
}

// The cube's renderers, once: the screen may wake before its template is complete.
void ChipSummonLayer::prepare() {
    // With no cube yet, nothing is marked as done and init can try again. buildTemplate adds this
    // component before it creates the cube, so an early awake finds none.
    if (prepared_ || !cube) return;
    prepared_ = true;
    meshRendererList.clear();
    if (auto* c = cube.get())
        for (auto* r : c->getComponentsInChildren<engine::MeshRenderer>(true)) meshRendererList.emplace_back(r);
}

void ChipSummonLayer::start() {
    if (auto* a = cubeAnimator.get()) {
        a->play("Idle");
        // Speed 0 holds the first pose until PlaySummonAnimation sets the speed to 1.
        a->setSpeed(0);
    }
}

void ChipSummonLayer::init(std::shared_ptr<LayerInfo> info) {
    auto typed = std::dynamic_pointer_cast<ChipSummonLayerInfo>(info);
    if (!typed || !typed->summonedHero) {
        // Nothing to present: the screen shows its cube and leaves through the popups' fallbacks.
        DebugHelper::LogError(typed ? "ChipSummonLayer.init: the open info has no summoned hero"
                                    : "ChipSummonLayer.init: the open info is no ChipSummonLayerInfo");
        // Only an info of the wrong type is replaced. One that merely lacks a hero is kept,
        // because its lobbySceneController is still needed to hide and restore the lobby bars.
        if (!typed) typed = std::make_shared<ChipSummonLayerInfo>();
    }
    prepare();
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    summonedHero_ = typed->summonedHero;
    // Can be null even with a hero, when the hero has no data row; the rarity check and the first
    // popup both allow for that.
    displayHeroData = summonedHero_ ? summonedHero_->heroData : nullptr;
    if (auto* b = summonButton.get()) b->setIsEnabled(false);
    WidgetSet::setActive(rarityLabel1.get(), false);
    WidgetSet::setActive(rarityLabel2.get(), false);
    if (auto* g = skeletonContainer.get()) g->setActive(false);
    if (auto* g = heroStand.get()) g->setActive(false);
    // The hero is recorded on opening, so leaving during the animation does not lose the entry.
    CheckCollection();
}

// A hero already in the collection is not saved again.
void ChipSummonLayer::CheckCollection() {
    if (!summonedHero_) return;
    if (HeroCollectionHelper::IsNewHero(summonedHero_->heroId)) HeroCollectionHelper::SaveHero(summonedHero_->heroId);
}

void ChipSummonLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::SummonHero);
    summonresult::showLobbyBars(lobbySceneController.get(), false);
    // The cube and the black cover are set up before the fade starts, so the player does not see
    // the last summon's skin.
    SetupUI();
    engine::Ref<ChipSummonLayer> self(this);
    // Layer::OnShowDone waits for the end of the fade, and only then does the animation start.
    // Without a fade panel both happen at once.
    auto shown = [self] {
        ChipSummonLayer* l = self.get();
        if (!l) return;
        l->Layer::OnShowDone();
        l->startRoutine(kChipSummonRoutine, PlaySummonAnimation(self));
    };
    if (auto* fade = fadePanel.get()) {
        // The end of an earlier animation switched this panel off, so a reused screen has to
        // switch it on again.
        fade->gameObject()->setActive(true);
        summonresult::alphaTween(fade, 0, 0.5f)->setEase(tween::Ease::Linear)->onComplete(shown);
    } else {
        shown();
    }
}

void ChipSummonLayer::SetupUI() {
    if (auto* a = cubeAnimator.get()) {
        // Repeated from start, which runs once per object, while a pooled screen can be shown many
        // times.
        a->play("Idle");
        a->setSpeed(0);
    }
    CheckHeroRarity();
    ChangeCubeSkin();
    if (auto* s = fadeSprite.get()) s->setColor(gui::colors::black);
}

void ChipSummonLayer::CheckHeroRarity() {
    const bool gold = displayHeroData && displayHeroData->heroRarityDisplay() == HeroData::HeroRarityDisplay::Gold;
    // Indexes into materialList, where each closed skin is followed by its open one: gold uses 0
    // and then 1, everything else 2 and then 3. Without hero data the cube is silver.
    materialIdx = gold ? 0 : 2;
}

void ChipSummonLayer::ChangeCubeSkin() {
    if (meshRendererList.empty()) return;
    DebugHelper::Log(std::to_string(meshRendererList.size()) + " " + std::to_string(materialIdx));
    // materialList can be shorter than the index expects; the cube then keeps the skin it has.
    if (materialIdx < 0 || materialIdx >= static_cast<int>(materialList.size())) {
        DebugHelper::LogError("ChipSummonLayer: no cube material " + std::to_string(materialIdx));
        return;
    }
    for (auto& r : meshRendererList)
        if (auto* m = r.get()) m->setSharedMaterial(materialList[materialIdx]);
}

// self is taken by value so that the coroutine frame owns its reference, and l is fetched again
// after each wait because the layer may have been destroyed meanwhile. The waits add up to 1.2 +
// 0.4 + 2.0 + 1.3 = 4.9 seconds before the fade to white, which takes another 0.5.
engine::Routine ChipSummonLayer::PlaySummonAnimation(engine::Ref<ChipSummonLayer> self) {
    ChipSummonLayer* l = self.get();
    if (!l) co_return;
    const int fxLayer = engine::Layers::nameToLayer("FX_Beyond");
    l->GFX0060 = engine::Ref<FXLManager>(FXLManager::playGFX("GFX0060", l->gameObject(), fxLayer));
    l->GFX0061 = engine::Ref<FXLManager>(FXLManager::playGFX("GFX0061", l->gameObject(), fxLayer));
    // Both effects are created up front and held, so they can start on cue: the first after 1.2
    // seconds, the second after 3.6.
    if (auto* fx = l->GFX0060.get()) fx->pauseFX();
    if (auto* fx = l->GFX0061.get()) fx->pauseFX();
    if (auto* a = l->cubeAnimator.get()) {
        a->setBool("fusion", true);
        a->setSpeed(1);
    }
    auto sounds = tween::Sequence::create();
    for (float at : {0.2f, 0.5f, 0.8f}) sounds->insertCallback(at, [] { SoundGManager::Play("#sfx_0020"); });
    // Ties the sounds to the layer, so that reset, which kills tweens by the layer's id, silences
    // those still to come.
    sounds->setTarget(l);
    engine::WaitForSeconds w1(1.2f);
    co_await w1;

    if (!(l = self.get())) co_return;
    // The cube stands still for 0.4 seconds while the first effect plays, and its skin is swapped
    // after that.
    if (auto* a = l->cubeAnimator.get()) a->setSpeed(0);
    SoundGManager::Play("#sfx_0015");
    // The reference is dropped when the effect ends, so releaseEffects later finds it empty.
    if (auto* fx = l->GFX0060.get())
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (auto* s = self.get()) s->GFX0060.reset();
        });
    engine::WaitForSeconds w2(0.4f);
    co_await w2;

    if (!(l = self.get())) co_return;
    // Steps from the closed skin to the open one, 0 to 1 or 2 to 3. This relies on SetupUI having
    // chosen the closed skin anew for this showing; otherwise a second run would go from 1 to 2,
    // from gold to silver.
    l->materialIdx += 1;
    l->ChangeCubeSkin();
    if (auto* a = l->cubeAnimator.get()) a->setSpeed(1);
    engine::WaitForSeconds w3(2.0f);
    co_await w3;

    if (!(l = self.get())) co_return;
    SoundGManager::Play("#sfx_0017");
    if (auto* fx = l->GFX0061.get())
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (auto* s = self.get()) s->GFX0061.reset();
        });
    engine::WaitForSeconds w4(1.3f);
    co_await w4;

    if (!(l = self.get())) co_return;
    // The cover is fully transparent at this point, so its change from black to white is not seen
    // until it fades in.
    if (auto* s = l->fadeSprite.get()) s->setColor(gui::colors::white);
    auto done = [self] {
        ChipSummonLayer* c = self.get();
        if (!c) return;
        DebugHelper::Log("Summon Completed");
        // The white cover is taken away before the popup opens, so it does not stay over the
        // screen.
        WidgetSet::setActive(c->fadePanel.get(), false);
        c->ShowFirstTimeAppearPopUp();
    };
    if (auto* fade = l->fadePanel.get()) {
        fade->gameObject()->setActive(true);
        summonresult::alphaTween(fade, 1, 0.5f)->setEase(tween::Ease::Linear)->onComplete(done);
    } else {
        done();
    }
}

// Runs when the animation is over and again from reset, so either reference may already be empty.
void ChipSummonLayer::releaseEffects() {
    summonresult::releaseEffects(GFX0060, GFX0061);
}

void ChipSummonLayer::ShowFirstTimeAppearPopUp() {
    releaseEffects();
    // The popup is created on first need and used again while its reference holds.
    if (!_heroFirstTimeAppearPopupController)
        _heroFirstTimeAppearPopupController = engine::Ref<HeroFirstTimeAppearPopupController>(
            summonresult::createFirstTimeAppearPopup(PopupCallBackRef(this)));
    auto* popup = _heroFirstTimeAppearPopupController.get();
    if (!popup || !displayHeroData) {
        // Nothing to present: go on to the detail, so the screen never waits forever.
        DebugHelper::LogError(popup ? "ChipSummonLayer: the summoned hero has no hero row"
                                    : "ChipSummonLayer: no \"HeroFirstTimeAppearPopup\" template");
        SummonCompleted();
        return;
    }
    // Set on every showing, because a reused popup still lists the hero from before.
    popup->heroDataList = {displayHeroData};
    PopupGManager::ShowPopUp(popup, true);
}

// Reached from the first popup's buttons, from the summon button and from the fallback above, so
// it makes no assumption that the first popup was shown.
void ChipSummonLayer::SummonCompleted() {
    if (!_heroDetailPopupController)
        _heroDetailPopupController =
            engine::Ref<HeroDetailPopupController>(summonresult::createDetailPopup(PopupCallBackRef(this)));
    auto* popup = _heroDetailPopupController.get();
    if (!popup || !summonedHero_) {
        DebugHelper::LogError(popup ? "ChipSummonLayer: no summoned hero to detail; leaving"
                                    : "ChipSummonLayer: no \"HeroDetailPopup\" template; leaving");
        // The tab is set before the layer is removed, in the same order as in onPopupBtnClick.
        if (auto* host = LayerController::GetInstance()->GetLayer<HeroSummonLayer>()) host->tabIdx = kChipTabIdx;
        LayerController::GetInstance()->removeLayer();
        return;
    }
    popup->userHero = summonedHero_;
    PopupGManager::ShowPopUp(popup, true);
}

void ChipSummonLayer::OnSummonButtonClick() {
    SummonCompleted();
    // Disabled after a tap, so a second one cannot ask for the detail popup again.
    if (auto* b = summonButton.get()) b->setIsEnabled(false);
}

void ChipSummonLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // A null controller has to be turned away first: it would compare equal to a popup reference
    // that is still unset.
    if (!popupController) return;
    if (popupController == _heroFirstTimeAppearPopupController.get()) {
        if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) SummonCompleted();
        return;
    }
    // For the detail popup the button does not matter: each one leaves the screen.
    if (popupController != _heroDetailPopupController.get()) return;
    // Back to the chip tab this summon came from (index 1 would be a special-summon tab).
    if (auto* host = LayerController::GetInstance()->GetLayer<HeroSummonLayer>()) host->tabIdx = kChipTabIdx;
    LayerController::GetInstance()->removeLayer();
    // The detail popup is still closing at this point, so its return to the pool is left to the
    // helper.
    summonresult::despawnDetailWhenClosed(popupController, this);
}

void ChipSummonLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    summonresult::showLobbyBars(lobbySceneController.get(), true);
    // There is no fade on the way out, so hiding is reported as done at once.
    Layer::OnHideDone();
}

void ChipSummonLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void ChipSummonLayer::reset() {
    // A pooled layer still exists, so the routine's own self checks would pass and it would play
    // on; it has to be stopped by name.
    stopRoutine(kChipSummonRoutine);
    tween::Tweens::kill(tween::TweenId(this), false);
    if (auto* f = fadePanel.get()) {
        // The fade belongs to the panel, not the layer, and needs its own kill. It is killed
        // without completing, because completion would start the animation or open the popup on a
        // despawned screen.
        tween::Tweens::kill(tween::TweenId(f), false);
        // The next Show fades from the current alpha to 0, so the cover must be opaque again.
        f->setAlpha(1);
    }
    releaseEffects();
    if (auto* b = summonButton.get()) b->setIsEnabled(false);
    // Only the first popup is returned here; onPopupBtnClick arranges the detail popup's return.
    if (_heroFirstTimeAppearPopupController) PopupGManager::DespawnPopup(_heroFirstTimeAppearPopupController);
}

std::shared_ptr<engine::PoolTemplate> ChipSummonLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        auto* go = engine::GameObject::create(kTemplateName, parent);
        go->addComponent<gui::UIPanel>();
        // Added before its children exist, so the references are filled in one by one below.
        auto* layer = go->addComponent<ChipSummonLayer>();
        auto child = [](engine::GameObject* under, const std::string& name) {
            return engine::GameObject::create(name, under->transform());
        };
        auto* cubeObject = child(go, "Cube");
        layer->cube = engine::Ref<engine::GameObject>(cubeObject);
        auto* animator = cubeObject->addComponent<engine::Animator>();
        animator->setController("ChipCube");
        animator->addState("Idle", 1);
        animator->addState("Fusion", 2);
        layer->cubeAnimator = engine::Ref<engine::Animator>(animator);
        // Both parts sit under the cube, where prepare collects their renderers, so they change
        // skin together.
        for (const char* face : {"CubeTop", "CubeBody"}) child(cubeObject, face)->addComponent<engine::MeshRenderer>();
        // The order is fixed by CheckHeroRarity, which picks 0 or 2, and by the routine, which
        // adds 1 for the open skin.
        for (const char* m : {"Cube_Gold", "Cube_Gold_Open", "Cube_Silver", "Cube_Silver_Open"})
            layer->materialList.push_back(engine::Material::create(m));
        auto* fadeObject = child(go, "FadePanel");
        layer->fadePanel = engine::Ref<gui::UIPanel>(fadeObject->addComponent<gui::UIPanel>());
        layer->fadeSprite = engine::Ref<gui::UISprite>(child(fadeObject, "FadeSprite")->addComponent<gui::UISprite>());
        auto* button = child(go, "SummonButton");
        button->addComponent<gui::UISprite>();
        auto* btn = button->addComponent<gui::UIButton>();
        layer->summonButton = engine::Ref<gui::UIButton>(btn);
        // The click handler holds a checked reference instead of a raw pointer, so a click after
        // the layer is destroyed does nothing.
        engine::Ref<ChipSummonLayer> self(layer);
        gui::EventDelegate::add(btn->onClick, gui::EventDelegate([self] {
                                    if (auto* l = self.get()) l->OnSummonButtonClick();
                                }));
        layer->rarityLabel1 = engine::Ref<gui::UILabel>(child(go, "RarityLabel1")->addComponent<gui::UILabel>());
        layer->rarityLabel2 = engine::Ref<gui::UILabel>(child(go, "RarityLabel2")->addComponent<gui::UILabel>());
        layer->heroStand = engine::Ref<engine::GameObject>(child(go, "HeroStand"));
        layer->skeletonContainer = engine::Ref<engine::GameObject>(child(go, "SkeletonContainer"));
        return go;
    });
}
