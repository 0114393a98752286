/*
 * Shows newly gained heroes in a popup, one page-wide display per hero, with arrows or drags to
 * move between them. init hooks the centring callback and spawns a camera-drawn background;
 * showPopUp then fills the list from heroDataList with pooled nodes and adds a galaxy chosen by
 * the first hero. Each node builds its own stars, model or portrait, and rarity effect, taking its
 * draw order from the popup's scroll panel. closeComplete returns the nodes and the galaxy but
 * keeps the background for another showing, while reset, run on despawn, gives that back too.
 * Delayed work holds Refs and checks them before use.
 */
#include "heroes/HeroFirstTimeAppearPopupController.h"

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "net/ActionFacebookShare.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWrapContent.h"
#include "platform/services/Share.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "ui/LayerController.h"
#include "ui/PopupBlocker.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/TapDisplayController.h"
#include "ui/TapFace.h"

namespace {

// The race is tested ahead of the rarity wherever both count: for the effect, the sound and the
// galaxy. A gold hero of this race therefore gets this race's look and not the gold one.
constexpr int kFirstAppearSpecialRace = 16;
// A drag longer than this (UI units) pages to the neighbouring hero.
constexpr float kFirstAppearPageDrag = 100;

// The getter and setter hold a Ref and test it at each step, so a fade that outlives its widget
// reads 0 and writes nothing.
tween::TweenPtr firstAppearFade(gui::UIRect* w, float to, float duration) {
    engine::Ref<gui::UIRect> r(w);
    return tween::to<float>([r] { return r ? r->alpha() : 0.0f; },
                            [r](const float& a) {
                                if (r) r->setAlpha(a);
                            },
                            to, duration);
}

// The factory captures the bare pointer and not a copy of the text, so the name must live as long
// as the template. String literals, as buildTemplate passes, meet that.
std::shared_ptr<engine::PoolTemplate> firstAppearGalaxy(const char* name) {
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        return engine::GameObject::create(name, parent);
    });
}

// The layout of the controls: page arrows at the sides, the button row at the foot, and
// the tap-to-close area under them all (above only the popup's own blocker).
constexpr float kArrowX = 560;
constexpr int kArrowWidth = 100, kArrowHeight = 160;
constexpr float kButtonRowY = -280;
// Distance between neighbours in the button row: GaChaButton stands at -260, FbShareButton at 0
// and GaChaChainButtonContainer at 260.
constexpr float kRowButtonStep = 260;
constexpr int kTapToExitDepth = -100;

engine::GameObject* firstAppearChild(engine::GameObject* parent, const char* name) {
    return engine::GameObject::create(name, parent->transform());
}

}  // namespace

// ============================================================== one hero

std::string UI_FirstAppearHeroDisplayNode::rarityEffectOf(const HeroData& hero, bool animate) {
    // animate chooses between two sets of effects, GFX0090 to GFX0092 when true and GFX0093 to
    // GFX0095 when false. showPopUp passes true for the first page alone. Example: a gold hero of
    // another race gives GFX0091 on the first page and GFX0094 on a later one.
    if (hero.race == kFirstAppearSpecialRace) return animate ? "GFX0092" : "GFX0095";
    if (hero.heroRarityDisplay() == HeroData::HeroRarityDisplay::Gold) return animate ? "GFX0091" : "GFX0094";
    return animate ? "GFX0090" : "GFX0093";
}

// The tests run in the same order as in rarityEffectOf, so sound and effect agree: #sfx_1009 goes
// with GFX0092, #sfx_012 with GFX0091 and #sfx_011 with GFX0090. A new case has to be added to
// both.
std::string UI_FirstAppearHeroDisplayNode::raritySoundOf(const HeroData& hero) {
    if (hero.race == kFirstAppearSpecialRace) return "#sfx_1009";
    if (hero.heroRarityDisplay() == HeroData::HeroRarityDisplay::Gold) return "#sfx_012";
    return "#sfx_011";
}

// Only the exact widths 256 and 512 have a setting of their own; another width, say 300 or 2048,
// takes the 1024 one. LoadPortrait uses the result for both sides, so the portrait is shown
// square.
int UI_FirstAppearHeroDisplayNode::portraitSizeFor(int textureWidth) {
    if (textureWidth == 256) return QB_Setting::heroPortraitSizeFor256;
    if (textureWidth == 512) return QB_Setting::heroPortraitSizeFor512;
    return QB_Setting::heroPortraitSizeFor1024;
}

// The popup is stored first because LoadHero and ShowHeroRarity read the scroll panel's order
// through it. A null popup is allowed and leaves default orders. A null hero ends the setup early,
// yet showPopUp still keeps the node, as an empty page.
void UI_FirstAppearHeroDisplayNode::init(HeroFirstTimeAppearPopupController* popup, std::shared_ptr<HeroData> hero,
                                         bool animate) {
    _heroFirstTimeAppearPopupController = engine::Ref<HeroFirstTimeAppearPopupController>(popup);
    heroData = std::move(hero);
    // One depth above the scroll panel at the same sorting order puts the stars in front of the
    // list. When onDepthChanged runs, it raises the order itself instead.
    if (gui::UIPanel* sp = starPanel.get(); sp && popup && popup->scrollPanel) {
        sp->setDepth(popup->scrollPanel->depth() + 1);
        sp->setSortingOrder(popup->scrollPanel->sortingOrder());
    }
    if (!heroData) {
        DebugHelper::LogWarning("UI_FirstAppearHeroDisplayNode: no hero to show");
        return;
    }
    RunStarAnimation(animate);
    LoadHero();
    ShowHeroRarity(animate);
}

// Spawns one star per point of rarity, 60 units apart: rarity 3 gives x = 0, 60 and 120, and
// rarity 0 gives none. The stars are appended to the list, so a second run without reset in
// between would double them.
void UI_FirstAppearHeroDisplayNode::RunStarAnimation(bool animate) {
    engine::GameObject* grid = starGrid.get();
    if (!grid || !heroData) return;
    for (int i = 0; i < heroData->rarity; ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate, grid->transform());
        // When the pool gives no star the row stays short, and the stars already placed are kept
        // for reset to return.
        if (!t) break;
        stars.emplace_back(t->gameObject());
        t->setLocalPosition(engine::Vector3(60.0f * static_cast<float>(i), 0, 0));
        auto* sprite = t->gameObject()->getComponent<gui::UISprite>();
        // reset can stop a star's tween midway, so a pooled star may come back half faded or too
        // large. Both branches therefore set scale and alpha outright.
        if (!animate) {
            t->setLocalScale(engine::Vector3(1));
            if (sprite) sprite->setAlpha(1);
            continue;
        }
        t->setLocalScale(engine::Vector3(2));
        if (sprite) sprite->setAlpha(0);
        // Star i waits 1.0, fades in over 0.1, holds for 0.1 * i, then shrinks from 2 to 1 over
        // 0.3. The stars so appear together but land in turn: star 0 settles at 1.4, star 1 at 1.5
        // and star 2 at 1.6.
        auto seq = tween::Sequence::create();
        seq->appendInterval(1.0f);
        // Without a sprite a pause of the same 0.1 stands in for the fade, so the star still lands
        // on time.
        if (sprite) seq->append(firstAppearFade(sprite, 1, 0.1f));
        else seq->appendInterval(0.1f);
        seq->appendInterval(0.1f * static_cast<float>(i));
        seq->append(tween::scale(t, 1.0f, 0.3f));
        // The transform is the id because reset kills star tweens by transform. Under another id
        // the tween would go on scaling a star that is already back in the pool.
        seq->setId(t);
    }
    if (!animate) return;
    if (gui::UIPanel* sp = starPanel.get()) {
        if (FXLManager* burst = FXLManager::playGFX("GFX0011", sp->gameObject())) {
            starGFX = engine::Ref<FXLManager>(burst);
            // A fixed order that holds until onDepthChanged sets it to the scroll panel's order
            // plus 3.
            burst->setSortingOrder(10);
            // The burst is fetched now but held still, so that it goes off at 1.3, just before the
            // first star settles at 1.4.
            burst->pauseFX();
            engine::Ref<UI_FirstAppearHeroDisplayNode> self(this);
            engine::Ref<FXLManager> b(burst);
            auto seq = tween::Sequence::create();
            seq->appendInterval(1.3f);
            seq->appendCallback([self, b] {
                if (!b) return;
                // The callback handed to playFX drops starGFX, so that afterwards reset and
                // onDepthChanged leave the effect alone.
                b->playFX(FXLManager::PlayType::Default, [self](FXLManager*) {
                    if (self) self->starGFX.reset();
                });
            });
            seq->setId(this);
        } else {
            DebugHelper::LogWarning("UI_FirstAppearHeroDisplayNode: no star burst effect \"GFX0011\"");
        }
    }
}

// paper_doll decides the picture: 2 loads the "-spineAnimation" model at scale 1, 1 loads the
// "-spine" model at scale 2, lowered by 300 and frozen, and other values show the portrait.
// Without a loader the portrait is used whatever the value. An asset_key of "abc" gives
// "#abc-spine" or "#abc-portrait".
void UI_FirstAppearHeroDisplayNode::LoadHero() {
    if (!heroData) return;
    const std::string portraitKey = StringFormat::format("#{0}-portrait", heroData->asset_key);
    SkeletonLoader* loader = skeletonLoader.get();
    const int paperDoll = heroData->paper_doll;
    HeroFirstTimeAppearPopupController* popup = _heroFirstTimeAppearPopupController.get();
    // One above the scroll panel puts the model in front of the list's own widgets: a panel at
    // order 20 gives 21. Without a popup or panel the order is 1.
    const int modelOrder = popup && popup->scrollPanel ? popup->scrollPanel->sortingOrder() + 1 : 1;
    if (loader && paperDoll == 2) {
        engine::Transform* model = loader->Load(StringFormat::format("#{0}-spineAnimation", heroData->asset_key),
                                                engine::Vector3(1), loader->transform());
        // Success is checked for paper_doll 2 alone: a failed load here is cleared from the loader
        // and replaced by the portrait, while paper_doll 1 keeps whatever model the loader shows.
        if (!loader->success()) {
            // No animated model: the portrait instead.
            loader->reset();
            startRoutine("LoadPortrait", LoadPortrait(engine::Ref<UI_FirstAppearHeroDisplayNode>(this), portraitKey));
            return;
        }
        if (model) model->setLocalPosition(engine::Vector3(0));
        loader->setSortingOrder(modelOrder);
        return;
    }
    if (loader && paperDoll == 1) {
        // A model that does not load shows the loader's own stand-in model.
        engine::Transform* model = loader->Load(StringFormat::format("#{0}-spine", heroData->asset_key),
                                                engine::Vector3(2), loader->transform());
        if (model) model->setLocalPosition(engine::Vector3(0, -300, 0));
        if (skeleton::SkeletonAnimation* anim = loader->skeletonAnimation()) anim->timeScale = 0;  // stands still
        loader->setSortingOrder(modelOrder);
        return;
    }
    startRoutine("LoadPortrait", LoadPortrait(engine::Ref<UI_FirstAppearHeroDisplayNode>(this), portraitKey));
}

// Polls the load once a frame and tests self after each wait, since the node can be gone by then.
// The key is taken by value because the routine runs on after LoadHero's local string has ended. A
// null operation or a missing texture only logs and leaves the widget as it was.
engine::Routine UI_FirstAppearHeroDisplayNode::LoadPortrait(engine::Ref<UI_FirstAppearHeroDisplayNode> self,
                                                            std::string assetKey) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    std::shared_ptr<AssetBundleLoadAssetOperation> op = bundles->LoadAsync<engine::TextureAsset>(assetKey);
    std::shared_ptr<engine::TextureAsset> picture;
    if (op) {
        while (!op->IsDone()) {
            engine::NextFrame next;
            co_await next;
            if (!self) co_return;
        }
        picture = op->GetAsset<engine::TextureAsset>();
    }
    DebugHelper::Log("LoadPortrait: " + assetKey + (picture ? " loaded" : " no texture") + " at frame " +
                     std::to_string(engine::Time::frameCount()));
    if (!picture) DebugHelper::LogWarning("UI_FirstAppearHeroDisplayNode: the portrait \"" + assetKey + "\" did not load");
    if (self && picture) {
        if (gui::UITexture* tex = self->texture.get()) {
            tex->setMainTexture(picture);
            // The dimensions are set after makePixelPerfect so that the square from
            // portraitSizeFor has the last word on the size. A picture 512 wide is shown with
            // heroPortraitSizeFor512 on both sides.
            tex->makePixelPerfect();
            const int size = portraitSizeFor(picture->width);
            tex->setDimensions(size, size);
            // The portrait starts hidden and is fully shown 1.3 after the load ends (1.0 of
            // waiting, 0.3 of fading), so a slow load pushes it back. This applies to later pages
            // as well, as animate plays no part here.
            tex->setAlpha(0);
            auto seq = tween::Sequence::create();
            seq->appendInterval(1.0f);
            seq->append(firstAppearFade(tex, 1, 0.3f));
            seq->setId(tex);
        }
    }
    // A load that produced no texture gets here too, so the key is handed back in that case as
    // well.
    bundles->Unload(assetKey);
}

// Sounds belong to the animated page only; otherwise the heroes spawned together in showPopUp
// would sound at the same moment. The still effects of the other pages are played without sound.
void UI_FirstAppearHeroDisplayNode::ShowHeroRarity(bool animate) {
    if (!heroData) return;
    gfxName = rarityEffectOf(*heroData, animate);
    if (animate) {
        SoundGManager::Play(raritySoundOf(*heroData));
        if (heroData->race == kFirstAppearSpecialRace)
            startRoutine("PlayRepeatSound", PlayRepeatSound(engine::Ref<UI_FirstAppearHeroDisplayNode>(this), "#sfx_010"));
    }
    if (gfxName.empty()) return;
    FXLManager* fx = FXLManager::playGFX(gfxName, gameObject());
    if (!fx) {
        DebugHelper::LogWarning("UI_FirstAppearHeroDisplayNode: no rarity effect \"" + gfxName + "\"");
        return;
    }
    // Kept in gfx so that reset can despawn the effect and onDepthChanged can reorder it.
    gfx = engine::Ref<FXLManager>(fx);
    // GFX0090 is the one effect that plays a single time. The others loop, including GFX0093,
    // which stands for the same rarity on the pages that are not animated.
    fx->playFX(gfxName == "GFX0090" ? FXLManager::PlayType::Once : FXLManager::PlayType::Loop);
    HeroFirstTimeAppearPopupController* popup = _heroFirstTimeAppearPopupController.get();
    if (popup && popup->scrollPanel) fx->setSortingOrder(popup->scrollPanel->sortingOrder() + 1);
}

engine::Routine UI_FirstAppearHeroDisplayNode::PlayRepeatSound(engine::Ref<UI_FirstAppearHeroDisplayNode> self,
                                                               std::string key) {
    static constexpr float kWaits[] = {0.7f, 0.1f, 0.2f, 0.2f};  // plays at 0.7, 0.8, 1.0, 1.2 s
    for (float wait : kWaits) {
        engine::WaitForSeconds w(wait);
        co_await w;
        // The test stands between the wait and the sound, so a node that goes during a pause plays
        // no further repeats.
        if (!self) co_return;
        SoundGManager::Play(key);
    }
}

// Brings the node back to blank for its next hero. It checks each Ref and empties the lists, so it
// also works on a node that was never filled or whose setup stopped early.
void UI_FirstAppearHeroDisplayNode::reset() {
    _heroFirstTimeAppearPopupController.reset();
    heroData.reset();
    if (gui::UITexture* tex = texture.get()) tex->setMainTexture(nullptr);
    for (const auto& s : stars)
        if (engine::GameObject* go = s.get()) {
            // The tween must stop before the star returns to the pool, where another node could
            // pick it up while it is still being scaled.
            tween::Tweens::kill(go->transform());
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, go);
        }
    stars.clear();
    gfxName.clear();
    if (SkeletonLoader* loader = skeletonLoader.get()) loader->reset();
    // Stops the delayed star burst, whose sequence has this node as its id. It comes before the
    // despawns below so that the sequence cannot start an effect that has already been given back.
    tween::Tweens::kill(this);
    if (FXLManager* f = gfx.get()) f->despanwnFXImmediately();
    if (FXLManager* f = starGFX.get()) f->despanwnFXImmediately();
    gfx.reset();
    starGFX.reset();
}

// Clean-up hangs on the despawn: returnDisplays only hands the node to the pool and does not call
// reset itself.
void UI_FirstAppearHeroDisplayNode::onDespawned() {
    DebugHelper::Log("OnDespawned: " + gameObject()->name());
    reset();
}

void UI_FirstAppearHeroDisplayNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_FirstAppearHeroDisplayNode>();
    node->texture = engine::Ref<gui::UITexture>(firstAppearChild(root, "Portrait")->addComponent<gui::UITexture>());
    node->skeletonLoader = engine::Ref<SkeletonLoader>(firstAppearChild(root, "Model")->addComponent<SkeletonLoader>());
    // The star grid sits under a panel of its own, and the burst is played on that panel too, so
    // both can be ordered apart from the portrait and the model.
    engine::GameObject* panel = firstAppearChild(root, "StarPanel");
    node->starPanel = engine::Ref<gui::UIPanel>(panel->addComponent<gui::UIPanel>());
    node->starGrid = engine::Ref<engine::GameObject>(firstAppearChild(panel, "StarGrid"));
    node->starTemplate = engine::PoolTemplate::fromFactory("FirstAppearStar", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("FirstAppearStar", parent);
        go->addComponent<gui::UISprite>();
        return go;
    });
}

// The spawned root must carry the node component that buildTemplate adds, because showPopUp looks
// for it there and stops filling the list when it is absent.
std::shared_ptr<engine::PoolTemplate> UI_FirstAppearHeroDisplayNode::poolTemplate() {
    return engine::PoolTemplate::fromFactory("UI_FirstAppearHeroDisplayNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_FirstAppearHeroDisplayNode", parent);
        buildTemplate(go);
        return go;
    });
}

// ============================================================== the popup

void HeroFirstTimeAppearPopupController::init() {
    // The list is emptied without despawning anything. That relies on closeComplete or reset
    // having returned the displays of an earlier showing.
    _heroDisplayList.clear();
    engine::Ref<HeroFirstTimeAppearPopupController> self(this);
    if (gui::UICenterOnChild* centre = centerOnChild.get())
        centre->onCenter = [self](engine::GameObject* centred) {
            if (self) self->OnCenterCallback(centred);
        };
    // Without a template the popup runs with no background; the later steps test _background
    // before they use it.
    if (!bg3dTemplate) return;
    if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, bg3dTemplate)) {
        t->setPosition(engine::Vector3(50, 0, 0));
        _background = engine::Ref<engine::GameObject>(t->gameObject());
        // The background is drawn by its own camera into a texture a widget of the popup shows.
        if (!renderTexture) renderTexture = engine::Camera::createRenderTexture("FirstAppearBackground", 1024, 1024);
        if (auto* camera = t->gameObject()->getComponentInChildren<engine::Camera>(true))
            camera->targetTexture = renderTexture;
        else
            DebugHelper::LogWarning("HeroFirstTimeAppearPopupController: the background has no camera to draw it");
        // The view gets the texture even when no camera was found; the warning above is then the
        // only sign that nothing draws into it.
        if (gui::UITexture* view = backgroundView.get()) view->setMainTexture(renderTexture);
        // Stays switched off until showPopUp, so the background's camera does no drawing while the
        // popup is closed.
        t->gameObject()->setActive(false);
    }
}

// The race comes first, then the plain rarity number, not the gold display that rarityEffectOf
// uses: 1 or 2 gives gfx0096, 3 gives gfx0097, and 4 or more gives gfx0098. Only the first hero of
// the list is asked, so paging to another hero keeps the same galaxy.
std::shared_ptr<engine::PoolTemplate> HeroFirstTimeAppearPopupController::galaxyTemplateOf(const HeroData& first) const {
    if (first.race == kFirstAppearSpecialRace) return gfx0099Template;
    if (first.rarity < 3) return gfx0096Template;
    if (first.rarity == 3) return gfx0097Template;
    return gfx0098Template;
}

// Expects init to have run and heroDataList to be filled. The static parts are set to their
// opening state first, then the pages are spawned, laid out and centred, and last the delay before
// closing by tap is started.
void HeroFirstTimeAppearPopupController::showPopUp() {
    _autoScrolling = false;
    if (engine::GameObject* bg = _background.get()) bg->setActive(true);
    if (engine::GameObject* b = gaChaButton.get()) b->setActive(false);
    if (engine::GameObject* b = gaChaChainButtonContainer.get()) b->setActive(false);
    // The close area stays off until onAnimationComplete, so a tap during the opening does not
    // shut the popup.
    if (engine::GameObject* t = tapToExit.get()) t->setActive(false);
    // With a single hero there is nowhere to page, so the arrows and the drag area are hidden;
    // page refuses fewer than two displays as well.
    const bool several = heroDataList.size() > 1;
    for (const auto& o : {leftArrow, rightArrow, dragWidget})
        if (engine::GameObject* go = o.get()) go->setActive(several);
    // The cover starts fully opaque, and showWithAnimation later fades it from this alpha to 0.
    if (gui::UIPanel* f = fadeScreen.get()) {
        f->gameObject()->setActive(true);
        f->setAlpha(1);
    }
    // PostFBScreenshot turns this sprite black for a moment, so the white tint is set anew for
    // each showing.
    if (gui::UISprite* s = fadeSprite.get()) s->setColor(gui::colors::rgba32(255, 255, 255, 255));

    // An empty list or a null first hero simply leaves the popup without a galaxy.
    if (!heroDataList.empty() && heroDataList.front()) {
        std::shared_ptr<engine::PoolTemplate> tpl = galaxyTemplateOf(*heroDataList.front());
        engine::GameObject* parent = bgGalaxy.get();
        if (engine::Transform* g = tpl && parent ? PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, tpl, parent->transform()) : nullptr) {
            galaxy = engine::Ref<engine::GameObject>(g->gameObject());
            // For the template named gfx0096 this stores "gfx0096Template", the same text as the
            // name of the field that holds it.
            galaxyTemplateName = tpl->name() + "Template";
        }
    }
    // The list starts at its home, on the first hero.
    if (gui::UIScrollView* sv = scrollView.get()) {
        // The spring and the momentum are stopped before the move; left over from an earlier
        // scroll, they would pull the list away from the first hero again.
        sv->disableSpring();
        sv->currentMomentum = engine::Vector3(0);
        sv->transform()->setLocalPosition(engine::Vector3(0));
        // The clip offset goes home together with the position. Scrolling shifts the two against
        // each other, so setting back only one would show the wrong stretch of the list.
        if (gui::UIPanel* panel = sv->panel()) panel->setClipOffset(engine::Vector2(0, 0));
    }
    gui::UIGrid* grid = scrollGrid.get();
    for (size_t i = 0; i < heroDataList.size() && grid; ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, firstAppearHeroDisplayTemplate, grid->transform());
        auto* d = t ? t->gameObject()->getComponent<UI_FirstAppearHeroDisplayNode>() : nullptr;
        // Covers both a failed spawn and an object without the node component. The object, if
        // there is one, goes back to the pool, and the loop ends because the next spawn would use
        // the same template. Pages already made stay.
        if (!d) {
            DebugHelper::LogError("HeroFirstTimeAppearPopupController: the display template has no UI_FirstAppearHeroDisplayNode");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            break;
        }
        // The grid sorts its children by horizontal position, so each page needs its own x before
        // reposition: page 0 at 0, page 1 at one kPageWidth, page 2 at two.
        t->setLocalPosition(engine::Vector3(kPageWidth * static_cast<float>(i), 0, 0));
        // Only the first page, the one in view, is animated; the others are set up in their final
        // state.
        d->init(this, heroDataList[i], i == 0);
        _heroDisplayList.emplace_back(d);
    }
    // The order matters: the grid places the pages, the wrap then sorts them by those places, and
    // centring comes last because it works from the final positions.
    if (grid) grid->reposition();
    if (gui::UIWrapContent* wrap = wrapContent.get()) wrap->sortBasedOnScrollMovement();
    if (gui::UICenterOnChild* centre = centerOnChild.get(); centre && !_heroDisplayList.empty())
        if (UI_FirstAppearHeroDisplayNode* first = _heroDisplayList.front().get()) centre->centerOn(first->transform());
    updatePanelCount();
    engine::Ref<HeroFirstTimeAppearPopupController> self(this);
    auto seq = tween::Sequence::create();
    seq->appendInterval(kTapToExitDelay);
    seq->appendCallback([self] {
        if (self) self->onAnimationComplete();
    });
    // With the popup as id, closeComplete and reset can cancel the delay. Otherwise it could
    // switch the close area on after the popup has closed.
    seq->setId(this);
}

void HeroFirstTimeAppearPopupController::onAnimationComplete() {
    DebugHelper::Log("onAnimationComplete");
    if (engine::GameObject* t = tapToExit.get()) t->setActive(true);
}

// Has to run after showPopUp, which makes the cover opaque. The panel is looked up again after the
// wait because it can go while the fade runs. Without a cover the routine ends at once.
engine::Routine HeroFirstTimeAppearPopupController::showWithAnimation() {
    gui::UIPanel* f = fadeScreen.get();
    if (!f) co_return;
    auto t = firstAppearFade(f, 0, 0.5f);
    co_await engine::waitFor(t);
    if (gui::UIPanel* still = fadeScreen.get()) still->gameObject()->setActive(false);
    engine::NextFrame next;
    co_await next;
}

// Closing has no animation of its own; the routine just lets one frame pass.
engine::Routine HeroFirstTimeAppearPopupController::closeWithAnimation() {
    engine::NextFrame next;
    co_await next;
}

// The children are copied out first because despawning can change the parent's child list during
// the walk. Everything under bgGalaxy is sent to the FX pool, so nothing else may be parented
// there.
void HeroFirstTimeAppearPopupController::removeGalaxy() {
    if (engine::GameObject* parent = bgGalaxy.get()) {
        std::vector<engine::GameObject*> children;
        for (engine::Transform* c : parent->transform()->children()) children.push_back(c->gameObject());
        for (engine::GameObject* c : children) PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, c);
    }
    galaxy.reset();
}

// Both closeComplete and reset call this. Clearing the list makes the second call do nothing, so
// no display is returned twice.
void HeroFirstTimeAppearPopupController::returnDisplays() {
    for (const auto& r : _heroDisplayList)
        if (UI_FirstAppearHeroDisplayNode* d = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, d->gameObject());
    _heroDisplayList.clear();
}

// The background is only hidden here, not returned, so showPopUp can switch it on again without
// another init. Killing the popup's tweens cancels a closing delay that is still running.
void HeroFirstTimeAppearPopupController::closeComplete() {
    tween::Tweens::kill(this);
    if (gui::UIScrollView* sv = scrollView.get()) sv->disableSpring();
    _autoScrolling = false;
    if (engine::GameObject* bg = _background.get()) bg->setActive(false);
    removeGalaxy();
    returnDisplays();
}

// Stacks the layers anew from the scroll panel's order. With that at 10, the touch panel gets 11,
// the models 12, and the stars and effects 13. These steps replace the orders set when the node
// was filled, so a change to the stacking has to be made here too.
void HeroFirstTimeAppearPopupController::onDepthChanged() {
    gui::UIPanel* sp = scrollPanel.get();
    if (!sp) return;
    if (gui::UIPanel* tp = touchPanel.get()) tp->setSortingOrder(sp->sortingOrder() + 1);
    for (const auto& r : _heroDisplayList) {
        UI_FirstAppearHeroDisplayNode* d = r.get();
        if (!d) continue;
        if (SkeletonLoader* l = d->skeletonLoader.get(); l && l->Skeleton()) l->setSortingOrder(sp->sortingOrder() + 2);
        if (gui::UIPanel* p = d->starPanel.get()) p->setSortingOrder(sp->sortingOrder() + 3);
        if (FXLManager* f = d->gfx.get()) f->setSortingOrder(sp->sortingOrder() + 3);
        if (FXLManager* f = d->starGFX.get()) f->setSortingOrder(sp->sortingOrder() + 3);
    }
}

void HeroFirstTimeAppearPopupController::onLeftArrowClick() { page(-1); }
void HeroFirstTimeAppearPopupController::onRightArrowClick() { page(1); }

// Moves the list by one cell and ignores further presses until the move is over. With cells 1000
// wide and the list at -1000, step 1 aims for -2000 and step -1 for 0. There is no check for the
// ends because the content wraps round.
void HeroFirstTimeAppearPopupController::page(int step) {
    if (_autoScrolling) return;
    gui::UIScrollView* sv = scrollView.get();
    gui::UIGrid* grid = scrollGrid.get();
    if (!sv || !grid || _heroDisplayList.size() < 2) return;
    _autoScrolling = true;
    // Paging by arrow uses the centring's own strength, set to 20 in buildTemplate, so it moves
    // like a drag that snaps; 8 serves when there is no centring component.
    const float strength = centerOnChild ? centerOnChild->springStrength : 8.0f;
    // The next hero stands one page to the right: the list moves left to bring it in.
    const engine::Vector3 to =
        sv->transform()->localPosition() + engine::Vector3(-static_cast<float>(step) * grid->cellWidth, 0, 0);
    gui::SpringPanel* spring = gui::SpringPanel::begin(sv->gameObject(), to, strength);
    // No spring means no onFinished, so the lock is released here; otherwise the arrows would stop
    // answering.
    if (!spring) {
        _autoScrolling = false;
        return;
    }
    engine::Ref<HeroFirstTimeAppearPopupController> self(this);
    spring->onFinished = [self] {
        if (!self) return;
        // Lets the centring pick up the hero the spring has brought in, which is what centredHero
        // then reports.
        if (gui::UICenterOnChild* c = self->centerOnChild.get()) c->recenter();
        self->_autoScrolling = false;  // also when the centring found the hero centred already
    };
}

// The second way the paging lock is released, besides the spring's end. A callback without an
// object leaves it as it is.
void HeroFirstTimeAppearPopupController::OnCenterCallback(engine::GameObject* centred) {
    if (centred) _autoScrolling = false;
}

// Gives null when nothing is centred, when the centred object is no display, or when the page has
// no hero. The pointer is borrowed from the node and lasts only as long as something holds that
// hero, so use it at once and do not keep it across a reset.
const HeroData* HeroFirstTimeAppearPopupController::centredHero() const {
    gui::UICenterOnChild* centre = centerOnChild.get();
    engine::GameObject* centred = centre ? centre->centeredObject() : nullptr;
    auto* d = centred ? centred->getComponent<UI_FirstAppearHeroDisplayNode>() : nullptr;
    return d ? d->heroData.get() : nullptr;
}

void HeroFirstTimeAppearPopupController::onScreenClick() {
    DebugHelper::Log("onScreenClick");
    press(PopupButton::CENTER);
}

// The summon is asked for before the button press is reported. If the layer or its controller is
// absent the request is skipped, but the press is still reported.
void HeroFirstTimeAppearPopupController::onGaChaClick() {
    if (auto* layer = LayerController::GetInstance()->GetLayer<HeroSummonLayer>(); layer && layer->heroSummonController)
        layer->heroSummonController->ShowSummon1();
    press(PopupButton::RIGHT);
}

// Works as onGaChaClick does, with ShowSummon10. Both report RIGHT, so the button value alone does
// not tell which of the two was pressed.
void HeroFirstTimeAppearPopupController::onGaChaChainClick() {
    if (auto* layer = LayerController::GetInstance()->GetLayer<HeroSummonLayer>(); layer && layer->heroSummonController)
        layer->heroSummonController->ShowSummon10();
    press(PopupButton::RIGHT);
}

// PostFBScreenshot registers the popup as the share action's callback; a success changes nothing
// on the screen.
void HeroFirstTimeAppearPopupController::actionSuccess(ActionBase&) { DebugHelper::Log("actionSuccess"); }

// The button is hidden before the routine starts, which keeps it out of the picture and prevents a
// second share meanwhile. PostFBScreenshot shows it again at its end.
void HeroFirstTimeAppearPopupController::onShare() {
    DebugHelper::Log("On Share");
    if (gui::UIButton* b = fbShareButton.get()) b->gameObject()->setActive(false);
    startRoutine("PostFBScreenshot", PostFBScreenshot(engine::Ref<HeroFirstTimeAppearPopupController>(this)));
}

engine::Routine HeroFirstTimeAppearPopupController::PostFBScreenshot(engine::Ref<HeroFirstTimeAppearPopupController> self) {
    // Tap effects are removed so that the press on the share button does not show up in the
    // picture.
    if (auto* taps = TapDisplayController::GetInstance()) taps->forceRemoveAllTapGFX();
    engine::WaitForEndOfFrame endOfFrame;
    // Waiting for the end of the frame lets the screen be drawn without the share button and the
    // tap effects before it is read.
    co_await endOfFrame;
    if (!self) co_return;
    std::shared_ptr<engine::Texture2D> image = engine::ScreenCapture::readScreen();
    // The dimming must follow the capture, or the picture itself would be dark. Black at half
    // alpha then covers the popup while the share is handed over.
    if (gui::UISprite* s = self->fadeSprite.get()) s->setColor(gui::colors::rgba32(0, 0, 0, 255));
    if (gui::UIPanel* f = self->fadeScreen.get()) {
        f->setAlpha(0.5f);
        f->gameObject()->setActive(true);
    }
    // A failed capture skips the share but goes on to the steps below, so the cover is lifted and
    // the button returns all the same.
    if (!image) {
        DebugHelper::LogError("HeroFirstTimeAppearPopupController: the screen capture failed; nothing is shared");
    } else {
        engine::Ref<HeroFirstTimeAppearPopupController> popup = self;
        services::Share::get().share(image, "", "", "facebook.katana", [popup](bool started) {
            // Only a share an app took can have happened; the server may reward it.
            if (!started) {
                DebugHelper::LogWarning("HeroFirstTimeAppearPopupController: no share app took the picture; the share is not reported");
                return;
            }
            auto action = std::make_shared<ActionFacebookShare>();
            // The popup may be gone when the answer arrives. The action is still sent then, only
            // without a callback.
            if (popup) action->setCallback(popup);
            action->setParams();
            action->send();
        });
    }
    engine::WaitForEndOfFrame endOfFrame2;
    // Keeps the dimmed cover up until the end of a further frame before it is taken away.
    co_await endOfFrame2;
    if (!self) co_return;
    if (gui::UIPanel* f = self->fadeScreen.get()) {
        f->gameObject()->setActive(false);
        f->setAlpha(1);
    }
    if (gui::UISprite* s = self->fadeSprite.get()) s->setColor(gui::colors::rgba32(255, 255, 255, 255));
    if (gui::UIButton* b = self->fbShareButton.get()) b->gameObject()->setActive(true);
    image.reset();
}

// Goes further than closeComplete by returning the background to its pool, so init has to run
// again before the next showing has one.
void HeroFirstTimeAppearPopupController::reset() {
    tween::Tweens::kill(this);
    if (engine::GameObject* bg = _background.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, bg);
    _background.reset();
    removeGalaxy();
    returnDisplays();
}

// The popup returns its pooled objects before the base class does its own part of the despawn.
void HeroFirstTimeAppearPopupController::onDespawned() {
    reset();
    PopupBaseControllerV2::onDespawned();
}

// Builds the widget tree in code and stores a Ref to each part that later methods need. Those
// methods test the Refs, so a part left out here goes missing without an error.
void HeroFirstTimeAppearPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroFirstTimeAppearPopupController>();
    p->bg3dTemplate = engine::PoolTemplate::fromFactory("FirstAppearBackground3D", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("FirstAppearBackground3D", parent);
        engine::GameObject* cam = engine::GameObject::create("Camera", go->transform());
        cam->addComponent<engine::Camera>();
        cam->transform()->setLocalPosition(engine::Vector3(0, 0, -10));
        return go;
    });
    p->firstAppearHeroDisplayTemplate = UI_FirstAppearHeroDisplayNode::poolTemplate();
    p->gfx0096Template = firstAppearGalaxy("gfx0096");
    p->gfx0097Template = firstAppearGalaxy("gfx0097");
    p->gfx0098Template = firstAppearGalaxy("gfx0098");
    p->gfx0099Template = firstAppearGalaxy("gfx0099");
    p->backgroundView = engine::Ref<gui::UITexture>(firstAppearChild(root, "Background")->addComponent<gui::UITexture>());
    p->bgGalaxy = engine::Ref<engine::GameObject>(firstAppearChild(root, "BgGalaxy"));
    // The heroes: a horizontal scroll view over a row of page-wide cells, snapped to one
    // hero and wrapping round.
    engine::GameObject* list = firstAppearChild(root, "ScrollView");
    p->scrollPanel = engine::Ref<gui::UIPanel>(list->addComponent<gui::UIPanel>());
    auto* sv = list->addComponent<gui::UIScrollView>();
    sv->movement = gui::UIScrollView::Movement::Horizontal;
    p->scrollView = engine::Ref<gui::UIScrollView>(sv);
    engine::GameObject* gridObject = firstAppearChild(list, "Grid");
    auto* grid = gridObject->addComponent<gui::UIGrid>();
    // The cell width here, the wrap's item size below and the spacing in showPopUp must stay the
    // same kPageWidth. page moves by cellWidth, so a different value would stop the list between
    // two heroes.
    grid->cellWidth = kPageWidth;
    grid->sorting = gui::UIGrid::Sorting::Horizontal;
    p->scrollGrid = engine::Ref<gui::UIGrid>(grid);
    auto* centre = gridObject->addComponent<gui::UICenterOnChild>();
    centre->springStrength = 20;
    centre->nextPageThreshold = kFirstAppearPageDrag;
    p->centerOnChild = engine::Ref<gui::UICenterOnChild>(centre);
    auto* wrap = gridObject->addComponent<gui::UIWrapContent>();
    wrap->itemSize = kPageWidth;
    p->wrapContent = engine::Ref<gui::UIWrapContent>(wrap);
    // The tap and drag areas get a panel of their own so that onDepthChanged can set them one
    // order above the list.
    engine::GameObject* touch = firstAppearChild(root, "TouchPanel");
    p->touchPanel = engine::Ref<gui::UIPanel>(touch->addComponent<gui::UIPanel>());
    // The click handlers capture this Ref instead of the raw pointer and do nothing once the popup
    // is gone.
    engine::Ref<HeroFirstTimeAppearPopupController> self(p);
    engine::GameObject* tap = firstAppearChild(touch, "TapToExit");
    // A tap anywhere on the screen closes the popup: the area covers the whole screen, under
    // the popup's buttons, and is left out of the layout's bounds.
    tapface::give(tap, PopupBlocker::kCoverSize, PopupBlocker::kCoverSize, kTapToExitDepth)->setCountsInBounds(false);
    gui::EventDelegate::add(tap->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(p, "onScreenClick", [self] {
                                if (self) self->onScreenClick();
                            }));
    // A drag that starts on the close area pages the list too.
    tap->addComponent<gui::UIDragScrollView>()->scrollView = p->scrollView;
    p->tapToExit = engine::Ref<engine::GameObject>(tap);
    engine::GameObject* drag = firstAppearChild(touch, "DragWidget");
    drag->addComponent<gui::UIWidget>();
    drag->addComponent<gui::UIDragScrollView>()->scrollView = p->scrollView;
    p->dragWidget = engine::Ref<engine::GameObject>(drag);
    // Makes both arrows the same way: left true gives x = -560 and onLeftArrowClick, false gives x
    // = 560 and onRightArrowClick.
    auto arrow = [root, self](const char* name, bool left) {
        engine::GameObject* go = firstAppearChild(root, name);
        go->transform()->setLocalPosition(engine::Vector3(left ? -kArrowX : kArrowX, 0, 0));
        tapface::give(go, kArrowWidth, kArrowHeight);
        gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick,
                                gui::EventDelegate(go, left ? "onLeftArrowClick" : "onRightArrowClick", [self, left] {
                                    if (!self) return;
                                    if (left)
                                        self->onLeftArrowClick();
                                    else
                                        self->onRightArrowClick();
                                }));
        return engine::Ref<engine::GameObject>(go);
    };
    p->leftArrow = arrow("LeftArrow", true);
    p->rightArrow = arrow("RightArrow", false);
    engine::GameObject* buttons = firstAppearChild(root, "ButtonGrid");
    buttons->transform()->setLocalPosition(engine::Vector3(0, kButtonRowY, 0));
    engine::GameObject* shareObject = firstAppearChild(buttons, "FbShareButton");
    tapface::placeButton(shareObject, 0);
    auto* share = shareObject->addComponent<gui::UIButton>();
    gui::EventDelegate::add(share->onClick, gui::EventDelegate(p, "onShare", [self] {
                                if (self) self->onShare();
                            }));
    p->fbShareButton = engine::Ref<gui::UIButton>(share);
    engine::GameObject* gacha = firstAppearChild(buttons, "GaChaButton");
    tapface::placeButton(gacha, -kRowButtonStep);
    gui::EventDelegate::add(gacha->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(p, "onGaChaClick", [self] {
                                if (self) self->onGaChaClick();
                            }));
    p->gaChaButton = engine::Ref<engine::GameObject>(gacha);
    // The container carries the offset of 260 and the button sits at 0 inside it. showPopUp hides
    // the container, which takes the button with it.
    engine::GameObject* chain = firstAppearChild(buttons, "GaChaChainButtonContainer");
    chain->transform()->setLocalPosition(engine::Vector3(kRowButtonStep, 0, 0));
    engine::GameObject* chainButton = firstAppearChild(chain, "GaChaChainButton");
    tapface::placeButton(chainButton, 0);
    gui::EventDelegate::add(chainButton->addComponent<gui::UIButton>()->onClick,
                            gui::EventDelegate(p, "onGaChaChainClick", [self] {
                                if (self) self->onGaChaChainClick();
                            }));
    p->gaChaChainButtonContainer = engine::Ref<engine::GameObject>(chain);
    engine::GameObject* fade = firstAppearChild(root, "FadeScreen");
    p->fadeScreen = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
    p->fadeSprite = engine::Ref<gui::UISprite>(firstAppearChild(fade, "FadeSprite")->addComponent<gui::UISprite>());
    // The cover starts switched off; showPopUp turns it on for the opening and PostFBScreenshot
    // for the share.
    fade->setActive(false);
}

// Must run before the popup is asked for under this name, since the name is what ties a request to
// buildTemplate.
void HeroFirstTimeAppearPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("HeroFirstTimeAppearPopup", buildTemplate);
}
