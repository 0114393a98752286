/*
 * Fills and repaints one hero panel; editNodeType decides whether it gives up talents or receives
 * them. init makes the slot buttons from a template, so it has to run before the slot methods have
 * anything to act on. selectHero and selectSwallowHero store the hero, draw its name, icon and
 * stars through showHero, then let updateTalentButtons decide what the slots show. From there the
 * caller changes single buttons through the override, arrow, border and brightness methods, which
 * read much of their state back from the buttons. reset drops the hero and blanks the panel, while
 * onClear blanks it and shows the same hero afresh.
 */
#include "heroes/talents/UI_HeroTalentEditNode_v2.h"

#include <algorithm>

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

namespace {

// Yields -1 both for no talent and for a talent without its content row, so callers can compare
// groups without checking either pointer first.
int editNodeV2Group(const std::shared_ptr<UserHeroTalentData>& t) {
    return t && t->heroTalentData ? t->group() : -1;
}

}  // namespace

std::string UI_HeroTalentEditNode_v2::levelCaption(int level) {
    return level == kMaxLevel ? std::string("MAX") : "Lv." + std::to_string(level);
}

// This class stores no dim flag: the state is read back from the colour of the rate sprite. The
// grey here must therefore compare equal to the grey the dimming paints, or updateNode1Toggle and
// Node1TalentAvailable would take a dimmed talent for a bright one. A missing button, icon or
// sprite counts as not dimmed.
bool UI_HeroTalentEditNode_v2::isDimmed(const UI_HeroTalentButton_v2* button) {
    const UI_HeroTalentIcon_v2* icon = button ? button->talentIcon.get() : nullptr;
    const gui::UISprite* rate = icon ? icon->talenRateSprite.get() : nullptr;
    return rate && rate->color() == engine::Color(0.5f, 0.5f, 0.5f, 1);
}

// Can be called repeatedly: the buttons are made only while the list is empty, and a later call
// keeps them and replaces just the callbacks.
void UI_HeroTalentEditNode_v2::init(PanelCallback onSelectHeroCallback,
                                    UI_HeroTalentButton_v2::ClickCallback onSelectTalentCallback,
                                    PanelCallback onClearHeroCallback) {
    _onSelectHeroCallback = std::move(onSelectHeroCallback);
    _onClearHeroCallback = std::move(onClearHeroCallback);
    if (_talentButtonList.empty()) {
        // Buttons are appended in container order. The rest of the class uses one index for
        // buttons, containers and level labels alike, so this order has to hold.
        for (const auto& container : talentButtonContainerList) {
            engine::GameObject* parent = container.get();
            if (!parent || !talentButtonTemplate) continue;
            engine::GameObject* go = talentButtonTemplate->instantiate(parent->transform());
            if (!go) continue;
            WidgetHelper::AddChild(parent, go);
            if (auto* b = go->getComponent<UI_HeroTalentButton_v2>()) _talentButtonList.emplace_back(b);
        }
        if (gui::UILabel* l = selectLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_select_2]]"));
    }
    // The callback is passed on without a move because the loop hands the same one to several
    // buttons.
    for (auto& b : _talentButtonList)
        if (UI_HeroTalentButton_v2* button = b.get()) button->init(onSelectTalentCallback);
    // Only the target panel has a portrait to prepare; white removes any tint and the null texture
    // removes the last picture.
    if (editNodeType == kTarget)
        if (gui::UITexture* p = heroPortrait.get()) {
            p->setColor(engine::Color(1, 1, 1, 1));
            p->setMainTexture(nullptr);
        }
}

// Leaves the buttons and callbacks in place, so a hero can be selected again without another init.
void UI_HeroTalentEditNode_v2::reset() {
    SetStars(0);
    if (gui::UILabel* l = nameLabel.get()) l->setText("");
    _userHero.reset();
    if (gui::UISprite* s = iconSprite.get()) {
        // White undoes the grey that dimNode1Icon may have left on the icon.
        s->setColor(engine::Color(1, 1, 1, 1));
        s->setSpriteName("");
    }
    if (SkeletonLoader* loader = skeletonLoader.get()) loader->reset();
    // Both lists go back to having no value, which differs from the empty vector they hold once
    // updateTalentButtons or dimAllUnusedTalentRateIcon has run and found nothing.
    node2TalentGroupList.reset();
    node1UnusedTalentSlotList.reset();
    // With no hero on the target, the prompt takes the taps and the icon must not, the reverse of
    // what showHero sets up.
    if (editNodeType == kTarget) {
        if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(true);
        WidgetSet::setTapArea(iconSprite.get(), false);
    }
    for (auto& b : _talentButtonList)
        if (UI_HeroTalentButton_v2* button = b.get()) button->reset();
    for (auto& c : swallowHeroTalentLvList)
        if (gui::UILabel* l = c.get()) l->setText("");
}

void UI_HeroTalentEditNode_v2::onSelectHero() {
    if (_onSelectHeroCallback) _onSelectHeroCallback(this);
}

// Throws away overrides, dimming and selection by blanking the panel and drawing the same hero
// from its data again. The callback runs last, so the listener finds the panel already redrawn.
void UI_HeroTalentEditNode_v2::onClear() {
    // This copy keeps the hero at hand, because reset clears _userHero.
    std::shared_ptr<UserHero> shown = _userHero;
    reset();
    if (!shown) return;  // nothing shown: only the reset
    selectHero(shown);
    if (_onClearHeroCallback) _onClearHeroCallback(this);
}

// Draws the part common to both ways of selecting. A null hero, or one without its data row, gives
// an empty name and no stars. withCaption also swaps the prompt for a tappable icon; without it,
// prompt and tap area stay as they were.
void UI_HeroTalentEditNode_v2::showHero(const std::shared_ptr<UserHero>& hero, bool withCaption) {
    _userHero = hero;
    const HeroData* row = _userHero ? _userHero->heroData.get() : nullptr;
    if (gui::UILabel* l = nameLabel.get()) l->setText(row ? LocalizationHelper::GetLocalizedString(row->name) : "");
    if (gui::UISprite* s = iconSprite.get()) {
        // An asset_key of "abc" becomes "#abc-atlasicon". If there is no atlas manager, or it
        // reports failure, the name is set directly on the sprite.
        const std::string sprite = row ? StringFormat::format("#{0}-atlasicon", row->asset_key) : std::string();
        if (auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance(); !atlases || !atlases->SetSprite(sprite, s))
            s->setSpriteName(sprite);
    }
    SetStars(row ? row->rarity : 0);
    if (withCaption) {
        if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(false);
        WidgetSet::setTapArea(iconSprite.get(), true);
    }
}

// The lighter selection: no portrait or skeleton is touched, and neither are the prompt and the
// icon's tap area.
void UI_HeroTalentEditNode_v2::selectSwallowHero(std::shared_ptr<UserHero> hero) {
    showHero(hero, false);
    updateTalentButtons();
}

void UI_HeroTalentEditNode_v2::selectHero(std::shared_ptr<UserHero> hero) {
    showHero(hero, true);
    const HeroData* row = _userHero ? _userHero->heroData.get() : nullptr;
    SkeletonLoader* loader = skeletonLoader.get();
    // The previous hero's model and picture are removed before the new ones are requested, so they
    // do not stay visible while a portrait loads or when the hero has no row.
    if (loader) loader->reset();
    if (gui::UITexture* p = heroPortrait.get()) p->setMainTexture(nullptr);
    if (row) {
        const std::string key = ShowTalentPaperDoll(*row, loader, heroPortrait.get(), portraitPositions, "UI_HeroTalentEditNode_v2");
        // A key that is not empty means a portrait remains to be loaded, which the routine does;
        // an empty key starts nothing.
        if (!key.empty()) startRoutine(LoadPortrait(engine::Ref<UI_HeroTalentEditNode_v2>(this), key));
    }
    updateTalentButtons();
}

// Takes the 1-based slot number used by talentDict. Null can mean no hero, no entry, a null entry
// or a talent without its row, so a caller that must tell these apart has to look at talentDict
// itself, as updateTalentButtons does.
std::shared_ptr<UserHeroTalentData> UI_HeroTalentEditNode_v2::usableTalent(int slot) const {
    if (!_userHero) return nullptr;
    auto it = _userHero->talentDict.find(slot);
    if (it == _userHero->talentDict.end() || !it->second) return nullptr;
    if (!it->second->heroTalentData) {
        DebugHelper::LogError("UI_HeroTalentEditNode_v2: hero " + std::to_string(_userHero->userHeroId) + " has talent " +
                              std::to_string(it->second->talent_id) + " in slot " + std::to_string(slot) +
                              " without a content row; the slot is unusable");
        return nullptr;
    }
    return it->second;
}

// Rebuilds the slots from the hero's data, choosing one of four cases for a button: beyond the
// hero's slots, usable talent, unusable talent, or open and empty. With a talentSlot of 3, buttons
// 0 to 2 are looked up as slots 1 to 3, and buttons 3 and 4 are sealed. Without a hero nothing
// changes.
void UI_HeroTalentEditNode_v2::updateTalentButtons() {
    if (!_userHero) return;
    for (auto& c : swallowHeroTalentLvList)
        if (gui::UILabel* l = c.get()) l->setText("");
    // The list must hold a vector before the loop, since the push_back below dereferences it under
    // the same kTarget condition. Starting anew also keeps groups of an earlier hero out.
    if (editNodeType == kTarget) node2TalentGroupList = std::vector<int>();
    const bool levelContainers = !talentButtonLvContainerList.empty();
    for (size_t i = 0; i < _talentButtonList.size(); ++i) {
        UI_HeroTalentButton_v2* b = _talentButtonList[i].get();
        if (!b) continue;
        const int index = static_cast<int>(i);
        if (gui::UISprite* s = b->animSlot.get()) s->gameObject()->setActive(false);
        // Switched on for every case first; updateEmptyTalent switches it off again for an open
        // slot, which has no level to show.
        if (levelContainers && i < talentButtonLvContainerList.size()) WidgetSet::setActive(talentButtonLvContainerList[i], true);
        if (index >= _userHero->talentSlot) {
            b->currentTalent(nullptr);
            b->isSealed(true);
        } else if (auto talent = usableTalent(index + 1)) {
            b->currentTalent(talent);
            if (editNodeType == kTarget) node2TalentGroupList->push_back(talent->group());
            if (i < talentButtonContainerList.size()) WidgetSet::setActive(talentButtonContainerList[i], true);
            if (i < swallowHeroTalentLvList.size())
                if (gui::UILabel* l = swallowHeroTalentLvList[i].get()) l->setText(levelCaption(talent->talent_lv));
        } else if (_userHero->talentDict.count(index + 1)) {
            // A talent without its row: neither shown, paired nor priced; the slot stays shut.
            b->currentTalent(nullptr);
            b->isSealed(true);
        } else {
            updateEmptyTalent(b, index);
        }
        // Runs after the case is settled, so no override from an earlier pairing outlives a
        // refresh.
        b->overrideTalent(nullptr);
    }
}

// Puts a button into the open, empty state. It serves both the full refresh and
// removeNode2OverrideTalent, so it sets everything itself and does not count on what the button
// showed before.
void UI_HeroTalentEditNode_v2::updateEmptyTalent(UI_HeroTalentButton_v2* button, int index) {
    if (!button || index < 0) return;
    button->currentTalent(nullptr);
    button->isSealed(false);
    const size_t i = static_cast<size_t>(index);
    if (i < talentButtonContainerList.size()) WidgetSet::setActive(talentButtonContainerList[i], true);
    if (!talentButtonLvContainerList.empty() && i < talentButtonLvContainerList.size())
        WidgetSet::setActive(talentButtonLvContainerList[i], false);
    button->toggleArrow(false);
    // The plus sign marks a place that can receive a talent, which only the target panel has.
    if (editNodeType == kTarget)
        if (UI_HeroTalentIcon_v2* icon = button->talentIcon.get()) icon->enablePlusSprite(true);
}

// Null stands for an index out of range as well as for a button that no longer exists, so callers
// test the result and not the index.
UI_HeroTalentButton_v2* UI_HeroTalentEditNode_v2::getTalentButton(int index) const {
    if (index < 0 || index >= static_cast<int>(_talentButtonList.size())) return nullptr;
    return _talentButtonList[static_cast<size_t>(index)].get();
}

// The inverse of getTalentButton. A null button gives -1 and is not matched with an entry whose
// own reference is empty.
int UI_HeroTalentEditNode_v2::getTalentButtonIndex(const UI_HeroTalentButton_v2* button) const {
    for (size_t i = 0; i < _talentButtonList.size(); ++i)
        if (button && _talentButtonList[i].get() == button) return static_cast<int>(i);
    return -1;
}

void UI_HeroTalentEditNode_v2::overrideTalent(int index, std::shared_ptr<UserHeroTalentData> talent) {
    if (UI_HeroTalentButton_v2* b = getTalentButton(index)) b->overrideTalent(std::move(talent));
}

void UI_HeroTalentEditNode_v2::enablePlusSprite(int index, bool flag) {
    if (UI_HeroTalentButton_v2* b = getTalentButton(index))
        if (UI_HeroTalentIcon_v2* icon = b->talentIcon.get()) icon->enablePlusSprite(flag);
}

void UI_HeroTalentEditNode_v2::toggleArrow(int index, bool flag) {
    if (UI_HeroTalentButton_v2* b = getTalentButton(index)) b->toggleArrow(flag);
}

// Finds the first slot, from the left, with no talent of its own, no override and no seal. index
// is the 0-based button position, so add 1 for the hero's slot number; it is -1 when the result is
// false.
bool UI_HeroTalentEditNode_v2::tryGetEmptyTalentSlot(int& index) const {
    index = -1;
    for (size_t i = 0; i < _talentButtonList.size(); ++i) {
        const UI_HeroTalentButton_v2* b = _talentButtonList[i].get();
        if (!b || b->currentTalent() || b->isOverrided() || b->isSealed()) continue;
        index = static_cast<int>(i);
        return true;
    }
    return false;
}

// Looks at the hero's own talents only: an overridden button is passed over even if its underlying
// talent has the group. button is null when the result is false.
bool UI_HeroTalentEditNode_v2::tryGetButtonWithTalentGroup(int group, UI_HeroTalentButton_v2*& button) const {
    button = nullptr;
    for (const auto& r : _talentButtonList) {
        UI_HeroTalentButton_v2* b = r.get();
        if (!b || b->isSealed() || !b->currentTalent() || b->isOverrided()) continue;
        if (editNodeV2Group(b->currentTalent()) != group) continue;
        button = b;
        return true;
    }
    return false;
}

// Takes back a talent placed on the target. The override is removed first, then the slot is
// painted as open, so tryGetEmptyTalentSlot can find it again.
void UI_HeroTalentEditNode_v2::removeNode2OverrideTalent(int index) {
    if (editNodeType != kTarget) return;
    UI_HeroTalentButton_v2* b = getTalentButton(index);
    if (!b) return;
    b->overrideTalent(nullptr);
    updateEmptyTalent(b, index);
}

// Marks button index as the source slot being chosen and returns it, or null if no button has that
// index. The others lose their border animation, and those still free to be given up are
// brightened again. index is 0-based while the pairs hold 1-based slot numbers: index 2 is the
// slot that a pair names as 3.
UI_HeroTalentButton_v2* UI_HeroTalentEditNode_v2::removeNode1SwallowTalent(int index,
                                                                           const std::vector<std::pair<int, int>>& pairs,
                                                                           const std::vector<int>& targetGroups) {
    if (editNodeType != kSource || _talentButtonList.empty()) return nullptr;
    UI_HeroTalentButton_v2* chosen = nullptr;
    for (size_t i = 0; i < _talentButtonList.size(); ++i) {
        UI_HeroTalentButton_v2* b = _talentButtonList[i].get();
        if (!b) continue;
        b->tweenBorder(false);
        const int slot = static_cast<int>(i) + 1;
        if (static_cast<int>(i) == index) {
            b->toggleBrightness(true);
            b->isSelected(true);
            chosen = b;
            // The chosen button is bright whatever its pairing or group, so the tests below are
            // skipped for it.
            continue;
        }
        const bool paired = std::any_of(pairs.begin(), pairs.end(), [slot](const auto& p) { return p.first == slot; });
        const int group = editNodeV2Group(b->currentTalent());
        // Brightened only if the talent is in no pair and the target does not hold its group. With
        // pairs {{1, 4}} and targetGroups {7}, slot 1 is left alone, as is a talent of group 7 in
        // slot 2, while one of group 5 in slot 3 lights up.
        if (!paired && b->currentTalent() &&
            std::find(targetGroups.begin(), targetGroups.end(), group) == targetGroups.end())
            b->toggleBrightness(true);
    }
    return chosen;
}

void UI_HeroTalentEditNode_v2::syncAllOverrideTalentBtn() {
    if (editNodeType != kTarget) return;
    for (auto& r : _talentButtonList)
        if (UI_HeroTalentButton_v2* b = r.get(); b && b->isOverrided()) {
            // Switching off and on again restarts the animation, and doing it for the overridden
            // buttons in one pass starts them together, however far apart they were filled.
            b->tweenRateIcon(false);
            b->tweenRateIcon(true);
        }
}

// Clears the selection, then offers arrows on the talents that can still be picked: present, not
// overridden and not dimmed. Since isDimmed reads the sprite colour, any dimming has to be done
// before this call. A false flag takes the arrows and borders away from the whole row.
void UI_HeroTalentEditNode_v2::updateNode1Toggle(bool flag) {
    if (editNodeType != kSource) return;
    for (auto& r : _talentButtonList)
        if (UI_HeroTalentButton_v2* b = r.get()) b->isSelected(false);
    for (auto& r : _talentButtonList) {
        UI_HeroTalentButton_v2* b = r.get();
        if (!b) continue;
        if (flag && b->currentTalent() && !b->isOverrided() && !isDimmed(b)) {
            b->toggleArrow(true);
        } else {
            b->tweenBorder(false);
            b->toggleArrow(false);
        }
    }
}

// Withdraws the arrow from talents whose group is listed and leaves the other arrows untouched, so
// it belongs after updateNode1Toggle, which would set them again.
void UI_HeroTalentEditNode_v2::toggleArrowFalseForSameTalentGroup(const std::vector<int>& groups) {
    for (auto& r : _talentButtonList) {
        UI_HeroTalentButton_v2* b = r.get();
        if (!b || !b->currentTalent()) continue;
        if (std::find(groups.begin(), groups.end(), editNodeV2Group(b->currentTalent())) != groups.end()) b->toggleArrow(false);
    }
}

void UI_HeroTalentEditNode_v2::unTweenAllButton() {
    for (auto& r : _talentButtonList)
        if (UI_HeroTalentButton_v2* b = r.get()) b->tweenBorder(false);
}

// Dims the talents whose group is in the list and records their 0-based positions, replacing the
// earlier record. Buttons with groups 7, 4 and 9 against {7, 9} leave {0, 2}.
void UI_HeroTalentEditNode_v2::dimAllUnusedTalentRateIcon(const std::vector<int>& groups) {
    node1UnusedTalentSlotList = std::vector<int>();
    for (size_t i = 0; i < _talentButtonList.size(); ++i) {
        UI_HeroTalentButton_v2* b = _talentButtonList[i].get();
        if (!b || !b->currentTalent()) continue;
        if (std::find(groups.begin(), groups.end(), editNodeV2Group(b->currentTalent())) == groups.end()) continue;
        b->toggleBrightness(false);
        node1UnusedTalentSlotList->push_back(static_cast<int>(i));
    }
}

void UI_HeroTalentEditNode_v2::dimAllTalentRateIcon() {
    for (auto& r : _talentButtonList)
        if (UI_HeroTalentButton_v2* b = r.get(); b && b->currentTalent()) b->toggleBrightness(false);
}

// Dimming greys the icon and the talents together, but dim = false whitens the icon alone; the
// talents keep their brightness.
void UI_HeroTalentEditNode_v2::dimNode1Icon(bool dim) {
    if (editNodeType != kSource) return;
    if (gui::UISprite* s = iconSprite.get())
        s->setColor(dim ? engine::Color(0.5f, 0.5f, 0.5f, 1) : engine::Color(1, 1, 1, 1));
    if (dim) dimAllTalentRateIcon();
}

// True as soon as one talent is still bright, so the answer depends on the dimming having been
// applied first.
bool UI_HeroTalentEditNode_v2::Node1TalentAvailable() const {
    for (const auto& r : _talentButtonList) {
        const UI_HeroTalentButton_v2* b = r.get();
        if (b && b->currentTalent() && !isDimmed(b)) return true;
    }
    return false;
}

// Static and given a Ref, so the panel is reached through a checked reference and not through
// this. An empty one passes null targets on to the loader.
engine::Routine UI_HeroTalentEditNode_v2::LoadPortrait(engine::Ref<UI_HeroTalentEditNode_v2> self, std::string assetKey) {
    if (!self) return LoadTalentPortrait(nullptr, nullptr, nullptr, {}, std::move(assetKey), "UI_HeroTalentEditNode_v2");
    return LoadTalentPortrait(self, self->heroPortrait, self->heroPortraitObject, self->portraitPositions, std::move(assetKey),
                              "UI_HeroTalentEditNode_v2");
}

void UI_HeroTalentEditNode_v2::SetStars(int count) {
    LayoutTalentStars(starSpriteList, starContainer.get(), starTemplate, count, "UI_HeroTalentEditNode_v2");
}


// Wires a panel without any scene file. The buttons themselves are not made here, only their
// template and containers; init instantiates them.
void UI_HeroTalentEditNode_v2::buildTemplate(engine::GameObject* root, UI_HeroTalentEditNode_v2* panel, int type) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    panel->editNodeType = type;
    const bool target = type == kTarget;
    panel->talentButtonTemplate =
        UI_HeroTalentButton_v2::makeTemplate(target ? "UI_HeroTalentButton_v2_Target" : "UI_HeroTalentButton_v2_Source", target);
    panel->starTemplate = engine::PoolTemplate::fromFactory("HeroInheritStar", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("Star", parent);
        go->addComponent<gui::UISprite>()->setSpriteName("Star");
        return go;
    });
    panel->starContainer = engine::Ref<gui::UIWidget>(child(root, "Stars")->addComponent<gui::UIWidget>());
    panel->nameLabel = engine::Ref<gui::UILabel>(child(root, "Name")->addComponent<gui::UILabel>());
    panel->selectLabel = engine::Ref<gui::UILabel>(child(root, "Select")->addComponent<gui::UILabel>());
    engine::GameObject* icon = child(root, "HeroIcon");
    // Disabled at first because no hero is shown yet; showHero opens the tap area and reset closes
    // it.
    icon->addComponent<engine::BoxCollider>()->setEnabled(false);
    auto* button = icon->addComponent<gui::UIButton>();
    panel->iconSprite = engine::Ref<gui::UISprite>(icon->addComponent<gui::UISprite>());
    // The handlers capture this Ref and test it, so a click that arrives after the panel is gone
    // does nothing.
    engine::Ref<UI_HeroTalentEditNode_v2> ref(panel);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate(panel, "onSelectHero", [ref] {
                                if (ref) ref->onSelectHero();
                            }));
    if (target) {
        // The target's hero slot while no hero is shown is its prompt (the icon cannot be
        // tapped then); the source's prompt is its tab's to wire.
        engine::GameObject* prompt = panel->selectLabel->gameObject();
        prompt->addComponent<engine::BoxCollider>();
        gui::EventDelegate::set(prompt->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(panel, "onSelectHero", [ref] {
                                    if (ref) ref->onSelectHero();
                                }));
    }
    engine::GameObject* slots = child(root, "Slots");
    for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject* slot = child(slots, ("Slot" + std::to_string(i + 1)).c_str());
        // Five slots, 120 apart and centred on the root: x runs -240, -120, 0, 120, 240.
        slot->transform()->setLocalPosition(engine::Vector3(-240.0f + 120.0f * i, -300, 0));
        panel->talentButtonContainerList.emplace_back(slot);
        engine::GameObject* lv = child(slot, "Level");
        panel->talentButtonLvContainerList.emplace_back(lv);
        panel->swallowHeroTalentLvList.emplace_back(child(lv, "LevelLabel")->addComponent<gui::UILabel>());
    }
    // The source panel ends here, so its portrait and skeleton references stay empty, which is why
    // the other methods test them before use.
    if (!target) return;
    engine::GameObject* portraitObject = child(root, "Portrait");
    panel->heroPortraitObject = engine::Ref<engine::GameObject>(portraitObject);
    panel->heroPortrait = engine::Ref<gui::UITexture>(child(portraitObject, "Texture")->addComponent<gui::UITexture>());
    panel->portraitPositions = {{0, 40, 0}, {0, 20, 0}, {0, 0, 0}};
    panel->skeletonLoader = engine::Ref<SkeletonLoader>(child(root, "Model")->addComponent<SkeletonLoader>());
}
