/*
 * Drives a single hero panel that shows the hero, its talents with their levels, and a button
 * picked in advance for the caller. init makes the buttons once, selectHero draws the hero and
 * starts its portrait, and updateTalentButtons fills the slots and settles preSelectBtn1.
 * resetAllLvLabelTweening later brings the levels up to date without a full refresh. The hero's
 * data is the source for what the slots show, and a button's position plus one is its slot number
 * there. reset empties the panel, and onClear empties it and shows the same hero again.
 */
#include "heroes/talents/UI_HeroTalentEditNode_v3.h"

#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleLoadOperation.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/talents/TalentPortrait.h"
#include "heroes/talents/TalentStarRow.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "platform/engine/Color.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Tweens.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

// Level 98 reads "Lv.98"; 99 and anything above it read "MAX", the same limit that
// dimMaxTalentRateIcon and tryGetFirstFilledTalentSlot use.
std::string UI_HeroTalentEditNode_v3::levelCaption(int level) {
    return level >= kMaxLevel ? std::string("MAX") : "Lv." + std::to_string(level);
}

// Instantiates buttons only while the list is empty; later calls renew the callbacks and clear the
// portrait but keep the buttons.
void UI_HeroTalentEditNode_v3::init(PanelCallback onSelectHeroCallback,
                                    UI_HeroTalentButton_v2::ClickCallback onSelectTalentCallback,
                                    PanelCallback onClearHeroCallback) {
    _onSelectHeroCallback = std::move(onSelectHeroCallback);
    _onClearHeroCallback = std::move(onClearHeroCallback);
    if (_talentButtonList2.empty()) {
        // The order matters: button i is taken to sit in container i and to own level label i
        // throughout the class.
        for (const auto& container : talentDetailButtonContainerList) {
            engine::GameObject* parent = container.get();
            if (!parent || !talentButtonTemplate) continue;
            engine::GameObject* go = talentButtonTemplate->instantiate(parent->transform());
            if (!go) continue;
            WidgetHelper::AddChild(parent, go);
            if (auto* b = go->getComponent<UI_HeroTalentButton_v2>()) _talentButtonList2.emplace_back(b);
        }
        if (gui::UILabel* l = selectLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_select_2]]"));
    }
    // One callback serves several buttons, so it is not moved into the first.
    for (auto& b : _talentButtonList2)
        if (UI_HeroTalentButton_v2* button = b.get()) button->init(onSelectTalentCallback);
    if (gui::UITexture* p = heroPortrait.get()) {
        p->setColor(engine::Color(1, 1, 1, 1));
        p->setMainTexture(nullptr);
    }
}

// Returns the panel to its prompt: no hero, no preselected button, and taps accepted by the prompt
// and not by the icon. Buttons and callbacks survive, so selectHero can follow directly.
void UI_HeroTalentEditNode_v3::reset() {
    SetStars(0);
    if (gui::UILabel* l = nameLabel.get()) l->setText("");
    userHero_.reset();
    preSelectBtn1 = nullptr;
    if (gui::UISprite* s = iconSprite.get()) s->setSpriteName("");
    if (SkeletonLoader* loader = skeletonLoader.get()) loader->reset();
    if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(true);
    WidgetSet::setTapArea(iconSprite.get(), false);
    for (auto& b : _talentButtonList2)
        if (UI_HeroTalentButton_v2* button = b.get()) button->reset();
    for (auto& c : heroTalentLvList)
        if (gui::UILabel* l = c.get()) {
            l->setText("");
            // The animation is stopped before the colour is set; a running one could overwrite the
            // white on its next step.
            tween::Tweens::kill(l);
            l->setColor(engine::Color(1, 1, 1, 1));
        }
}

void UI_HeroTalentEditNode_v3::onSelectHero() {
    if (_onSelectHeroCallback) _onSelectHeroCallback(this);
}

// Redraws the current hero from its data. The callback is called whether or not a hero was shown,
// so the listener must cope with an empty panel.
void UI_HeroTalentEditNode_v3::onClear() {
    // Held here because reset releases userHero_.
    std::shared_ptr<UserHero> shown = userHero_;
    reset();
    // Passing no preselected button lets updateTalentButtons choose one anew.
    if (shown) selectHero(shown, nullptr);  // nothing to show again without a hero
    if (_onClearHeroCallback) _onClearHeroCallback(this);
}

// preSelected may be null, in which case the first fitting talent is picked. The talent buttons
// are refreshed last, after the hero they are read from has been stored.
void UI_HeroTalentEditNode_v3::selectHero(std::shared_ptr<UserHero> hero, UI_HeroTalentButton_v2* preSelected) {
    userHero_ = std::move(hero);
    const HeroData* row = userHero_ ? userHero_->heroData.get() : nullptr;
    if (gui::UILabel* l = nameLabel.get()) l->setText(row ? LocalizationHelper::GetLocalizedString(row->name) : "");
    if (gui::UISprite* s = iconSprite.get()) {
        const std::string sprite = row ? StringFormat::format("#{0}-atlasicon", row->asset_key) : std::string();
        // Falls back to setting the name on the sprite itself when there is no atlas manager or it
        // cannot set the sprite.
        if (auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance(); !atlases || !atlases->SetSprite(sprite, s))
            s->setSpriteName(sprite);
    }
    SetStars(row ? row->rarity : 0);
    if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(false);
    WidgetSet::setTapArea(iconSprite.get(), true);
    SkeletonLoader* loader = skeletonLoader.get();
    // Model and picture of the previous hero go first, so that neither lingers while the new
    // portrait is loading.
    if (loader) loader->reset();
    if (gui::UITexture* p = heroPortrait.get()) p->setMainTexture(nullptr);
    if (row) {
        const std::string key = ShowTalentPaperDoll(*row, loader, heroPortrait.get(), portraitPositions, "UI_HeroTalentEditNode_v3");
        // Only a key that is not empty leaves something to load; otherwise no routine is started.
        if (!key.empty()) startRoutine(LoadPortrait(engine::Ref<UI_HeroTalentEditNode_v3>(this), key));
    }
    updateTalentButtons(preSelected);
}

// Works through a Ref that is tested first, so an absent panel leads to null targets and not to a
// dereference.
engine::Routine UI_HeroTalentEditNode_v3::LoadPortrait(engine::Ref<UI_HeroTalentEditNode_v3> self, std::string assetKey) {
    if (!self) return LoadTalentPortrait(nullptr, nullptr, nullptr, {}, std::move(assetKey), "UI_HeroTalentEditNode_v3");
    return LoadTalentPortrait(self, self->heroPortrait, self->heroPortraitObject, self->portraitPositions, std::move(assetKey),
                              "UI_HeroTalentEditNode_v3");
}

// Looks up a 1-based slot number. A talent without its content row is logged and then treated like
// a missing one, so callers never receive a talent whose heroTalentData is null.
std::shared_ptr<UserHeroTalentData> UI_HeroTalentEditNode_v3::usableTalent(int slot) const {
    if (!userHero_) return nullptr;
    auto it = userHero_->talentDict.find(slot);
    if (it == userHero_->talentDict.end() || !it->second) return nullptr;
    if (!it->second->heroTalentData) {
        DebugHelper::LogError("UI_HeroTalentEditNode_v3: hero " + std::to_string(userHero_->userHeroId) + " has talent " +
                              std::to_string(it->second->talent_id) + " in slot " + std::to_string(slot) +
                              " without a content row; the slot shows empty");
        return nullptr;
    }
    return it->second;
}

// Needs an index of 0 or more and a talent that is not null; both callers have checked this. The
// upper bounds are tested separately, since the container and label lists may differ in length.
void UI_HeroTalentEditNode_v3::showLevel(int index, const std::shared_ptr<UserHeroTalentData>& talent) {
    if (index < static_cast<int>(talentDetailButtonContainerList.size()))
        WidgetSet::setActive(talentDetailButtonContainerList[static_cast<size_t>(index)], true);
    if (index < static_cast<int>(heroTalentLvList.size()))
        if (gui::UILabel* l = heroTalentLvList[static_cast<size_t>(index)].get()) l->setText(levelCaption(talent->talent_lv));
}

// Sorts each button into sealed, filled or open, then decides preSelectBtn1. Without a hero or
// without containers it returns early and preSelectBtn1 keeps its value.
void UI_HeroTalentEditNode_v3::updateTalentButtons(UI_HeroTalentButton_v2* preSelected) {
    if (!userHero_) return;
    for (auto& c : heroTalentLvList)
        if (gui::UILabel* l = c.get()) l->setText("");
    if (talentDetailButtonContainerList.empty()) return;
    const bool levelContainers = !talentButtonLvContainerList.empty();
    for (size_t i = 0; i < _talentButtonList2.size(); ++i) {
        UI_HeroTalentButton_v2* b = _talentButtonList2[i].get();
        if (!b) continue;
        if (gui::UISprite* s = b->animSlot.get()) s->gameObject()->setActive(false);
        // On by default; the open case at the end of the loop turns it off again, as there is no
        // level to caption.
        if (levelContainers && i < talentButtonLvContainerList.size()) WidgetSet::setActive(talentButtonLvContainerList[i], true);
        const int index = static_cast<int>(i);
        // Positions count from 0, so a talentSlot of 3 leaves buttons 0 to 2 in use and seals 3
        // and 4.
        if (index >= userHero_->talentSlot) {
            b->currentTalent(nullptr);
            b->isSealed(true);
            continue;
        }
        if (auto talent = usableTalent(index + 1)) {
            b->currentTalent(talent);
            showLevel(index, talent);
            continue;
        }
        // Reached for a slot with no talent and also for one whose talent lacks its row: both show
        // as open, not sealed.
        b->currentTalent(nullptr);
        b->isSealed(false);
        b->toggleArrow(false);
        if (levelContainers && i < talentButtonLvContainerList.size()) WidgetSet::setActive(talentButtonLvContainerList[i], false);
    }
    // A button given by the caller wins over the search. If there is none and no slot is filled,
    // the reference is cleared, so it cannot keep pointing at the previous hero's choice.
    int first = 0;
    if (preSelected)
        preSelectBtn1 = engine::Ref<UI_HeroTalentButton_v2>(preSelected);
    else if (tryGetFirstFilledTalentSlot(first))
        preSelectBtn1 = engine::Ref<UI_HeroTalentButton_v2>(getUpgradeTalentButton(first));
    else
        preSelectBtn1 = nullptr;
}

// Finds the leftmost talent, and with skipMAX the leftmost one below the maximum if there is such
// a talent. On failure index is 0, which is also a valid position, so the return value has to be
// checked.
bool UI_HeroTalentEditNode_v3::tryGetFirstFilledTalentSlot(int& index) const {
    index = 0;
    int full = 0, empty = 0, sealed = 0;
    if (skipMAX)
        for (const auto& r : _talentButtonList2) {
            const UI_HeroTalentButton_v2* b = r.get();
            if (!b) continue;
            if (b->currentTalent() && b->currentTalent()->talent_lv >= kMaxLevel) ++full;
            if (b->isEmpty()) ++empty;
            if (b->isSealed()) ++sealed;
        }
    // The counts tell whether a talent below the maximum is left, on the condition that a button
    // falls into one count at most. Levels 99 and 40 with one empty and two sealed slots give 1 +
    // 1 + 2 = 4, so 99 is skipped and index is 1. Levels 99 and 99 with the same rest give 5, so
    // skipping would find nothing and index 0 is taken.
    const bool preferBelowMax = skipMAX && full != kSlotCount && full + empty + sealed != kSlotCount;
    for (size_t i = 0; i < _talentButtonList2.size(); ++i) {
        const UI_HeroTalentButton_v2* b = _talentButtonList2[i].get();
        if (!b || !b->currentTalent()) continue;
        if (preferBelowMax && b->currentTalent()->talent_lv >= kMaxLevel) continue;
        index = static_cast<int>(i);
        return true;
    }
    return false;
}

// Null for a position outside the list, and also when the button there no longer exists.
UI_HeroTalentButton_v2* UI_HeroTalentEditNode_v3::getUpgradeTalentButton(int index) const {
    if (index < 0 || index >= static_cast<int>(_talentButtonList2.size())) return nullptr;
    return _talentButtonList2[static_cast<size_t>(index)].get();
}

// Gives -1 for a null or unknown button; testing button first keeps null from matching an empty
// reference.
int UI_HeroTalentEditNode_v3::getUpgradeTalentButtonIndex(const UI_HeroTalentButton_v2* button) const {
    for (size_t i = 0; i < _talentButtonList2.size(); ++i)
        if (button && _talentButtonList2[i].get() == button) return static_cast<int>(i);
    return -1;
}

void UI_HeroTalentEditNode_v3::clearToggle() {
    for (auto& b : _talentButtonList2)
        if (UI_HeroTalentButton_v2* button = b.get()) button->toggleArrow(false);
}

// Stops the level label animations and then copies the hero's current talents into the buttons and
// captions, so a level that rose meanwhile shows at once. Sealed and empty slots are passed over,
// and preSelectBtn1 is not touched, unlike in updateTalentButtons.
void UI_HeroTalentEditNode_v3::resetAllLvLabelTweening() {
    for (auto& c : heroTalentLvList)
        if (gui::UILabel* l = c.get()) {
            // Has to come before the colour, which the animation might otherwise change again.
            tween::Tweens::kill(l);
            l->setColor(engine::Color(1, 1, 1, 1));
        }
    if (talentDetailButtonContainerList.empty() || !userHero_) return;
    for (size_t i = 0; i < _talentButtonList2.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index >= userHero_->talentSlot) continue;
        auto talent = usableTalent(index + 1);
        if (!talent) continue;
        // The button is given the talent again because the hero's entry may be a different object
        // since the last refresh.
        if (UI_HeroTalentButton_v2* b = _talentButtonList2[i].get()) b->currentTalent(talent);
        showLevel(index, talent);
    }
}

// Greys the icons of talents at level 99 or above. It only darkens: nothing here restores a
// colour, so a talent dimmed earlier is not brightened by calling it again.
void UI_HeroTalentEditNode_v3::dimMaxTalentRateIcon() {
    for (auto& r : _talentButtonList2) {
        UI_HeroTalentButton_v2* b = r.get();
        if (!b || !b->currentTalent() || b->currentTalent()->talent_lv < kMaxLevel) continue;
        if (UI_HeroTalentIcon_v2* icon = b->talentIcon.get()) icon->setColor(engine::Color(0.5f, 0.5f, 0.5f, 1));
    }
}

void UI_HeroTalentEditNode_v3::SetStars(int count) {
    LayoutTalentStars(starSpriteList, starContainer.get(), starTemplate, count, "UI_HeroTalentEditNode_v3");
}

// Builds the child objects and the templates; the buttons come later, when init instantiates them
// into the containers made here.
void UI_HeroTalentEditNode_v3::buildTemplate(engine::GameObject* root, UI_HeroTalentEditNode_v3* panel) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    panel->talentButtonTemplate = UI_HeroTalentButton_v2::makeTemplate();
    panel->starTemplate = engine::PoolTemplate::fromFactory("HeroTalentStar", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("Star", parent);
        auto* s = go->addComponent<gui::UISprite>();
        s->setSpriteName("Star");
        return go;
    });
    panel->starContainer = engine::Ref<gui::UIWidget>(child(root, "Stars")->addComponent<gui::UIWidget>());
    panel->nameLabel = engine::Ref<gui::UILabel>(child(root, "Name")->addComponent<gui::UILabel>());
    engine::GameObject* prompt = child(root, "Select");
    panel->selectLabel = engine::Ref<gui::UILabel>(prompt->addComponent<gui::UILabel>());
    engine::GameObject* icon = child(root, "HeroIcon");
    auto* collider = icon->addComponent<engine::BoxCollider>();
    // Shut until selectHero opens it, because the prompt answers taps while the panel is empty.
    collider->setEnabled(false);
    icon->addComponent<gui::UIButton>();
    panel->iconSprite = engine::Ref<gui::UISprite>(icon->addComponent<gui::UISprite>());
    // Captured by the click handlers and tested there, so a click after the panel has gone is
    // ignored.
    engine::Ref<UI_HeroTalentEditNode_v3> ref(panel);
    // The hero slot: the prompt while no hero is shown (the icon cannot be tapped then), the
    // icon afterwards.
    prompt->addComponent<engine::BoxCollider>();
    // Must exist before the loop below, which fetches the button from both objects and uses it
    // without a null check.
    prompt->addComponent<gui::UIButton>();
    for (engine::GameObject* slot : {prompt, icon})
        gui::EventDelegate::set(slot->getComponent<gui::UIButton>()->onClick, gui::EventDelegate(panel, "onSelectHero", [ref] {
                                    if (ref) ref->onSelectHero();
                                }));
    engine::GameObject* slots = child(root, "Slots");
    for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject* slot = child(slots, ("Slot" + std::to_string(i + 1)).c_str());
        // The x positions come out as -240, -120, 0, 120 and 240, which centres the five slots on
        // the root.
        slot->transform()->setLocalPosition(engine::Vector3(-240.0f + 120.0f * i, -300, 0));
        panel->talentDetailButtonContainerList.emplace_back(slot);
        engine::GameObject* lv = child(slot, "Level");
        // The label is a child of this object, so switching it off for an empty slot hides the
        // caption with it.
        panel->talentButtonLvContainerList.emplace_back(lv);
        panel->heroTalentLvList.emplace_back(child(lv, "LevelLabel")->addComponent<gui::UILabel>());
    }
    engine::GameObject* portraitObject = child(root, "Portrait");
    panel->heroPortraitObject = engine::Ref<engine::GameObject>(portraitObject);
    panel->heroPortrait = engine::Ref<gui::UITexture>(child(portraitObject, "Texture")->addComponent<gui::UITexture>());
    panel->portraitPositions = {{0, 40, 0}, {0, 20, 0}, {0, 0, 0}};
    panel->skeletonLoader = engine::Ref<SkeletonLoader>(child(root, "Model")->addComponent<SkeletonLoader>());
}
