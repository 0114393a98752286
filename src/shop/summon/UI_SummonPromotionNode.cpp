/*
 * Fills a pooled card from a hero row and gives back what it borrowed when the card returns to its
 * own pool. init stores the offer's entry and hands over to UpdateHero, which sets the texts,
 * rebuilds the stars, swaps the element effect, shows a skeletal model or starts loading a
 * portrait, and sets up the stand last. The portrait arrives later through a coroutine that reads
 * the stored entry at that moment. Stars, effect and stand are kept as references, so that reset
 * can hand them back. The skeleton shader name is file-level state shared by the cards.
 */
#include "shop/summon/UI_SummonPromotionNode.h"

#include <optional>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// A function-local static is built on first use, so it exists whenever a card or the reset hook
// asks for it. An empty optional means "not looked up yet", which a plain string could not tell
// from an empty name.
std::optional<std::string>& summonCardShader() {
    static std::optional<std::string> shader;
    return shader;
}
int& summonCardShaderLookups() {
    static int n = 0;
    return n;
}
// A reset engine (tests) looks the shader up again, once.
[[maybe_unused]] const int kSummonCardResetHook = engine::Engine::addResetHook([] {
    // Cache and counter are cleared together: the next skeletonShader() call then fills the
    // optional and takes the count from 0 to 1.
    summonCardShader().reset();
    summonCardShaderLookups() = 0;
});

struct SummonCardElement {
    const char* icon;
    const char* effect;
};
// Codes start at 1 and the table at 0: code 3 reads index 2 and gives Icon003 with GFX0170. Codes
// such as 0 or 5 give null, which the caller must check. The table is static, so the pointer stays
// valid after the call.
const SummonCardElement* summonCardElementOf(int code) {
    static const SummonCardElement table[] = {
        {"Icon001", "GFX0168"}, {"Icon002", "GFX0169"}, {"Icon003", "GFX0170"}, {"Icon004", "GFX0171"}};
    return code >= 1 && code <= 4 ? &table[code - 1] : nullptr;
}

// Reads one placement number from the offer's entry. A missing key or a non-object entry gives 0
// silently; a value that ToFloat rejects with a std::exception is logged and gives 0 too, so it
// does not end the portrait routine.
float summonCardFloat(const Value& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key)) return 0;
    try {
        return ObjectExtensions::ToFloat(entry[key]);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("UI_SummonPromotionNode: \"") + key + "\" is no number: " + e.what());
        return 0;
    }
}

}  // namespace

// Returns a reference into the cache, filling it first if it is empty. The reference holds until
// the reset hook empties the optional, so it must not be kept across an engine reset.
const std::string& UI_SummonPromotionNode::skeletonShader() {
    if (!summonCardShader()) {
        ++summonCardShaderLookups();
        summonCardShader() = std::string(kSkeletonShaderName);
    }
    return *summonCardShader();
}

int UI_SummonPromotionNode::skeletonShaderLookups() { return summonCardShaderLookups(); }

// Called for its side effect: the shader name is cached as soon as the card awakes.
void UI_SummonPromotionNode::awake() { (void)skeletonShader(); }

void UI_SummonPromotionNode::init(std::shared_ptr<HeroData> heroData, const Value& promoHeroData) {
    // The entry is stored before UpdateHero because the portrait routine started there reads it
    // from the card. Anything but an object becomes an empty object, whose numbers all read as 0.
    _promoHeroData = promoHeroData.is_object() ? promoHeroData : Value::object();
    UpdateHero(std::move(heroData));
}

void UI_SummonPromotionNode::UpdateHero(std::shared_ptr<HeroData> hero) {
    if (!hero) {
        // Without a hero the texts, stars and pictures stay as they are. Only the stand's model,
        // if there is one, gets the shared shader again.
        if (auto* stand = _teamHeroNode.get())
            if (auto* loader = stand->skeletonLoader.get()) loader->SetShader(skeletonShader());
        return;
    }
    WidgetSet::setText(hpLabel, std::to_string(hero->max_hp));
    WidgetSet::setText(atkLabel, std::to_string(hero->max_attack));
    WidgetSet::setText(criLabel, std::to_string(hero->max_critical));
    WidgetSet::setText(hpExLabel, "");
    WidgetSet::setText(atkExLabel, "");
    WidgetSet::setText(criExLabel, "");
    WidgetSet::setText(levelLabel, LocalizationHelper::GetLocalizedString("[[common_max]]"));
    WidgetSet::setText(typeLabel, LocalizationHelper::GetLocalizedString("[[hero_race_" + std::to_string(hero->race) + "_name]]"));
    WidgetSet::setText(nameLabel, LocalizationHelper::GetLocalizedString(hero->name));
    // The chance is stored as a fraction: 0.25 becomes 25 and shows as "25%".
    WidgetSet::setText(criChanceLabel, ObjectExtensions::ToString(hero->max_critical_chance * 100.0f) + "%");

    // The previous stars go back first; otherwise a second fill would add its stars to the ones
    // already in the container.
    for (auto& s : starSpriteList)
        if (auto* star = s.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, star->gameObject());
    starSpriteList.clear();
    if (gui::UIWidget* container = starContainer.get()) {
        // Stars are 35 wide and sit side by side: a rarity of 5 gives x = 0, 35, 70, 105 and 140,
        // and a container width of 175. Without a star template the loop ends at once, but the
        // container is still sized.
        for (int i = 0; i < hero->rarity && starTemplate; ++i) {
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate);
            gui::UISprite* star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            // A template without a sprite would fail for the next star as well, so the loop stops
            // after one log entry, once the spawned object is back in the pool.
            if (!star) {
                DebugHelper::LogError("UI_SummonPromotionNode: the star template gives no sprite");
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                break;
            }
            t->gameObject()->setName("Star_" + std::to_string(i));
            star->setDepth(30);
            WidgetHelper::AddChild(container->gameObject(), t->gameObject());
            // The ratio mode is set before the width, so that the height follows when the width
            // becomes 35.
            star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            star->setWidth(35);
            t->setLocalPosition({35.0f * i, 0, 0});
            starSpriteList.emplace_back(star);
        }
        container->setHeight(42);
        container->setWidth(hero->rarity * 35);
    }

    // An element code outside the table skips this block, and the icon keeps the sprite it had.
    if (const SummonCardElement* e = summonCardElementOf(hero->element)) {
        if (auto* icon = elementIcon.get()) icon->setSpriteName(e->icon);
        // The running effect ends before the next one starts. The reference is emptied at once,
        // because playGFX may give nothing and _bgGfx would then still name the despawned effect.
        if (auto* old = _bgGfx.get()) old->despanwnFXImmediately();
        _bgGfx.reset();
        if (FXLManager* fx = FXLManager::playGFX(e->effect, gameObject(), -1)) {
            fx->setSortingOrder(0);
            for (auto* r : fx->gameObject()->getComponentsInChildren<engine::ParticleSystemRenderer>(true))
                for (const auto& m : r->materials())
                    if (m) m->setShader(kParticleShaderName);
            _bgGfx = engine::Ref<FXLManager>(fx);
        } else {
            DebugHelper::LogError(std::string("UI_SummonPromotionNode: effect ") + e->effect + " not found; left out");
        }
    }

    // A Skeleton paper doll is loaded right here, and its sorting order of 10002 puts it in front
    // of the effect's 0. Any other type goes through the portrait routine: the asset key hero_002
    // asks for "#hero_002-portrait".
    if (hero->paperDollType() == HeroData::PaperDollType::Skeleton) {
        if (auto* loader = skeletonLoader.get()) {
            if (engine::Transform* model = loader->Load(SkeletonLoader::modelKeyOf(hero->asset_key))) {
                model->setLocalPosition({0, -300, 0});
                loader->setSortingOrder(10002);
            }
        }
    } else {
        startRoutine(LoadPortrait(engine::Ref<UI_SummonPromotionNode>(this), "#" + hero->asset_key + "-portrait"));
    }

    if (!teamHeroNodeTemplate) return;
    // Handing back the earlier stand first keeps the card at one stand. It also leaves both stand
    // references empty if the spawn below fails.
    releaseStand();
    engine::Transform* parent = heroNodeContainer ? heroNodeContainer->transform() : transform();
    engine::Transform* standT = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate, parent);
    UI_TeamHeroNode* stand = standT ? standT->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    if (!stand) {
        DebugHelper::LogError("UI_SummonPromotionNode: the stand template gives no UI_TeamHeroNode");
        if (standT) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, standT);
        return;
    }
    _hero2d_trans = engine::Ref<engine::Transform>(standT);
    _teamHeroNode = engine::Ref<UI_TeamHeroNode>(stand);
    // The stand node is filled from a UserHero, so one is made up here from the hero row, with
    // just the id and the row set.
    auto userHero = std::make_shared<UserHero>();
    userHero->heroId = hero->hero_id;
    userHero->heroData = hero;
    stand->init(userHero, true);
    stand->showLv(false);
    stand->showStar(false);
    stand->showType(false);
    stand->showStage(true);
    standT->setLocalPosition({0, -75, 0});
    // Container, stars and model are enlarged separately, and reset() puts the same three back to
    // 1. A part scaled here in future needs its counterpart there.
    const engine::Vector3 big(1.5f, 1.5f, 1.5f);
    if (auto* c = stand->container.get()) c->setLocalScale(big);
    if (auto* s = stand->starContainer.get()) s->transform()->setLocalScale(big);
    if (auto* loader = stand->skeletonLoader.get()) {
        if (auto* model = loader->Skeleton()) model->setLocalScale(big);
        loader->SetShader(skeletonShader());
    }
    if (auto* follow = standT->gameObject()->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
    if (auto* box = animateBox.get()) {
        box->init(stand->GetSkeletonAnimation(), true);
        // The box is a child of the card, while the stand sits under heroNodeContainer, so the
        // container's offset has to be added. With the template's values (0, -40, 0) + (0, -75, 0)
        // gives (0, -115, 0). Without a container the stand hangs directly under the card and the
        // base is 0.
        engine::Vector3 base = heroNodeContainer ? heroNodeContainer->transform()->localPosition() : engine::Vector3(0);
        box->transform()->setLocalPosition(base + standT->localPosition());
    }
}

// Static, with parameters taken by value: the coroutine frame owns its copies, so the name
// outlives the caller's temporary string, and no raw card pointer is carried across the wait.
engine::Routine UI_SummonPromotionNode::LoadPortrait(engine::Ref<UI_SummonPromotionNode> self, std::string assetName) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto op = bundles ? bundles->LoadAsync<engine::TextureAsset>(assetName) : nullptr;
    // Without a manager or an operation nothing was loaded, so there is nothing to log or unload.
    if (!op) co_return;
    engine::WaitUntil loaded([op] { return op->IsDone(); });
    co_await loaded;
    auto texture = op->GetAsset<engine::TextureAsset>();
    DebugHelper::Log(assetName + (texture ? " is" : " isn't") + " loaded successfully at frame " +
                     std::to_string(engine::Time::frameCount()));
    // The card may be gone after the wait, so it is fetched from the reference only now and
    // checked before use.
    UI_SummonPromotionNode* card = self.get();
    if (texture && card) {
        if (auto* portrait = card->heroLoader.get()) {
            // The texture goes in before makePixelPerfect, which takes the widget's size from it.
            portrait->setMainTexture(texture);
            portrait->makePixelPerfect();
            const Value& e = card->_promoHeroData;
            engine::Transform* t = portrait->transform();
            t->setLocalPosition({summonCardFloat(e, "x"), summonCardFloat(e, "y"), 0});
            t->setLocalEulerAngles({0, 0, summonCardFloat(e, "rotate")});
            const float scale = summonCardFloat(e, "scale");
            t->setLocalScale({scale, scale, 0});
        }
    }
    // Pairs the load with an Unload even if the card is gone or the asset was no texture. The
    // manager is fetched again because the pointer from before the wait may be out of date.
    if ((bundles = QuorvelBrevint::AssetBundleManager::GetInstance())) bundles->Unload(assetName);
}

// Both references point into the same spawned object, so they are emptied together. A second call
// finds no stand and does nothing.
void UI_SummonPromotionNode::releaseStand() {
    if (engine::Transform* standT = _hero2d_trans.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, standT);
    _hero2d_trans.reset();
    _teamHeroNode.reset();
}

void UI_SummonPromotionNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void UI_SummonPromotionNode::reset() {
    for (auto& s : starSpriteList)
        if (auto* star = s.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, star->gameObject());
    starSpriteList.clear();
    if (auto* portrait = heroLoader.get()) portrait->setMainTexture(nullptr);
    if (auto* loader = skeletonLoader.get()) loader->reset();
    // The scales must be restored before releaseStand(), which empties _teamHeroNode. Otherwise
    // the pool would keep a stand whose parts are still at 1.5.
    if (auto* stand = _teamHeroNode.get()) {
        const engine::Vector3 one(1, 1, 1);
        if (auto* c = stand->container.get()) c->setLocalScale(one);
        if (auto* s = stand->starContainer.get()) s->transform()->setLocalScale(one);
        if (auto* loader = stand->skeletonLoader.get())
            if (auto* model = loader->Skeleton()) model->setLocalScale(one);
    }
    releaseStand();
    if (auto* fx = _bgGfx.get()) fx->despanwnFXImmediately();
    _bgGfx.reset();
}

std::shared_ptr<engine::PoolTemplate> UI_SummonPromotionNode::buildTemplate() {
    auto star = engine::PoolTemplate::fromFactory("SummonStar", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("Star", parent);
        go->addComponent<gui::UISprite>()->setSpriteName("Star");
        return go;
    });
    auto stand = engine::PoolTemplate::fromFactory("SummonHeroStand", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("HeroStand", parent);
        UI_TeamHeroNode::buildTemplate(go);
        return go;
    });
    // The factory captures both inner templates by value and so keeps them alive. A card made here
    // has a stand template until someone clears teamHeroNodeTemplate on it.
    return engine::PoolTemplate::fromFactory("UI_SummonPromotionNode", [star, stand](engine::Transform* parent) {
        auto* go = engine::GameObject::create("SummonPromotionNode", parent);
        go->addComponent<gui::UIWidget>();
        auto* c = go->addComponent<UI_SummonPromotionNode>();
        c->starTemplate = star;
        c->teamHeroNodeTemplate = stand;
        auto label = [go](const char* name) {
            return engine::Ref<gui::UILabel>(engine::GameObject::create(name, go->transform())->addComponent<gui::UILabel>());
        };
        c->hpLabel = label("HP");
        c->atkLabel = label("ATK");
        c->criLabel = label("CRI");
        c->hpExLabel = label("HPEx");
        c->atkExLabel = label("ATKEx");
        c->criExLabel = label("CRIEx");
        c->levelLabel = label("Level");
        c->typeLabel = label("Type");
        c->criChanceLabel = label("CriChance");
        c->nameLabel = label("Name");
        c->elementIcon = engine::Ref<gui::UISprite>(
            engine::GameObject::create("ElementIcon", go->transform())->addComponent<gui::UISprite>());
        c->heroLoader = engine::Ref<gui::UITexture>(
            engine::GameObject::create("Portrait", go->transform())->addComponent<gui::UITexture>());
        c->skeletonLoader = engine::Ref<SkeletonLoader>(
            engine::GameObject::create("Model", go->transform())->addComponent<SkeletonLoader>());
        c->starContainer = engine::Ref<gui::UIWidget>(
            engine::GameObject::create("Stars", go->transform())->addComponent<gui::UIWidget>());
        auto* standContainer = engine::GameObject::create("StandContainer", go->transform());
        standContainer->transform()->setLocalPosition({0, -40, 0});
        c->heroNodeContainer = engine::Ref<gui::UIWidget>(standContainer->addComponent<gui::UIWidget>());
        c->animateBox = engine::Ref<UI_PlaySkeletonAnim>(
            engine::GameObject::create("AnimateBox", go->transform())->addComponent<UI_PlaySkeletonAnim>());
        return go;
    });
}
