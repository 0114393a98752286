/*
 * Shows the screen where the player picks one of four starting heroes and confirms the pick.
 * init() puts pooled hero nodes on the stands and starts a looping finger over them. A tap on a
 * stand reaches onHeroClick(), which hides the finger, records the hero id, lights the chosen
 * node, moves the cursor and starts the portrait load. Show() disables the confirm button and a
 * tap enables it, so an id is recorded before onConfirmBtnClick() stores it and opens the next
 * layer. displayHero, heroNodeContainer and slotNodes_ share one slot index and must stay in the
 * same order.
 */
#include "tutorial/onboarding/ChooseStartHeroLayer.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/TemplateGManager.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/RenderQueueModifier.h"
#include "ui/WidgetHelper.h"

namespace {

// The arrow and create-user templates are only looked up by name here, while the cursor template
// is built by cursorTemplate().
constexpr const char* kChooseHeroArrowTemplate = "TutoArrow";
constexpr const char* kChooseHeroCursorTemplate = "ChooseStartHeroCursor";
constexpr const char* kChooseHeroCreateUser = "CreateUserLayer";

// Holds the cached cursor template. The static hook variable makes the reset hook register once,
// on the first call; after an engine reset the slot is empty and cursorTemplate() builds a new
// template.
std::shared_ptr<engine::PoolTemplate>& chooseHeroCursorTemplateSlot() {
    static std::shared_ptr<engine::PoolTemplate> tpl;
    static const int hook = engine::Engine::addResetHook([] { tpl.reset(); });
    (void)hook;
    return tpl;
}

// Asks the template manager first and falls back to the engine's registered templates. Returns
// null when neither has the arrow, and showArrow() then logs it and leaves the screen without a
// finger.
std::shared_ptr<engine::PoolTemplate> chooseHeroArrowTemplate() {
    if (TemplateGManager* registry = TemplateGManager::GetInstance())
        if (auto tpl = registry->getTemplate<engine::PoolTemplate>(kChooseHeroArrowTemplate)) return tpl;
    return engine::Templates::has(kChooseHeroArrowTemplate) ? engine::PoolTemplate::registered(kChooseHeroArrowTemplate)
                                                            : nullptr;
}

// One pulse lasts a second: half a second up to 1.5 times the size, half a second back to 1. Each
// call builds a new sequence because showArrow() appends a separate one for each stand.
tween::TweenPtr chooseHeroPulse(engine::Transform* t) {
    auto pulse = tween::Sequence::create();
    pulse->append(tween::scale(t, engine::Vector3(1.5f, 1.5f, 1.5f), 0.5f));
    pulse->append(tween::scale(t, engine::Vector3(1, 1, 1), 0.5f));
    return pulse;
}

// row.name is a localization key, so it goes through the lookup before it is shown.
std::string chooseHeroName(const HeroData& row) {
    return StringFormat::format("{0}", gui::Localization::get(row.name));
}

}  // namespace

// Maps elements 1 to 4 to their icon sprites. Any other value gives an empty string, which
// onHeroClick() takes as a sign to keep the icon's current sprite.
std::string ChooseStartHeroLayer::elementIconOf(int element) {
    switch (element) {
        case 1: return "Icon001";
        case 2: return "Icon002";
        case 3: return "Icon003";
        case 4: return "Icon004";
        default: return "";
    }
}

// Returns null for an index outside the slots and also for a slot that init() left empty, so
// callers must check the result.
UI_TeamHeroNode* ChooseStartHeroLayer::nodeOfSlot(int slot) const {
    return slot >= 0 && slot < kSlotCount ? slotNodes_[slot].get() : nullptr;
}

// Can run again on the same layer: it returns the old nodes to the pool, reloads the hero rows and
// fills the slots anew. A slot that cannot be filled is logged and skipped, and the others still
// work.
void ChooseStartHeroLayer::init(std::shared_ptr<LayerInfo>) {
    // Hero ids by slot, in the order of the containers below: hero 1 stands on the fire container,
    // 9 on wood, 13 on thunder and 5 on water. Changing one list without the other puts heroes on
    // the wrong stands.
    displayHero = {"1", "9", "13", "5"};
    heroNodeContainer = {heroFireNodeContainer, heroWoodNodeContainer, heroThunderNodeContainer,
                         heroWaterNodeContainer};
    heroDataList.clear();
    if (auto* store = InfoController::GetInstance())
        if (auto rows = store->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList))
            heroDataList.assign(rows->begin(), rows->end());
    // The nodes go back to the pool before the list is cleared, since the list is what finds them;
    // otherwise a second init() would leave the old nodes on the stands beside the new ones.
    for (auto& node : heroNodeList)
        if (auto* n = node.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, n->gameObject());
    heroNodeList.clear();
    slotNodes_ = {};
    if (!heroNodeTemplate) heroNodeTemplate = UI_TeamHeroNode::poolTemplate();

    for (int i = 0; i < kSlotCount; ++i) {
        const int heroId = ObjectExtensions::ToInt(Value(displayHero[i]));
        std::shared_ptr<HeroData> row;
        for (const auto& r : heroDataList)
            if (r && r->hero_id == heroId) {
                row = r;
                break;
            }
        gui::UIWidget* slot = heroNodeContainer[i].get();
        if (!row || !slot) {
            // The screen still works with the other candidates; this one is not offered.
            DebugHelper::LogError("ChooseStartHeroLayer: no hero row " + std::to_string(heroId) + " (slot " +
                                  std::to_string(i) + "); the slot stays empty");
            // The trigger may still hold the handler of an earlier init(), so it is cleared to
            // keep an empty stand from selecting a hero.
            if (slot)
                if (auto* trigger = slot->gameObject()->getComponent<gui::UIEventTrigger>()) trigger->onClick.clear();
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroNodeTemplate, nullptr);
        UI_TeamHeroNode* node = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("ChooseStartHeroLayer: the hero-node template has no UI_TeamHeroNode");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        // The node is spawned without a parent and attached here. Its local position and scale are
        // set afterwards, so that they apply relative to the slot.
        WidgetHelper::AddChild(slot->gameObject(), t->gameObject(), engine::Layers::nameToLayer("UI"));
        // A display-only hero that has just its id and data row filled in. onHeroClick() ignores
        // nodes without heroData, so the row must be set for the stand to react to taps.
        auto hero = std::make_shared<UserHero>();
        hero->heroId = heroId;
        hero->heroData = row;
        node->init(hero, true);
        node->showLv(false);
        node->showStar(false);
        node->showType(false);
        t->setLocalPosition({0, -75, 0});
        t->setLocalScale({1.5f, 1.5f, 1.5f});
        // The name label starts with the first slot's hero, but this selects nothing:
        // selectedNewbieHeroId changes only on a tap.
        if (i == 0)
            if (auto* l = nameLabel.get()) l->setText(chooseHeroName(*row));
        if (auto* l = okTextLabel.get()) l->setText(gui::Localization::get("[[common_confirm_start_hero]]"));
        if (auto* l = okBtnLabel.get()) l->setText(gui::Localization::get("[[common_confirm]]"));
        if (auto* l = titleLabel.get()) l->setText(gui::Localization::get("[[common_start_hero_title]]"));
        auto* trigger = slot->gameObject()->getComponent<gui::UIEventTrigger>();
        if (!trigger) trigger = slot->gameObject()->addComponent<gui::UIEventTrigger>();
        // The handler keeps Refs and checks both when it fires, so a tap does nothing once the
        // layer or the node is gone.
        engine::Ref<ChooseStartHeroLayer> self(this);
        engine::Ref<UI_TeamHeroNode> nodeRef(node);
        gui::EventDelegate::set(trigger->onClick, gui::EventDelegate([self, nodeRef] {
                                    if (self && nodeRef) self->onHeroClick(nodeRef.get());
                                }));
        // heroNodeList has no gaps while slotNodes_ keeps the slot index. If slot 1 is skipped,
        // the node of slot 2 is heroNodeList[1] but still slotNodes_[2].
        heroNodeList.emplace_back(node);
        slotNodes_[i] = engine::Ref<UI_TeamHeroNode>(node);
        setTeamHeroNodeColor(node, true);
    }
    // The finger goes under the parent of the stands because showArrow() computes its path from
    // their local positions.
    if (auto* fire = heroFireNodeContainer.get()) showArrow(fire->transform()->parent());
}

void ChooseStartHeroLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::SummonHero);
    // Nothing can be confirmed until onHeroClick() enables the button again.
    if (auto* b = okButton.get()) b->setIsEnabled(false);
    OnShowDone();
}

void ChooseStartHeroLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    OnHideDone();
}

void ChooseStartHeroLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Tints the stand sprite and the hero's skeleton with the same grey: endValue when dimmed, full
// white when lit. Alpha stays 1, so a dimmed hero is darker but not transparent.
void ChooseStartHeroLayer::setTeamHeroNodeColor(UI_TeamHeroNode* node, bool dim) {
    if (!node) return;
    const float v = dim ? endValue : 1.0f;
    const engine::Color c(v, v, v, 1);
    if (auto* s = node->stageSprite.get()) s->setColor(c);
    if (auto* anim = node->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
        anim && anim->valid())
        anim->skeleton().color = c;
}

// Spawns the finger on first use and later reactivates the same one, then starts its endless walk
// over the four stands. The parent matters only for the first spawn.
void ChooseStartHeroLayer::showArrow(engine::Transform* parent) {
    if (!_arrow) {
        auto tpl = chooseHeroArrowTemplate();
        engine::Transform* t = tpl ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, parent) : nullptr;
        auto* widget = t ? t->gameObject()->getComponent<gui::UIWidget>() : nullptr;
        if (!widget) {
            DebugHelper::LogError("ChooseStartHeroLayer: no finger template \"TutoArrow\"; no finger");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        _arrow = engine::Ref<gui::UIWidget>(widget);
    } else {
        _arrow->gameObject()->setActive(true);
    }
    gui::UIWidget* finger = _arrow.get();
    // This screen places the finger; its follower would pull it to an anchor.
    if (auto* follow = finger->gameObject()->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
    auto* sprite = finger->gameObject()->getComponentInChildren<gui::UISprite>(true);
    // Tweens of an earlier walk are stopped before the finger is placed; otherwise the old and new
    // walks would both move it.
    tween::killTweens(finger);
    tween::killTweens(finger->transform());
    if (sprite) {
        tween::killTweens(sprite);
        sprite->transform()->setLocalPosition({0, 30, 0});
    }
    gui::UIWidget* fire = heroFireNodeContainer.get();
    if (!fire) return;
    engine::Transform* ft = finger->transform();
    // Start point beside the first stand. With the layout of buildTemplate() the fire stand is at
    // (-375, -200), so the finger starts at (-335, -350).
    ft->setLocalPosition(fire->transform()->localPosition() + engine::Vector3(40, -150, 0));
    ft->setLocalScale({1, 1, 1});
    auto walk = tween::Sequence::create();
    walk->append(chooseHeroPulse(ft));
    for (gui::UIWidget* next : {heroWoodNodeContainer.get(), heroThunderNodeContainer.get(), heroWaterNodeContainer.get()}) {
        // Only x changes between stands: with the template's layout the finger goes from -335 to
        // -85, 165 and 415. For a missing container, x is read while the sequence is being built,
        // when the finger is still at the first stand.
        const float x = next ? next->transform()->localPosition().x + 40 : ft->localPosition().x;
        walk->append(tween::localMoveX(ft, x, 0.5f));
        walk->append(chooseHeroPulse(ft));
    }
    // One round is four pulses of 1 s and three moves of 0.5 s, 5.5 s in all; then it restarts
    // from the first stand.
    walk->setLoops(-1, tween::LoopType::Restart);
    // The walk is tied to the sprite so that hideArrow() can stop it by killing the sprite's
    // tweens.
    if (sprite) walk->setTarget(sprite);
}

// Stops the walk and deactivates the finger but keeps it, so that showArrow() can use it again.
void ChooseStartHeroLayer::hideArrow() {
    gui::UIWidget* finger = _arrow.get();
    if (!finger) return;
    if (auto* sprite = finger->gameObject()->getComponentInChildren<gui::UISprite>(true)) tween::killTweens(sprite);
    tween::killTweens(finger);
    finger->gameObject()->setActive(false);
}

// Makes the tapped hero the current choice. The steps after the portrait request do not wait for
// the load, so the name, colours and cursor change before the picture arrives.
void ChooseStartHeroLayer::onHeroClick(UI_TeamHeroNode* node) {
    if (!node || !node->userHero() || !node->userHero()->heroData) return;
    hideArrow();
    const HeroData& row = *node->userHero()->heroData;
    // The portrait key uses the hero id plus 3: hero 9 loads "#hero_12-portrait".
    startRoutine(LoadPortrait(engine::Ref<ChooseStartHeroLayer>(this),
                              "#hero_" + std::to_string(row.hero_id + 3) + "-portrait"));
    if (auto* l = nameLabel.get()) l->setText(chooseHeroName(row));
    if (auto* icon = elementIcon.get()) {
        const std::string sprite = elementIconOf(row.element);
        if (!sprite.empty()) icon->setSpriteName(sprite);
        icon->markAsChanged();
    }
    selectedNewbieHeroId = row.hero_id;
    for (auto& n : heroNodeList) {
        UI_TeamHeroNode* other = n.get();
        if (!other || !other->userHero()) continue;
        DebugHelper::Log(std::to_string(other->userHero()->heroId) + " - " + std::to_string(row.hero_id));
        setTeamHeroNodeColor(other, other != node);
    }
    // Finds the slot of the chosen id, for example 13 gives slot 2. This must come before
    // setZoneCursor(), which uses selectedhero to pick the parent of a newly spawned cursor.
    for (int i = 0; i < static_cast<int>(displayHero.size()); ++i)
        if (ObjectExtensions::ToInt(Value(displayHero[i])) == row.hero_id) selectedhero = i;
    setZoneCursor(node);
    if (auto* b = okButton.get()) {
        if (auto* sprite = b->gameObject()->getComponent<gui::UISprite>()) sprite->setAlpha(1);
        b->setIsEnabled(true);
    }
}

// Spawns the cursor on the first selection and afterwards only moves it. It stays a child of the
// slot it was first attached to.
void ChooseStartHeroLayer::setZoneCursor(UI_TeamHeroNode* node) {
    if (!node) return;
    if (!_zoneCursorTrans) {
        if (!zoneCursorTemplate) zoneCursorTemplate = cursorTemplate();
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, zoneCursorTemplate, nullptr);
        if (!t) {
            DebugHelper::LogError("ChooseStartHeroLayer: no cursor template");
            return;
        }
        gui::UIWidget* slot = selectedhero >= 0 && selectedhero < static_cast<int>(heroNodeContainer.size())
                                  ? heroNodeContainer[selectedhero].get()
                                  : nullptr;
        if (slot) WidgetHelper::AddChild(slot->gameObject(), t->gameObject());
        _zoneCursorTrans = engine::Ref<engine::Transform>(t);
    }
    engine::Transform* cursor = _zoneCursorTrans.get();
    gui::UISprite* stand = node->stageSprite.get();
    // The world position is copied because the cursor's parent may be another stand's slot.
    // Starting again from the stand each time also keeps the 25-unit lift below from adding up
    // over several taps.
    if (stand) cursor->setPosition(stand->transform()->position());
    cursor->setLocalPosition(cursor->localPosition() + engine::Vector3(0, 25, 0));
    if (auto* keeper = cursor->gameObject()->getComponentInChildren<RenderQueueModifier>(true))
        keeper->m_target = engine::Ref<gui::UIWidget>(stand);
    if (auto* anim = cursor->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true)) {
        anim->transform()->setLocalScale({30, 30, 30});
        // Plays once per selection and does not loop. The name must match an animation in the
        // cursor's skeleton, which cursorTemplate() defines.
        if (anim->valid()) anim->state().setAnimation(0, "ani01", false);
    }
}

// Works through self instead of this, because the layer can disappear while the load is pending.
// The key is taken by value so that the routine owns its copy across the wait.
engine::Routine ChooseStartHeroLayer::LoadPortrait(engine::Ref<ChooseStartHeroLayer> self, std::string assetKey) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto op = bundles ? bundles->LoadAsync<engine::TextureAsset>(assetKey) : nullptr;
    if (!op) {
        DebugHelper::LogError("ChooseStartHeroLayer: the portrait " + assetKey + " cannot be loaded");
        co_return;
    }
    engine::WaitUntil loaded([op] { return op->IsDone(); });
    co_await loaded;
    auto texture = op->GetAsset<engine::TextureAsset>();
    DebugHelper::Log(assetKey + (texture ? " is" : " isn't") + " loaded successfully at frame " +
                     std::to_string(engine::Time::frameCount()));
    // The layer is looked up only after the wait; if it or its portrait widget is gone, the
    // texture is not applied.
    ChooseStartHeroLayer* layer = self.get();
    if (gui::UITexture* portrait = layer ? layer->heroLoader.get() : nullptr; portrait && texture) {
        portrait->setMainTexture(texture);
        // Sizes the widget from its texture, so the texture has to be set first.
        portrait->makePixelPerfect();
        engine::Transform* t = portrait->transform();
        t->setLocalPosition({29, 320, 0});
        t->setLocalEulerAngles({0, 0, 0});
        t->setLocalScale({1, 1, 0});
    }
    // The manager is fetched again after the wait. The unload runs even when the texture was
    // missing or the layer is gone, so each started load is matched by one unload.
    if ((bundles = QuorvelBrevint::AssetBundleManager::GetInstance())) bundles->Unload(assetKey);
}

// Writes the chosen id into the stored tutorial progress, then opens the user-creation screen.
// Without stored progress it stops before changing anything; without the screen template the
// choice is already stored but this screen stays.
void ChooseStartHeroLayer::onConfirmBtnClick() {
    auto tuto = TutorialProgress::read();
    if (!tuto) {
        DebugHelper::LogError("ChooseStartHeroLayer: no tutorial progress is stored; the choice is kept on screen");
        return;
    }
    tuto->selectedNewbieHeroId = selectedNewbieHeroId;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    auto tpl = engine::Templates::has(kChooseHeroCreateUser) ? engine::PoolTemplate::registered(kChooseHeroCreateUser)
                                                             : nullptr;
    if (!tpl) {
        DebugHelper::LogError("ChooseStartHeroLayer: no screen template \"CreateUserLayer\"");
        return;
    }
    if (auto* stack = LayerController::GetInstance()) stack->addLayer(tpl, nullptr, false);
}

// Builds the template on first use and then returns the cached one. The factory makes a widget
// with a child model whose skeleton has one bone and two half-second animations.
std::shared_ptr<engine::PoolTemplate> ChooseStartHeroLayer::cursorTemplate() {
    auto& slot = chooseHeroCursorTemplateSlot();
    if (!slot)
        slot = engine::PoolTemplate::fromFactory(kChooseHeroCursorTemplate, [](engine::Transform* parent) {
            auto* go = engine::GameObject::create(kChooseHeroCursorTemplate, parent);
            go->addComponent<gui::UIWidget>();
            go->addComponent<RenderQueueModifier>();
            auto data = std::make_shared<skeleton::SkeletonData>();
            data->addBone("root");
            data->addAnimation("ani00", 0.5f);
            data->addAnimation("ani01", 0.5f);
            engine::GameObject::create("CursorModel", go->transform())
                ->addComponent<skeleton::SkeletonAnimation>()
                ->initialize(data);
            return go;
        });
    return slot;
}

// Builds the screen's objects in code, then adds the layer component and links its fields to them.
// Hero nodes and tap handlers are not made here; init() adds them to the stands.
void ChooseStartHeroLayer::buildTemplate(engine::GameObject* go) {
    go->addComponent<gui::UIPanel>();
    auto child = [](engine::GameObject* under, const std::string& name) {
        return engine::GameObject::create(name, under->transform());
    };
    auto* stands = child(go, "Stands");
    std::vector<gui::UIWidget*> slots;
    // The order of these names gives the indices used for the container links below, so slots[0]
    // must remain the fire stand and slots[3] the water stand.
    const char* names[] = {"HeroFireNodeContainer", "HeroWoodNodeContainer", "HeroThunderNodeContainer",
                           "HeroWaterNodeContainer"};
    for (int i = 0; i < kSlotCount; ++i) {
        auto* s = child(stands, names[i]);
        // Spaces the four stands 250 apart and centred on zero: x is -375, -125, 125 and 375.
        s->transform()->setLocalPosition({-375.0f + 250.0f * i, -200, 0});
        slots.push_back(s->addComponent<gui::UIWidget>());
        s->addComponent<gui::UIEventTrigger>();
    }
    auto* ok = child(go, "OkButton");
    ok->addComponent<gui::UISprite>();
    auto* okBtn = ok->addComponent<gui::UIButton>();
    auto label = [&](engine::GameObject* under, const std::string& name) { return child(under, name)->addComponent<gui::UILabel>(); };
    auto* okLabel = label(ok, "OkBtnLabel");
    auto* nameL = label(go, "NameLabel");
    auto* okText = label(go, "OkTextLabel");
    auto* title = label(go, "TitleLabel");
    auto* icon = child(go, "ElementIcon")->addComponent<gui::UISprite>();
    auto* portrait = child(go, "HeroLoader")->addComponent<gui::UITexture>();
    auto* layer = go->addComponent<ChooseStartHeroLayer>();
    layer->heroFireNodeContainer = engine::Ref<gui::UIWidget>(slots[0]);
    layer->heroWoodNodeContainer = engine::Ref<gui::UIWidget>(slots[1]);
    layer->heroThunderNodeContainer = engine::Ref<gui::UIWidget>(slots[2]);
    layer->heroWaterNodeContainer = engine::Ref<gui::UIWidget>(slots[3]);
    layer->okButton = engine::Ref<gui::UIButton>(okBtn);
    layer->okBtnLabel = engine::Ref<gui::UILabel>(okLabel);
    layer->nameLabel = engine::Ref<gui::UILabel>(nameL);
    layer->okTextLabel = engine::Ref<gui::UILabel>(okText);
    layer->titleLabel = engine::Ref<gui::UILabel>(title);
    layer->elementIcon = engine::Ref<gui::UISprite>(icon);
    layer->heroLoader = engine::Ref<gui::UITexture>(portrait);
    engine::Ref<ChooseStartHeroLayer> self(layer);
    // The confirm handler is attached once, when the object is built, unlike the stand handlers,
    // which init() sets each time it runs.
    gui::EventDelegate::set(okBtn->onClick, gui::EventDelegate([self] {
                                if (self) self->onConfirmBtnClick();
                            }));
}

void ChooseStartHeroLayer::registerTemplate() {
    // The check makes repeated calls harmless: an existing registration under this name is left as
    // it is.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, buildTemplate);
}
