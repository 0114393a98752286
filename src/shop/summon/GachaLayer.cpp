/*
 * Runs the summon result screen as coroutines on game time. init stores the heroes and records new
 * ones; Show fades in and starts PlayGaChaAnimation, which waits for a click, plays the cube
 * sequence and ends in ShowGaChaResult. A single summon then passes through the first-appearance
 * and detail popups, while a ten summon reveals its heroes slot by slot in ShowGachaChainResult.
 * One button serves all phases: its handler is swapped, and the flags decide whether a click
 * counts. Routines and callbacks hold a Ref and test it after waits, because the screen may be
 * gone by then; reset prepares it for reuse.
 */
#include "shop/summon/GachaLayer.h"

#include <algorithm>
#include <exception>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "heroes/HeroDetailPopupController.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "net/HeroCollectionHelper.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/TweenScale.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPlayTween.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "shell/LobbySceneController.h"
#include "shop/summon/SummonResultScreen.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// The two routines that a click can cut short are started under these names, so that stopRoutine
// can find them.
constexpr const char* kGachaPlayRoutine = "PlayGaChaAnimation";
constexpr const char* kGachaChainRoutine = "ShowGachaChainResult";

// Does nothing for a missing or unloaded skeleton or an empty name, so the timeline runs on
// without the model.
void gachaPlayOnce(skeleton::SkeletonAnimation* anim, const std::string& name, bool loop) {
    if (!anim || !anim->valid() || name.empty()) return;
    anim->state().setAnimation(0, name, loop);
}

// Returns the best talent rate, or 0 without talents: rates 2, 5 and 3 give 5.
// ShowGachaChainResult picks the hero's glow from it.
int gachaHighestTalentRate(const UserHero& hero) {
    int highest = 0;
    for (const auto& [slot, talent] : hero.talentDict) {
        if (!talent) continue;
        // Caught inside the loop, so one talent that cannot give its rate does not hide the
        // others.
        try {
            highest = std::max(highest, talent->rate());
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("GachaLayer: a talent without its row: ") + e.what());
        }
    }
    return highest;
}

}  // namespace

void GachaLayer::awake() {
    Layer::awake();
    prepare();
}

// What the screen learns of its template once: it may wake before its template is complete.
void GachaLayer::prepare() {
    // Without a cube the call returns before prepared_ is set, so the later call from init tries
    // again. buildTemplate adds this component before the children exist, which makes the first
    // call come too early.
    if (prepared_ || !cube) return;
    prepared_ = true;
    // The rise in PlayGaChaAnimation moves the stone, so its template position is kept to put it
    // back.
    if (auto* s = summonStone.get()) initialStonePosition = s->transform()->localPosition();
    meshRendererList.clear();
    // Inactive children are included, because the cube is hidden for much of the time.
    if (auto* c = cube.get())
        for (auto* r : c->getComponentsInChildren<engine::MeshRenderer>(true)) meshRendererList.emplace_back(r);
    skeletonDisplayOrder.clear();
    for (int i = 0; i < kStageSlots; ++i) skeletonDisplayOrder.push_back(i);
    _loopingGfx.clear();
}

// Returns the heroes by reference, and a shared empty list when there is no open info. The
// reference belongs to layerInfo, so routines ask again after a wait instead of keeping it.
const std::vector<std::shared_ptr<UserHero>>& GachaLayer::summonedHeroes() const {
    static const std::vector<std::shared_ptr<UserHero>> none;
    return layerInfo ? layerInfo->summonedHeroList : none;
}

void GachaLayer::init(std::shared_ptr<LayerInfo> info) {
    auto typed = std::dynamic_pointer_cast<GachaLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("GachaLayer.init: the open info is no GachaLayerInfo");
        // An empty info stands in for a wrong one, so the steps below need no null checks and the
        // screen opens without heroes.
        typed = std::make_shared<GachaLayerInfo>();
    }
    prepare();
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    // The first hero is the one a single summon presents; it is null for an empty list.
    displayUserHeroData = typed->summonedHeroList.empty() ? nullptr : typed->summonedHeroList.front();
    type = typed->type;
    if (type == GaChaType::Ten && static_cast<int>(typed->summonedHeroList.size()) > kStageSlots)
        DebugHelper::LogError("GachaLayer: " + std::to_string(typed->summonedHeroList.size()) + " heroes for " +
                              std::to_string(kStageSlots) + " stage slots; the rest are owned but not staged");
    // The instance is reused, so the flags of the previous run must go before the routines read
    // them.
    mStart = false;
    mCanSkip = true;
    mCompleteCube = false;
    mComplete = false;
    // Clicks stay off until the fade-in in Show has finished.
    if (auto* b = gachaButton.get()) b->setIsEnabled(false);
    WidgetSet::setActive(summonStone.get(), false);
    WidgetSet::setActive(finger.get(), true);
    // Holds the heroes whose popup has been shown in this run, so it starts empty each time.
    heroIdList.clear();
    // Comes after layerInfo is set, because it reads the heroes through summonedHeroes.
    CheckCollection();
}

// Saves the heroes that are new to the collection and tells whether there were any. Nothing is
// saved until the loop ends, so a second copy would still look new; the search in fresh drops it.
// Heroes 7, 7 and 9 with 9 already known save just 7.
bool GachaLayer::CheckCollection() {
    std::vector<int32_t> fresh;
    for (const auto& h : summonedHeroes()) {
        if (!h) continue;
        if (std::find(fresh.begin(), fresh.end(), h->heroId) != fresh.end()) continue;
        if (HeroCollectionHelper::IsNewHero(*h)) fresh.push_back(h->heroId);
    }
    if (fresh.empty()) return false;
    HeroCollectionHelper::SaveHeroes(fresh);
    return true;
}

void GachaLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance())
        bg->changeBackground(type == GaChaType::Ten ? BGTag::StageMap : BGTag::SummonHero);
    summonresult::showLobbyBars(lobbySceneController.get(), false);
    SetupUI();
    if (type == GaChaType::Ten) {
        WidgetSet::setActive(uiPlanet.get(), true);
        // Models load while the cube sequence plays, so the reveal later only has to switch them
        // on.
        startRoutine(LoadSkeletonCharacters(engine::Ref<GachaLayer>(this)));
    } else {
        WidgetSet::setActive(uiPlanet.get(), false);
    }
    engine::Ref<GachaLayer> self(this);
    if (auto* fade = fadeScreen.get()) {
        fade->gameObject()->setActive(true);
        // reset leaves the panel at alpha 1, so going to 0 uncovers the stage. The button and the
        // timeline wait for the end of this fade, so no click can land while the screen is still
        // covered.
        summonresult::alphaTween(fade, 0, 0.5f)->onComplete([self] {
            GachaLayer* g = self.get();
            if (!g) return;
            if (auto* b = g->gachaButton.get()) b->setIsEnabled(true);
            g->Layer::OnShowDone();
            g->startRoutine(kGachaPlayRoutine, PlayGaChaAnimation(self));
        });
    } else {
        // Without a fade panel the same three steps run at once; keep both branches alike.
        if (auto* b = gachaButton.get()) b->setIsEnabled(true);
        Layer::OnShowDone();
        startRoutine(kGachaPlayRoutine, PlayGaChaAnimation(self));
    }
}

void GachaLayer::SetupUI() {
    WidgetSet::setActive(floor.get(), true);
    if (auto* c = cube.get()) {
        // The cube is on just long enough to set its animator, then hidden until the flash reveals
        // it. Speed 0 holds it in Idle until the explode step sets the speed back to 1.
        c->setActive(true);
        if (auto* a = cubeAnimator.get()) {
            a->play("Idle");
            a->setSpeed(0);
        }
        c->setActive(false);
    }
    WidgetSet::setActive(GFX0102.get(), true);
    // A sound still held here is stopped first, or its reference would be overwritten and nothing
    // could stop it.
    if (auto* old = sfx013.get()) SoundGManager::StopAndDestroy(old);
    sfx013 = engine::Ref<engine::AudioSource>(SoundGManager::Play("#sfx_013", true));
    WidgetSet::setActive(pongSprite.get(), false);
    // Must run for each showing: the timeline raises materialIdx by one, and this sets it back to
    // the start of a pair.
    CheckHeroRarity();
    gachaPlayOnce(gaChaAnim.get(), "summon_idle", true);
    gachaPlayOnce(goddessAnim.get(), "summon_idle00", true);
    // Black suits the opening fade; ShowGaChaResult turns the same sprite white for the closing
    // flash.
    if (auto* s = screenSprite.get()) s->setColor(gui::colors::black);
    if (auto* p = uiPlanet.get()) {
        // Starts 1080 units down and transparent; the ten summon later slides it up to 0 while it
        // fades in.
        p->transform()->setLocalPosition({0, -1080, 0});
        p->setAlpha(0);
    }
    setClickHandler(&GachaLayer::OnStartGaChaAnimation);
}

// Picks the cube materials and animation names by rarity. A single summon looks at its one hero;
// otherwise one gold hero is enough, so nine silver and one gold give index 0 and "summon_gold". A
// hero without its row counts as silver.
void GachaLayer::CheckHeroRarity() {
    bool gold = false;
    if (type == GaChaType::One) {
        gold = displayUserHeroData && displayUserHeroData->heroData &&
               displayUserHeroData->heroData->heroRarityDisplay() == HeroData::HeroRarityDisplay::Gold;
    } else {
        for (const auto& h : summonedHeroes())
            if (h && h->heroData && h->heroData->heroRarityDisplay() == HeroData::HeroRarityDisplay::Gold) gold = true;
    }
    materialIdx = gold ? 0 : 2;
    mGaChaAnimName = gold ? "summon_gold" : "summon_silver";
    mGoddessAnimName = mGaChaAnimName;
}

// Puts the material at materialIdx on all the cube's renderers.
void GachaLayer::ChangeCubeSkin() {
    if (meshRendererList.empty()) return;
    DebugHelper::Log(std::to_string(meshRendererList.size()) + " " + std::to_string(materialIdx));
    // The timeline raises the index by one, so it is checked here: with the template's four
    // materials 0 to 3 are valid, and anything else leaves the cube as it is.
    if (materialIdx < 0 || materialIdx >= static_cast<int>(materialList.size())) {
        DebugHelper::LogError("GachaLayer: no cube material " + std::to_string(materialIdx));
        return;
    }
    for (auto& r : meshRendererList)
        if (auto* m = r.get()) m->setSharedMaterial(materialList[materialIdx]);
}

// Replaces the button's handler instead of adding one, so a click does only what the current phase
// allows.
void GachaLayer::setClickHandler(void (GachaLayer::*handler)()) {
    auto* b = gachaButton.get();
    if (!b) return;
    engine::Ref<GachaLayer> self(this);
    gui::EventDelegate::set(b->onClick, gui::EventDelegate([self, handler] {
                                if (auto* g = self.get()) (g->*handler)();
                            }));
}

// Only raises mStart; PlayGaChaAnimation is waiting for that flag and carries on by itself.
// Further clicks change nothing.
void GachaLayer::OnStartGaChaAnimation() {
    if (mStart) return;
    DebugHelper::Log("OnStartGaChaAnimation");
    if (auto* s = sfx013.get()) SoundGManager::StopAndDestroy(s);
    sfx013.reset();
    mStart = true;
}

// Jumps from the cube sequence to the result. The flags stop a second click, and the routine is
// stopped first because it would otherwise reach its own ShowGaChaResult and present the heroes
// twice.
void GachaLayer::OnSkipAnimation() {
    if (!mCanSkip || mCompleteCube) return;
    mCanSkip = false;
    mCompleteCube = true;
    stopRoutine(kGachaPlayRoutine);
    ShowGaChaResult();
}

// Cuts short the last pause of a ten summon. mCanSkip is still false from the cube phase until
// ShowGachaChainResult raises it after the last hero, so the reveal itself cannot be skipped.
void GachaLayer::OnSkipGaChaChainResult() {
    if (!mCanSkip || mComplete) return;
    mCanSkip = false;
    mComplete = true;
    stopRoutine(kGachaChainRoutine);
    GachaChainCompleted();
}

engine::Routine GachaLayer::LoadSkeletonCharacters(engine::Ref<GachaLayer> self) {
    GachaLayer* g = self.get();
    if (!g) co_return;
    // The shorter list sets the limit, so extra heroes or extra loaders are left alone.
    const size_t count = std::min(g->summonedHeroes().size(), g->skeletonLoaders.size());
    for (size_t i = 0; i < count; ++i) {
        g = self.get();
        // Both lists are checked again after each wait, because the screen may have been closed or
        // opened with fewer heroes in the meantime.
        if (!g || i >= g->summonedHeroes().size() || i >= g->skeletonLoaders.size()) co_return;
        const auto& hero = g->summonedHeroes()[i];
        SkeletonLoader* loader = g->skeletonLoaders[i].get();
        if (hero && hero->heroData && loader) {
            if (engine::Transform* model =
                    loader->Load(SkeletonLoader::modelKeyOf(hero->heroData->asset_key), engine::Vector3(1, 1, 1))) {
                loader->setSortingOrder(1);
                // Loaded but hidden; ShowGachaChainResult switches the model on when its slot is
                // due.
                model->gameObject()->setActive(false);
            }
        }
        // Spreads the loading over time: with ten heroes the last model is requested about 0.9 s
        // after the first.
        engine::WaitForSeconds wait(0.1f);
        co_await wait;
    }
}

engine::Routine GachaLayer::PlayGaChaAnimation(engine::Ref<GachaLayer> self) {
    GachaLayer* g = self.get();
    if (!g) co_return;
    const int fxLayer = engine::Layers::nameToLayer("FX_Beyond");
    g->GFX0060 = engine::Ref<FXLManager>(FXLManager::playGFX("GFX0060", g->gameObject(), fxLayer));
    g->GFX0061 = engine::Ref<FXLManager>(FXLManager::playGFX("GFX0061", g->gameObject(), fxLayer));
    // Both effects are created early and held paused, so their steps below only have to play them.
    // One that is missing is logged and skipped.
    if (auto* fx = g->GFX0060.get()) fx->pauseFX();
    if (auto* fx = g->GFX0061.get()) fx->pauseFX();
    if (!g->GFX0060) DebugHelper::LogError("GachaLayer: effect GFX0060 not found; left out");
    if (!g->GFX0061) DebugHelper::LogError("GachaLayer: effect GFX0061 not found; left out");

    // The wait also ends when the screen is gone, or it would never finish; the check after it
    // then leaves the routine.
    engine::WaitUntil started([self] { return !self || self->mStart; });
    co_await started;
    if (!(g = self.get())) co_return;
    WidgetSet::setActive(g->finger.get(), false);
    WidgetSet::setActive(g->GFX0102.get(), false);
    gachaPlayOnce(g->goddessAnim.get(), g->mGoddessAnimName, false);
    gachaPlayOnce(g->gaChaAnim.get(), g->mGaChaAnimName, false);
    // From here on a click skips the cube sequence.
    g->setClickHandler(&GachaLayer::OnSkipAnimation);
    engine::WaitForSeconds w1(0.5f);
    co_await w1;

    if (!(g = self.get())) co_return;
    SoundGManager::Play("#sfx_021");
    WidgetSet::setActive(g->pongSprite.get(), true);
    if (auto* pt = g->pongPlayTween.get()) {
        // Group 0 is the fade and always plays. The scale then depends on how far the idle effect
        // has run: up to 0.8 s, or without a head, group 1 (0.3 s in the template), later group 2
        // (0.15 s).
        pt->tweenGroup = 0;
        pt->play(true);
        if (pt->hasTweener<gui::TweenScale>()) {
            engine::ParticleSystem* head = g->GFX0102 ? g->GFX0102->ps_head() : nullptr;
            pt->tweenGroup = (!head || head->time() <= 0.8f) ? 1 : 2;
            pt->play(true);
        }
    }
    engine::WaitForSeconds w2(0.1f);
    co_await w2;

    SoundGManager::Play("#sfx_014");
    engine::WaitForSeconds w3(1.0f);
    co_await w3;

    if (!(g = self.get())) co_return;
    tween::TweenPtr flash;
    if (auto* fade = g->fadeScreen.get()) {
        // Two yoyo loops cover the screen in 0.5 s and clear it in another 0.5 s. The step
        // callback fires after each loop: the first time under full cover, which hides the swap to
        // the cube, and again at the end, where repeating it changes nothing.
        flash = summonresult::alphaTween(fade, 1, 0.5f)
                    ->setLoops(2, tween::LoopType::Yoyo)
                    ->onStepComplete([self] {
                        GachaLayer* l = self.get();
                        if (!l) return;
                        WidgetSet::setActive(l->cube.get(), true);
                        l->ChangeCubeSkin();
                        WidgetSet::setActive(l->floor.get(), false);
                        WidgetSet::setActive(l->pongSprite.get(), false);
                    });
    }
    auto flashDone = engine::waitFor(flash);
    co_await flashDone;

    if (!(g = self.get())) co_return;
    tween::TweenPtr rise;
    if (auto* stone = g->summonStone.get()) {
        stone->gameObject()->setActive(true);
        // An earlier run left the stone at height 156, so it goes back to its start before rising
        // again.
        stone->transform()->setLocalPosition(g->initialStonePosition);
        engine::Ref<gui::UISprite> stoneRef(stone);
        rise = tween::localMoveY(stone->transform(), 156, 0.5f)->setEase(tween::Ease::Linear)->onComplete([stoneRef] {
            WidgetSet::setActive(stoneRef.get(), false);
        });
    }
    auto riseDone = engine::waitFor(rise);
    co_await riseDone;

    if (!(g = self.get())) co_return;
    SoundGManager::Play("#sfx_015");
    float wait60 = 0;
    if (auto* fx = g->GFX0060.get()) {
        // The cube opens 0.6 s before the effect ends: a 2 s effect gives a wait of 1.4 s. An
        // effect shorter than 0.6 s gives 0, and the wait is left out.
        wait60 = std::max(0.0f, fx->duration() - 0.6f);
        // The reference is dropped when the single run ends, so releaseEffects later does not act
        // on a finished effect.
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (auto* l = self.get()) l->GFX0060.reset();
        });
    }
    if (wait60 > 0) {
        engine::WaitForSeconds w4(wait60);
        co_await w4;
    }

    if (!(g = self.get())) co_return;
    // Moves on to the second material of the pair, 0 to 1 for gold or 2 to 3 for silver.
    g->materialIdx += 1;
    g->ChangeCubeSkin();
    if (auto* a = g->cubeAnimator.get()) {
        // SetupUI left the speed at 0, and at that speed the explode animation would not move.
        a->setSpeed(1);
        a->setTrigger("explode");
    }
    SoundGManager::Play("#sfx_016");
    engine::WaitForSeconds w5(1.5f);
    co_await w5;

    if (!(g = self.get())) co_return;
    SoundGManager::Play("#sfx_017");
    if (auto* fx = g->GFX0061.get())
        fx->playFX(FXLManager::PlayType::Once, [self](FXLManager*) {
            if (auto* l = self.get()) l->GFX0061.reset();
        });
    engine::WaitForSeconds w6(1.3f);
    co_await w6;

    if (!(g = self.get())) co_return;
    // The same flags as in OnSkipAnimation, set before the result starts, so a late click cannot
    // start it again.
    g->mCanSkip = false;
    g->mCompleteCube = true;
    g->ShowGaChaResult();
}

// Presents the summoned heroes behind a white flash. A single hero gets the first-appearance popup
// once the screen is fully white; a ten summon uses the flash to swap the cube for the planet
// stage and then starts the reveal.
void GachaLayer::ShowGaChaResult() {
    if (auto* s = screenSprite.get()) s->setColor(gui::colors::white);
    engine::Ref<GachaLayer> self(this);
    gui::UIPanel* fade = fadeScreen.get();
    if (type == GaChaType::One) {
        // A single summon has no reveal chain, so it counts as complete here.
        mComplete = true;
        auto done = [self] {
            GachaLayer* g = self.get();
            if (!g) return;
            DebugHelper::Log("GaCha Completed");
            WidgetSet::setActive(g->fadeScreen.get(), false);
            // A hero without its row passes null on; ShowFirstTimeAppearPopUp handles that and
            // keeps the flow going.
            g->ShowFirstTimeAppearPopUp(g->displayUserHeroData ? g->displayUserHeroData->heroData : nullptr);
        };
        if (fade)
            summonresult::alphaTween(fade, 1, 0.5f)->onComplete(done);
        else
            done();
        return;
    }
    auto stage = [self] {
        GachaLayer* g = self.get();
        if (!g) return;
        if (auto* f = g->fadeScreen.get()) f->setAlpha(0);
        if (auto* p = g->uiPlanet.get()) {
            summonresult::alphaTween(p, 1, 0.5f);
            // The move is bound to the widget, as its alpha tween is, rather than to the
            // transform.
            tween::localMoveY(p->transform(), 0, 0.5f, true)->setTarget(p);
        }
        SoundGManager::Play("#sfx_019");
        g->playLoopingUnder("GFX0101", g->gameObject(), 0, engine::Layers::nameToLayer("UI"));
        g->startRoutine(kGachaChainRoutine, ShowGachaChainResult(self, 5.0f));
    };
    if (!fade) {
        stage();
        return;
    }
    // The first step ends under full white, where the cube disappears and the background changes
    // unseen. The second step repeats this without effect, and the stage starts only after the
    // whole 1 s.
    summonresult::alphaTween(fade, 1, 0.5f)
        ->setLoops(2, tween::LoopType::Yoyo)
        ->onStepComplete([self] {
            GachaLayer* g = self.get();
            if (!g) return;
            WidgetSet::setActive(g->cube.get(), false);
            WidgetSet::setActive(g->floor.get(), false);
            WidgetSet::setActive(g->pongSprite.get(), false);
            if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::Summon10Hero);
        })
        ->onComplete(stage);
}

// Starts an effect that does not end by itself, so it is remembered in _loopingGfx for reset to
// remove. An unknown effect is logged and left out.
void GachaLayer::playLoopingUnder(const std::string& fxId, engine::GameObject* parent, int sortingOffset, int layer) {
    FXLManager* fx = FXLManager::playGFX(fxId, parent, layer);
    if (!fx) {
        DebugHelper::LogError("GachaLayer: effect " + fxId + " not found; left out");
        return;
    }
    fx->playFX(FXLManager::PlayType::Loop);
    fx->setSortingOrder(sortingOffset, true);
    _loopingGfx.emplace_back(fx);
}

// Reveals the heroes of a ten summon one slot after another, stops for a popup at high rarities,
// then waits for delay seconds or a click before leaving.
engine::Routine GachaLayer::ShowGachaChainResult(engine::Ref<GachaLayer> self, float delay) {
    // Gives the planet time to finish its 0.5 s slide before the first hero appears.
    engine::WaitForSeconds first(1.0f);
    co_await first;
    GachaLayer* g = self.get();
    if (!g) co_return;
    // A copy, because the loop runs across many waits during which the member could change.
    const std::vector<int> order = g->skeletonDisplayOrder;
    for (int slot : order) {
        if (!(g = self.get())) co_return;
        // Only as many slots as heroes: a short list leaves the rest of the stage empty.
        if (slot < 0 || slot >= static_cast<int>(g->summonedHeroes().size())) continue;
        // The shared pointer keeps the hero alive across the waits below. The loader is a plain
        // pointer, so it is fetched again after its wait.
        std::shared_ptr<UserHero> hero = g->summonedHeroes()[slot];
        SkeletonLoader* loader = slot < static_cast<int>(g->skeletonLoaders.size()) ? g->skeletonLoaders[slot].get() : nullptr;
        if (loader) {
            float revealWait = 0;
            if (FXLManager* fx = FXLManager::playGFX("GFX0165", loader->gameObject())) {
                SoundGManager::Play("#sfx_022");
                fx->setSortingOrder(10000);
                // The model appears 40 percent into the effect, while the effect still covers it:
                // 1.5 s gives a wait of 0.6 s.
                revealWait = 0.4f * fx->duration();
            } else {
                DebugHelper::LogError("GachaLayer: effect GFX0165 not found; left out");
                SoundGManager::Play("#sfx_022");
            }
            if (revealWait > 0) {
                engine::WaitForSeconds reveal(revealWait);
                co_await reveal;
                if (!(g = self.get())) co_return;
                loader = slot < static_cast<int>(g->skeletonLoaders.size()) ? g->skeletonLoaders[slot].get() : nullptr;
            }
            if (loader && loader->Skeleton()) loader->Skeleton()->gameObject()->setActive(true);
            if (loader && hero && !hero->talentDict.empty()) {
                // Only the best talent counts. Rates 5 and 4 each have their own pair of looping
                // effects, on sorting offsets 0 and 2; lower rates get none.
                int rate = gachaHighestTalentRate(*hero);
                if (rate == 5) {
                    g->playLoopingUnder("GFX0212", loader->gameObject(), 0);
                    g->playLoopingUnder("GFX0214", loader->gameObject(), 2);
                } else if (rate == 4) {
                    g->playLoopingUnder("GFX0211", loader->gameObject(), 0);
                    g->playLoopingUnder("GFX0213", loader->gameObject(), 2);
                }
            }
        }
        engine::WaitForSeconds between(0.2f);
        co_await between;
        if (!(g = self.get())) co_return;
        // Heroes of rarity 5 or more get the popup whether or not they are new, but once per hero:
        // a second copy in the same summon is found in heroIdList and passed over.
        if (hero && hero->heroData && hero->heroData->rarity >= 5 &&
            std::find(g->heroIdList.begin(), g->heroIdList.end(), hero->heroData->hero_id) == g->heroIdList.end()) {
            g->heroIdList.push_back(hero->heroData->hero_id);
            g->ShowFirstTimeAppearPopUp(hero->heroData);
            // The reveal stands still until onPopupBtnClick raises the flag. When no popup could
            // be shown the flag is already up, so the wait ends at once.
            engine::WaitUntil closed([self] { return !self || self->_isFirstTimeAppearPopupClosed; });
            co_await closed;
            engine::WaitForSeconds after(0.2f);
            co_await after;
        }
    }
    if (!(g = self.get())) co_return;
    // Clicks count again only now, with all heroes on stage, and they cut the closing delay short.
    g->setClickHandler(&GachaLayer::OnSkipGaChaChainResult);
    g->mCanSkip = true;
    engine::WaitForSeconds last(delay);
    co_await last;
    if (!(g = self.get())) co_return;
    g->mCanSkip = false;
    g->mComplete = true;
    g->GachaChainCompleted();
}

// Leaves the screen once the fade has covered it, or at once without a fade panel. Both the
// natural end of the chain and a skip come here.
void GachaLayer::GachaChainCompleted() {
    engine::Ref<GachaLayer> self(this);
    auto leave = [self] {
        if (!self) return;
        DebugHelper::Log("GaCha Chain Completed");
        LayerController::GetInstance()->removeLayer();
    };
    if (auto* fade = fadeScreen.get()) {
        fade->gameObject()->setActive(true);
        summonresult::alphaTween(fade, 1, 0.5f)->onComplete(leave);
    } else {
        leave();
    }
}

void GachaLayer::ShowFirstTimeAppearPopUp(const std::shared_ptr<HeroData>& heroData) {
    // After a skip the two cube effects may still be paused or running, so they are released
    // before the popup opens.
    summonresult::releaseEffects(GFX0060, GFX0061);
    // Must be lowered before anything below runs, because the fallback raises it again through
    // onPopupBtnClick.
    _isFirstTimeAppearPopupClosed = false;
    // The popup is created on first need and kept, so a ten summon with several high rarities
    // reuses one instance.
    if (!_heroFirstTimeAppearPopupController)
        _heroFirstTimeAppearPopupController = engine::Ref<HeroFirstTimeAppearPopupController>(
            summonresult::createFirstTimeAppearPopup(PopupCallBackRef(this)));
    auto* popup = _heroFirstTimeAppearPopupController.get();
    if (!popup || !heroData) {
        // Nothing to present: go on as if it had been closed, so the timeline never waits forever.
        DebugHelper::LogError(popup ? "GachaLayer: a summoned hero without its hero row"
                                    : "GachaLayer: no \"HeroFirstTimeAppearPopup\" template");
        onPopupBtnClick(popup, PopupButton::CENTER);
        return;
    }
    popup->heroDataList = {heroData};
    PopupGManager::ShowPopUp(popup, true);
}

// Opens the detail popup of a single summon. Its answer is what leaves the screen, so without the
// popup the layer is removed right away.
void GachaLayer::GachaCompleted() {
    if (!_heroDetailPopupController)
        _heroDetailPopupController =
            engine::Ref<HeroDetailPopupController>(summonresult::createDetailPopup(PopupCallBackRef(this)));
    auto* popup = _heroDetailPopupController.get();
    if (!popup) {
        DebugHelper::LogError("GachaLayer: no \"HeroDetailPopup\" template; leaving");
        LayerController::GetInstance()->removeLayer();
        return;
    }
    popup->userHero = displayUserHeroData;
    PopupGManager::ShowPopUp(popup, true);
}

// Routes the answers of both popups. CENTER or BACK on the first one raises the flag the reveal
// waits for and, for a single summon, opens the detail; RIGHT leaves the screen at once. On the
// detail popup the choice of button makes no difference.
void GachaLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Null counts as the first popup, because ShowFirstTimeAppearPopUp reports it that way when no
    // popup could be created.
    if (popupController == nullptr || popupController == _heroFirstTimeAppearPopupController.get()) {
        if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) {
            _isFirstTimeAppearPopupClosed = true;
            if (type == GaChaType::One) GachaCompleted();
        } else if (popupButton == PopupButton::RIGHT) {
            LayerController::GetInstance()->removeLayer();
        }
        return;
    }
    if (popupController == _heroDetailPopupController.get()) {
        LayerController::GetInstance()->removeLayer();
        summonresult::despawnDetailWhenClosed(popupController, this);
    }
}

void GachaLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    // The counterpart of the call in Show: the lobby gets its bars back as soon as the screen
    // hides.
    summonresult::showLobbyBars(lobbySceneController.get(), true);
    Layer::OnHideDone();
}

void GachaLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Brings the instance back to a state from which init and Show can start again. The routines stop
// first, so none of them can act on what is cleared below.
void GachaLayer::reset() {
    stopRoutine(kGachaPlayRoutine);
    stopRoutine(kGachaChainRoutine);
    if (auto* f = fadeScreen.get()) {
        // Running fades are killed before the alpha is set, or they would overwrite it. Alpha 1
        // leaves the screen covered for the next fade-in.
        tween::killTweens(f);
        f->setAlpha(1);
    }
    if (auto* a = gaChaAnim.get(); a && a->valid()) a->reset();
    if (auto* a = goddessAnim.get(); a && a->valid()) a->reset();
    WidgetSet::setActive(summonStone.get(), false);
    summonresult::releaseEffects(GFX0060, GFX0061);
    // These effects loop, so without this they would still be running when the screen is used
    // again.
    for (auto& fx : _loopingGfx)
        if (auto* f = fx.get()) f->despanwnFXImmediately();
    _loopingGfx.clear();
    for (auto& l : skeletonLoaders)
        if (auto* loader = l.get(); loader && loader->Skeleton()) loader->setSortingOrder(0);
    if (auto* s = sfx013.get()) SoundGManager::StopAndDestroy(s);
    sfx013.reset();
    mStart = false;
    if (auto* b = gachaButton.get()) {
        b->setIsEnabled(false);
        // Drops the last phase's handler; SetupUI installs the starting one again.
        b->onClick.clear();
    }
    if (_heroFirstTimeAppearPopupController) PopupGManager::DespawnPopup(_heroFirstTimeAppearPopupController);
}

namespace {

// A skeleton with one bone and 2 s animations, enough for the screen to find and play them by
// name.
std::shared_ptr<skeleton::SkeletonData> gachaSkeletonData(const std::vector<std::string>& animations) {
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->addBone("root");
    for (const auto& a : animations) data->addAnimation(a, 2.0f);
    return data;
}

}  // namespace

std::shared_ptr<engine::PoolTemplate> GachaLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        auto* go = engine::GameObject::create(kTemplateName, parent);
        go->addComponent<gui::UIPanel>();
        // Added before the children exist, so the component may wake without its cube; prepare
        // allows for that.
        auto* layer = go->addComponent<GachaLayer>();
        auto child = [](engine::GameObject* under, const std::string& name) {
            return engine::GameObject::create(name, under->transform());
        };
        auto* button = child(go, "GachaButton");
        button->addComponent<gui::UISprite>();
        layer->gachaButton = engine::Ref<gui::UIButton>(button->addComponent<gui::UIButton>());
        layer->floor = engine::Ref<engine::GameObject>(child(go, "Floor"));
        auto* cubeObject = child(go, "Cube");
        layer->cube = engine::Ref<engine::GameObject>(cubeObject);
        auto* animator = cubeObject->addComponent<engine::Animator>();
        animator->setController("Cube");
        animator->addState("Idle", 1);
        // As long as the 1.5 s pause that follows the explode trigger in PlayGaChaAnimation;
        // change the two together.
        animator->addState("Explode", 1.5f);
        layer->cubeAnimator = engine::Ref<engine::Animator>(animator);
        for (const char* face : {"CubeTop", "CubeBody"}) child(cubeObject, face)->addComponent<engine::MeshRenderer>();
        // The order is fixed by CheckHeroRarity and the timeline: the gold pair at 0 and 1, the
        // silver pair at 2 and 3, each closed first and then open.
        for (const char* m : {"Cube_Gold", "Cube_Gold_Open", "Cube_Silver", "Cube_Silver_Open"})
            layer->materialList.push_back(engine::Material::create(m));
        auto* gacha = child(go, "GaChaAnim")->addComponent<skeleton::SkeletonAnimation>();
        // The names must match those that SetupUI and CheckHeroRarity use.
        gacha->initialize(gachaSkeletonData({"summon_idle", "summon_gold", "summon_silver"}));
        layer->gaChaAnim = engine::Ref<skeleton::SkeletonAnimation>(gacha);
        auto* goddess = child(go, "GoddessAnim")->addComponent<skeleton::SkeletonAnimation>();
        goddess->initialize(gachaSkeletonData({"summon_idle00", "summon_gold", "summon_silver"}));
        layer->goddessAnim = engine::Ref<skeleton::SkeletonAnimation>(goddess);
        auto* idleFx = child(go, "GFX0102");
        auto* head = idleFx->addComponent<engine::ParticleSystem>();
        // The head loops every 2 s, and the timeline compares its time with 0.8 s to choose a
        // scale tween.
        head->duration = 2;
        head->loop = true;
        layer->GFX0102 = engine::Ref<FXLManager>(idleFx->addComponent<FXLManager>());
        auto* fadeObject = child(go, "FadeScreen");
        layer->fadeScreen = engine::Ref<gui::UIPanel>(fadeObject->addComponent<gui::UIPanel>());
        layer->screenSprite = engine::Ref<gui::UISprite>(child(fadeObject, "ScreenSprite")->addComponent<gui::UISprite>());
        auto* pong = child(go, "PongSprite");
        layer->pongSprite = engine::Ref<gui::UISprite>(pong->addComponent<gui::UISprite>());
        auto* pongAlpha = pong->addComponent<gui::TweenAlpha>();
        pongAlpha->from = 0;
        pongAlpha->to = 1;
        pongAlpha->tweenGroup = 0;
        // The numbers are those PlayGaChaAnimation sets on the play component: 1 is the slower
        // scale, 2 the quicker one.
        for (int group : {1, 2}) {
            auto* s = pong->addComponent<gui::TweenScale>();
            s->tweenGroup = group;
            s->duration = group == 1 ? 0.3f : 0.15f;
        }
        // Switched off so that they do not run as soon as the sprite exists; the play component
        // starts them by group.
        for (auto* t : pong->getComponents<gui::UITweener>()) t->setEnabled(false);
        auto* play = pong->addComponent<gui::UIPlayTween>();
        play->tweenTarget = engine::Ref<engine::GameObject>(pong);
        layer->pongPlayTween = engine::Ref<gui::UIPlayTween>(play);
        auto* stone = child(go, "SummonStone");
        stone->transform()->setLocalPosition({0, -120, 0});
        layer->summonStone = engine::Ref<gui::UISprite>(stone->addComponent<gui::UISprite>());
        layer->finger = engine::Ref<gui::UISprite>(child(go, "Finger")->addComponent<gui::UISprite>());
        auto* planet = child(go, "UIPlanet");
        layer->uiPlanet = engine::Ref<gui::UIWidget>(planet->addComponent<gui::UIWidget>());
        for (int i = 0; i < kStageSlots; ++i) {
            auto* slot = child(planet, "Slot" + std::to_string(i));
            // Slots stand 100 apart in a zigzag, even ones low and odd ones high: slot 0 at (-500,
            // -60), slot 3 at (-200, 60).
            slot->transform()->setLocalPosition({-500.0f + 100.0f * i, (i % 2) ? 60.0f : -60.0f, 0});
            // Added in slot order, because the loader at index i shows the hero at index i.
            layer->skeletonLoaders.emplace_back(slot->addComponent<SkeletonLoader>());
        }
        return go;
    });
}
