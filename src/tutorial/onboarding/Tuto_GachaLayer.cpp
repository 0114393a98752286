/*
 * Runs the summon screen from its opening to the hand-back to the map scene. init keeps the map
 * scene from the open info and puts the parts into their starting state; Show prepares the cube
 * and starts PlayGaChaAnimation, whose last step, OnStartGaChaAnimation, calls the map scene. The
 * routine is static and holds a Ref to the screen, which it resolves again after each wait,
 * because the screen may go in between. recordFirstLoad has to take the template's positions
 * before init moves the floor and the cube, since reset restores them from that record on despawn.
 */
#include "tutorial/onboarding/Tuto_GachaLayer.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/WidgetSet.h"

namespace {

// Show starts the summon under this name and reset stops it by the same name, so both have to use
// this constant.
constexpr const char* kTutoGachaPlayRoutine = "PlayGaChaAnimation";

}  // namespace

const std::array<std::string, Tuto_GachaLayer::kPortraitCount>& Tuto_GachaLayer::portraitKeys() {
    // The order decides the slot: index 0 fills textureList[0], index 3 fills textureList[3]. The
    // array is built on the first call and handed out by reference.
    static const std::array<std::string, kPortraitCount> keys = {"#hero_13-portrait", "#hero_5-portrait",
                                                                 "#hero_1-portrait", "#hero_9-portrait"};
    return keys;
}

void Tuto_GachaLayer::awake() {
    Layer::awake();
    recordFirstLoad();
}

// The template's own positions and the cube's renderers, taken once: the screen may wake
// before its template has set its parts, so init takes them when awake could not.
void Tuto_GachaLayer::recordFirstLoad() {
    // The cube stands for "the template has set its parts": without it nothing is recorded and a
    // later call tries again. Once recorded_ is set, further calls do nothing, so a position that
    // init has changed is not taken for the template's own.
    if (recorded_ || !rubik) return;
    recorded_ = true;
    if (auto* f = floor.get()) initialFloorPosition = f->transform()->localPosition();
    if (auto* r = rubik.get()) initialRubikPosition = r->transform()->localPosition();
    if (auto* g = gaChaAnim.get()) initialGachaPosition = g->transform()->localPosition();
    meshRendererList.clear();
    if (auto* r = rubik.get())
        for (auto* m : r->getComponentsInChildren<engine::MeshRenderer>(true)) meshRendererList.emplace_back(m);
}

void Tuto_GachaLayer::init(std::shared_ptr<LayerInfo> info) {
    // Has to come before the moves below. With the built-in template it keeps {0, -400, 0} for the
    // floor and {0, 120, 0} for the cube, which the setLocalPosition calls at the end of init
    // overwrite.
    recordFirstLoad();
    auto typed = std::dynamic_pointer_cast<Tuto_GachaLayerInfo>(info);
    // A wrong or missing info is logged but does not stop the screen: the summon still plays, with
    // no map scene to call at its end.
    if (!typed) DebugHelper::LogError("Tuto_GachaLayer.init: the open info is no Tuto_GachaLayerInfo");
    tuto_MapSceneController = typed ? typed->tuto_MapSceneController : engine::Ref<Tuto_MapSceneController>();
    if (auto* b = gachaButton.get()) b->setIsEnabled(false);
    WidgetSet::setActive(summonStone.get(), false);
    if (auto* s = heroStand.get()) s->setActive(false);
    if (auto* f = floor.get()) f->transform()->setLocalPosition({0, 1110, 0});
    if (auto* r = rubik.get()) r->transform()->setLocalPosition({0, 0, 0});
}

// SetupUI has to run before the routine starts, because it hides the cube and sets materialIdx to
// 0, while the routine shows the cube again. OnShowDone is reported right away, with the summon
// still to play.
void Tuto_GachaLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::SummonHero);
    SetupUI();
    // The routine gets a Ref instead of this, so that after a wait it can tell whether the screen
    // still exists.
    startRoutine(kTutoGachaPlayRoutine, PlayGaChaAnimation(engine::Ref<Tuto_GachaLayer>(this)));
    OnShowDone();
}

void Tuto_GachaLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    OnHideDone();
}

// The cube is switched on just for the animator calls and then off again; PlayGaChaAnimation turns
// it on for good. Speed 0 freezes "Idle" until the burst sets the speed back to 1.
void Tuto_GachaLayer::SetupUI() {
    if (auto* r = rubik.get()) {
        r->setActive(true);
        if (auto* a = rubikAnimator.get()) {
            a->play("Idle");
            a->setSpeed(0);
        }
        r->setActive(false);
    }
    materialIdx = 0;
    if (auto* g = gaChaAnim.get(); g && g->valid()) g->state().setAnimation(0, "summon_idle", true);
}

// Puts materialList[materialIdx] on the recorded cube renderers, so the caller sets materialIdx
// first. With the template's two materials 0 and 1 pass the range check; 2 would be logged and
// leave the cube as it is. With no recorded renderers it returns before that check.
void Tuto_GachaLayer::ChangeRubikSkin() {
    if (meshRendererList.empty()) return;
    DebugHelper::Log(std::to_string(meshRendererList.size()) + " " + std::to_string(materialIdx));
    if (materialIdx < 0 || materialIdx >= static_cast<int>(materialList.size())) {
        DebugHelper::LogError("Tuto_GachaLayer: no cube material " + std::to_string(materialIdx));
        return;
    }
    for (auto& r : meshRendererList)
        if (auto* m = r.get()) m->setSharedMaterial(materialList[materialIdx]);
}

engine::Routine Tuto_GachaLayer::PlayGaChaAnimation(engine::Ref<Tuto_GachaLayer> self) {
    // g is a plain pointer and holds good just until the next co_await. It is fetched again from
    // self after each wait, and the routine ends quietly once that gives null.
    Tuto_GachaLayer* g = self.get();
    if (!g) co_return;
    if (auto* r = g->rubik.get()) r->setActive(true);
    const int fxLayer = engine::Layers::nameToLayer("FX_Beyond");
    g->GFX0060 = engine::Ref<FXLManager>(FXLManager::playGFX("GFX0060", g->gameObject(), fxLayer));
    g->GFX0061 = engine::Ref<FXLManager>(FXLManager::playGFX("GFX0061", g->gameObject(), fxLayer));
    // Both effects are created up front and paused, so they stand ready while the portraits load;
    // playFX starts each of them at its own step.
    if (auto* fx = g->GFX0060.get()) fx->pauseFX();
    if (auto* fx = g->GFX0061.get()) fx->pauseFX();
    // A missing effect does not stop the summon, as its step is guarded below. Without GFX0060
    // firstWait stays 0 and the cube bursts as soon as the portraits are loaded.
    if (!g->GFX0060) DebugHelper::LogError("Tuto_GachaLayer: effect GFX0060 not found; left out");
    if (!g->GFX0061) DebugHelper::LogError("Tuto_GachaLayer: effect GFX0061 not found; left out");
    g->materialIdx = 0;
    g->ChangeRubikSkin();

    for (int i = 0; i < kPortraitCount; ++i) {
        if (!(g = self.get())) co_return;
        // A slot beyond the end of textureList gets an empty Ref; LoadPortrait then loads and
        // unloads its asset without showing it.
        engine::Ref<gui::UITexture> widget =
            i < static_cast<int>(g->textureList.size()) ? g->textureList[i] : engine::Ref<gui::UITexture>();
        WidgetSet::setActive(widget.get(), false);
        engine::Routine load = LoadPortrait(widget, portraitKeys()[i]);
        co_await load;
    }

    if (!(g = self.get())) co_return;
    float firstWait = 0;
    if (auto* fx = g->GFX0060.get()) {
        // The wait ends half a second before the effect does, so the burst overlaps its tail. An
        // effect of 3.0 s gives 2.5 s; one of 0.3 s would give a negative wait, which max turns
        // into 0.
        firstWait = std::max(0.0f, fx->duration() - 0.5f);
        // Dropping the reference when the effect ends keeps reset from sending back an effect that
        // has already gone. The callback holds self, not g, because the screen may be gone by
        // then.
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (auto* l = self.get()) l->GFX0060.reset();
        });
    }
    engine::WaitForSeconds w1(firstWait);
    co_await w1;

    if (!(g = self.get())) co_return;
    g->materialIdx = 1;
    g->ChangeRubikSkin();
    if (auto* a = g->rubikAnimator.get()) {
        // SetupUI left the animator at speed 0, so the trigger needs the speed set back to 1 as
        // well for the burst to be seen.
        a->setTrigger("explode");
        a->setSpeed(1);
    }
    engine::WaitForSeconds w2(1.5f);
    co_await w2;

    if (!(g = self.get())) co_return;
    if (auto* fx = g->GFX0061.get())
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (auto* l = self.get()) l->GFX0061.reset();
        });
    engine::WaitForSeconds w3(1.3f);
    co_await w3;

    if (!(g = self.get())) co_return;
    for (auto& t : g->textureList) WidgetSet::setActive(t.get(), true);
    engine::WaitForSeconds w4(2.5f);
    co_await w4;

    if ((g = self.get())) g->OnStartGaChaAnimation();
}

// Both parameters are taken by value, so they live in the routine's own frame across the wait and
// do not depend on the caller's variables.
engine::Routine Tuto_GachaLayer::LoadPortrait(engine::Ref<gui::UITexture> widget, std::string assetKey) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto op = bundles ? bundles->LoadAsync<engine::TextureAsset>(assetKey) : nullptr;
    if (!op) {
        DebugHelper::LogError("Tuto_GachaLayer: the portrait " + assetKey + " cannot be loaded; its slot stays empty");
        co_return;
    }
    engine::WaitUntil loaded([op] { return op->IsDone(); });
    co_await loaded;
    auto texture = op->GetAsset<engine::TextureAsset>();
    DebugHelper::Log(assetKey + (texture ? " is" : " isn't") + " loaded successfully at frame " +
                     std::to_string(engine::Time::frameCount()));
    // The widget may have gone while the asset loaded, and a finished load may still give no
    // texture. Either way the code goes on to the Unload below.
    if (gui::UITexture* w = widget.get(); w && texture) {
        w->setMainTexture(texture);
        w->makePixelPerfect();
        // The square size is set after makePixelPerfect, so it is the one that lasts.
        const int side = QB_Setting::heroPortraitSize(texture->width);
        w->setDimensions(side, side);
        // A loop left from an earlier summon would add its relative moves to the new one, so it is
        // killed first.
        tween::killTweens(w);
        auto floatSeq = tween::Sequence::create();
        // 30 down, then 30 up, half a second each: one round takes a second and ends where it
        // began, so the endless loop does not drift. setTarget ties the sequence to the widget,
        // which is how killTweens(w) finds it.
        floatSeq->append(tween::localMoveY(w->transform(), -30, 0.5f)->setRelative());
        floatSeq->append(tween::localMoveY(w->transform(), 30, 0.5f)->setRelative());
        floatSeq->setLoops(-1);
        floatSeq->setTarget(w);
    }
    // The manager is asked for again, as the wait lies between this and the first request. A load
    // that was started is matched by this Unload even when its portrait was not used.
    if ((bundles = QuorvelBrevint::AssetBundleManager::GetInstance())) bundles->Unload(assetKey);
}

void Tuto_GachaLayer::OnStartGaChaAnimation() {
    DebugHelper::Log("OnStartGaChaAnimation");
    // The layer switched off is the one the controller holds as current. That happens before the
    // map scene is called, because onGachaLayerHide brings the map back and starts the next story
    // step.
    if (auto* stack = LayerController::GetInstance())
        if (Layer* current = stack->currentLayer.get()) current->gameObject()->setActive(false);
    if (auto* map = tuto_MapSceneController.get()) map->onGachaLayerHide();
    else DebugHelper::LogError("Tuto_GachaLayer: no tutorial map to hand the summon's end to");
}

void Tuto_GachaLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Undoes what init and the summon changed, so the screen can be opened again. The routine is
// stopped first; otherwise it could go on showing portraits or playing effects on a screen that
// has been put back.
void Tuto_GachaLayer::reset() {
    stopRoutine(kTutoGachaPlayRoutine);
    if (auto* f = floor.get()) f->transform()->setLocalPosition(initialFloorPosition);
    if (auto* r = rubik.get()) r->transform()->setLocalPosition(initialRubikPosition);
    if (auto* g = gaChaAnim.get()) {
        g->transform()->setLocalPosition(initialGachaPosition);
        if (g->valid()) g->reset();
    }
    WidgetSet::setActive(summonStone.get(), false);
    // The effects that ended have forgotten themselves already; only held ones go back.
    if (auto* fx = GFX0060.get()) fx->despanwnFXImmediately();
    if (auto* fx = GFX0061.get()) fx->despanwnFXImmediately();
    GFX0060.reset();
    GFX0061.reset();
    // The float loops have no end of their own, so they are killed here; the next summon's
    // LoadPortrait starts new ones.
    for (auto& t : textureList)
        if (auto* w = t.get()) tween::killTweens(w);
    if (auto* b = gachaButton.get()) b->setIsEnabled(false);
}

void Tuto_GachaLayer::buildTemplate(engine::GameObject* go) {
    go->addComponent<gui::UIPanel>();
    auto child = [](engine::GameObject* under, const std::string& name) {
        return engine::GameObject::create(name, under->transform());
    };
    // The parts come first, so that the screen finds them when it wakes.
    auto* button = child(go, "GachaButton");
    button->addComponent<gui::UISprite>();
    auto* buttonComponent = button->addComponent<gui::UIButton>();
    auto* floorObject = child(go, "Floor");
    floorObject->transform()->setLocalPosition({0, -400, 0});
    auto* cube = child(go, "Rubik");
    cube->transform()->setLocalPosition({0, 120, 0});
    auto* animator = cube->addComponent<engine::Animator>();
    animator->setController("Rubik");
    animator->addState("Idle", 1);
    // The same 1.5 s that PlayGaChaAnimation waits after the "explode" trigger; a longer burst
    // would run into the second effect.
    animator->addState("Explode", 1.5f);
    for (const char* face : {"RubikTop", "RubikBody"}) child(cube, face)->addComponent<engine::MeshRenderer>();
    auto* guide = child(go, "GaChaAnim");
    guide->transform()->setLocalPosition({0, -200, 0});
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->addBone("root");
    data->addAnimation("summon_idle", 2.0f);
    auto* guideModel = guide->addComponent<skeleton::SkeletonAnimation>();
    guideModel->initialize(data);
    auto* stone = child(go, "SummonStone")->addComponent<gui::UISprite>();
    auto* stand = child(go, "HeroStand");
    std::vector<engine::Ref<gui::UITexture>> portraits;
    for (int i = 0; i < kPortraitCount; ++i) {
        auto* slot = child(go, "Portrait" + std::to_string(i));
        // Four slots 300 apart, centred on the screen's middle: x is -450, -150, 150 and 450.
        slot->transform()->setLocalPosition({-450.0f + 300.0f * i, 200, 0});
        portraits.emplace_back(slot->addComponent<gui::UITexture>());
    }
    auto* layer = go->addComponent<Tuto_GachaLayer>();
    layer->gachaButton = engine::Ref<gui::UIButton>(buttonComponent);
    layer->floor = engine::Ref<engine::GameObject>(floorObject);
    layer->rubik = engine::Ref<engine::GameObject>(cube);
    layer->rubikAnimator = engine::Ref<engine::Animator>(animator);
    layer->gaChaAnim = engine::Ref<skeleton::SkeletonAnimation>(guideModel);
    layer->summonStone = engine::Ref<gui::UISprite>(stone);
    layer->heroStand = engine::Ref<engine::GameObject>(stand);
    // The order matters: ChangeRubikSkin takes index 0 until the burst and index 1 from then on.
    for (const char* m : {"Rubik_Closed", "Rubik_Open"}) layer->materialList.push_back(engine::Material::create(m));
    layer->textureList = std::move(portraits);
    // The fields are set after addComponent, so an awake that ran inside it found no cube and
    // recorded nothing; this call makes up for it.
    layer->recordFirstLoad();
}

void Tuto_GachaLayer::registerTemplate() {
    // A template already registered under the name is kept, so repeated calls do no harm and a
    // different one can be put in beforehand.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, buildTemplate);
}
