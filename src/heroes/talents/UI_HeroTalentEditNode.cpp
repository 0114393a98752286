/*
 * Runs a hero panel whose slot buttons are made once and refilled for each chosen hero.
 * buildTemplate lays out the labels, the icon and the empty slot containers; init has to follow
 * before any button exists, because it instantiates them into those containers. selectHero stores
 * the hero, and updateTalentButtons hands its talents to the buttons. Staging goes to the buttons
 * and not to the hero's talentDict, which is why onClear can restore the panel by selecting the
 * same hero again.
 */
#include "heroes/talents/UI_HeroTalentEditNode.h"

#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// Returns -1 for a null talent or one without its content row, so group() is called on neither.
int awakeNodeGroup(const std::shared_ptr<UserHeroTalentData>& t) { return t && t->heroTalentData ? t->group() : -1; }

}  // namespace

void UI_HeroTalentEditNode::init(PanelCallback onSelectHeroCallback, UI_HeroTalentButton::ClickCallback onSelectTalentCallback,
                                 PanelCallback onClearHeroCallback) {
    _onSelectHeroCallback = std::move(onSelectHeroCallback);
    _onClearHeroCallback = std::move(onClearHeroCallback);
    // The flag keeps a repeated init from putting a second button into each container; later calls
    // only replace the callbacks and disable the clear button again.
    if (!_buttonsMade) {
        _buttonsMade = true;
        for (const auto& container : talentButtonContainerList) {
            engine::GameObject* parent = container.get();
            if (!parent || !talentButtonTemplate) continue;
            engine::GameObject* go = talentButtonTemplate->instantiate(parent->transform());
            if (!go) continue;
            WidgetHelper::AddChild(parent, go);
            if (auto* b = go->getComponent<UI_HeroTalentButton>()) _talentButtonList.emplace_back(b);
        }
        if (gui::UILabel* l = selectLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_select]]"));
    }
    // The callback is passed on without a move because every button in the list needs it.
    for (auto& b : _talentButtonList)
        if (UI_HeroTalentButton* button = b.get()) button->init(onSelectTalentCallback);
    WidgetSet::setButtonEnabled(clearBtn, false);
}

void UI_HeroTalentEditNode::reset() {
    if (gui::UILabel* l = nameLabel.get()) l->setText("");
    _userHero.reset();
    if (gui::UISprite* s = iconSprite.get()) s->setSpriteName("");
    if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(true);
    for (auto& b : _talentButtonList)
        if (UI_HeroTalentButton* button = b.get()) button->reset();
    WidgetSet::setButtonEnabled(clearBtn, false);
}

void UI_HeroTalentEditNode::selectHero(std::shared_ptr<UserHero> hero) {
    _userHero = std::move(hero);
    const HeroData* row = _userHero ? _userHero->heroData.get() : nullptr;
    if (gui::UILabel* l = nameLabel.get()) l->setText(row ? LocalizationHelper::GetLocalizedString(row->name) : "");
    if (gui::UISprite* s = iconSprite.get()) {
        const std::string sprite = row ? StringFormat::format("#{0}-atlasicon", row->asset_key) : std::string();
        // An asset_key of abc gives the sprite name #abc-atlasicon. If there is no atlas manager,
        // or its SetSprite reports failure, the name is put on the sprite directly.
        if (auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance(); !atlases || !atlases->SetSprite(sprite, s))
            s->setSpriteName(sprite);
    }
    if (gui::UILabel* l = selectLabel.get()) l->gameObject()->setActive(false);
    updateTalentButtons();
}

// With talentSlot 3 and five buttons, indices 0 to 2 look up keys 1 to 3 in talentDict, and
// indices 3 and 4 are sealed. An open slot whose key is missing or holds null ends up without a
// talent and unsealed. With no hero the buttons stay as they are.
void UI_HeroTalentEditNode::updateTalentButtons() {
    if (!_userHero) return;
    for (size_t i = 0; i < _talentButtonList.size(); ++i) {
        UI_HeroTalentButton* b = _talentButtonList[i].get();
        if (!b) continue;
        const int index = static_cast<int>(i);
        if (gui::UISprite* s = b->animSlot.get()) s->gameObject()->setActive(false);
        // The override goes first, since a button shows it ahead of the current talent and would
        // otherwise hide what is set below.
        b->overrideTalent(nullptr);
        if (index < _userHero->talentSlot) {
            auto it = _userHero->talentDict.find(index + 1);
            if (it != _userHero->talentDict.end() && it->second) {
                b->currentTalent(it->second);
                continue;
            }
        }
        if (b->currentTalent()) b->currentTalent(nullptr);
        b->isSealed(index >= _userHero->talentSlot);
    }
}

UI_HeroTalentButton* UI_HeroTalentEditNode::getTalentButton(int index) const {
    if (index < 0 || index >= static_cast<int>(_talentButtonList.size())) return nullptr;
    return _talentButtonList[static_cast<size_t>(index)].get();
}

int UI_HeroTalentEditNode::getTalentButtonIndex(const UI_HeroTalentButton* button) const {
    // Testing button first keeps a null argument from matching a list entry whose get() is null;
    // it yields -1 instead.
    for (size_t i = 0; i < _talentButtonList.size(); ++i)
        if (button && _talentButtonList[i].get() == button) return static_cast<int>(i);
    return -1;
}

void UI_HeroTalentEditNode::toggleArrow(int index, bool active) {
    if (UI_HeroTalentButton* b = getTalentButton(index)) b->toggleArrow(active);
}

// Sealed slots are skipped in both directions. A slot with a staged override can have its arrow
// lowered here but not raised.
void UI_HeroTalentEditNode::toggleAllArrows(bool active) {
    for (auto& r : _talentButtonList) {
        UI_HeroTalentButton* b = r.get();
        if (!b || b->isSealed()) continue;
        if (!b->isOverrided())
            b->toggleArrow(active);
        else if (!active)
            b->toggleArrow(false);
    }
}

void UI_HeroTalentEditNode::overrideTalent(int index, std::shared_ptr<UserHeroTalentData> talent) {
    if (UI_HeroTalentButton* b = getTalentButton(index)) b->overrideTalent(std::move(talent));
}

// Finds the first open slot whose own talent is in the group. Slots with a staged override are
// passed over, so a slot already taken for a replacement isn't offered again. On failure button is
// null.
bool UI_HeroTalentEditNode::tryGetButtonWithTalentGroup(int group, UI_HeroTalentButton*& button) const {
    button = nullptr;
    for (const auto& r : _talentButtonList) {
        UI_HeroTalentButton* b = r.get();
        if (!b || b->isSealed() || !b->currentTalent() || b->isOverrided()) continue;
        if (awakeNodeGroup(b->currentTalent()) != group) continue;
        button = b;
        return true;
    }
    return false;
}

bool UI_HeroTalentEditNode::tryGetEmptyTalentSlot(int& index) const {
    for (size_t i = 0; i < _talentButtonList.size(); ++i)
        if (const UI_HeroTalentButton* b = _talentButtonList[i].get(); b && b->isEmpty()) {
            index = static_cast<int>(i);
            return true;
        }
    // Index 0 is also a valid slot, so callers have to go by the return value and not by the
    // index.
    index = 0;
    return false;
}

// Keeps to one talent per group across the row. If group 4 already sits on button 1, a group 4
// talent is refused for button 3, while for button 1 the decision passes to that button's
// canBeOverrided. When no slot holds the group, the button decides as well.
bool UI_HeroTalentEditNode::canBeOverridedAt(const UI_HeroTalentButton* button,
                                             const std::shared_ptr<UserHeroTalentData>& talent) const {
    if (!button) return false;
    const int group = awakeNodeGroup(talent);
    for (const auto& r : _talentButtonList) {
        const UI_HeroTalentButton* b = r.get();
        if (!b || b->isEmpty() || b->isSealed()) continue;
        // A staged override counts as the slot's content here, so the group of the talent it would
        // replace no longer blocks other slots.
        const auto& held = b->overrideTalent() ? b->overrideTalent() : b->currentTalent();
        if (awakeNodeGroup(held) != group) continue;
        if (b != button) return false;
        break;
    }
    return button->canBeOverrided(talent);
}

void UI_HeroTalentEditNode::onSelectHero() {
    if (_onSelectHeroCallback) _onSelectHeroCallback(this);
}

// The local copy keeps the hero across reset, which drops _userHero. Selecting it again refills
// the buttons without their overrides, and the callback comes last so that it sees the restored
// panel.
void UI_HeroTalentEditNode::onClear() {
    if (!_userHero) return;
    std::shared_ptr<UserHero> shown = _userHero;
    reset();
    selectHero(shown);
    if (_onClearHeroCallback) _onClearHeroCallback(this);
}

void UI_HeroTalentEditNode::buildTemplate(engine::GameObject* root, UI_HeroTalentEditNode* panel) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    panel->talentButtonTemplate = UI_HeroTalentButton::makeTemplate();
    panel->nameLabel = engine::Ref<gui::UILabel>(child(root, "Name")->addComponent<gui::UILabel>());
    panel->selectLabel = engine::Ref<gui::UILabel>(child(root, "Select")->addComponent<gui::UILabel>());
    engine::GameObject* icon = child(root, "HeroIcon");
    icon->addComponent<engine::BoxCollider>();
    auto* button = icon->addComponent<gui::UIButton>();
    panel->iconSprite = engine::Ref<gui::UISprite>(icon->addComponent<gui::UISprite>());
    engine::Ref<UI_HeroTalentEditNode> ref(panel);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate(panel, "onSelectHero", [ref] {
                                if (ref) ref->onSelectHero();
                            }));
    engine::GameObject* clear = child(root, "Clear");
    clear->addComponent<engine::BoxCollider>();
    panel->clearBtn = engine::Ref<gui::UIButton>(clear->addComponent<gui::UIButton>());
    engine::GameObject* slots = child(root, "Slots");
    for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject* slot = child(slots, ("Slot" + std::to_string(i + 1)).c_str());
        // The containers are centred on x = 0 at steps of 120: index 0 lies at -240, index 2 at 0
        // and index 4 at 240. List order matters, because init makes the buttons in this order and
        // their index picks the talent slot.
        slot->transform()->setLocalPosition(engine::Vector3(-240.0f + 120.0f * i, -200, 0));
        panel->talentButtonContainerList.emplace_back(slot);
    }
}
