/*
 * Shows one hero icon with a count and keeps the heroes chosen for it, up to a required total.
 * init() sets the hero and the total, setList() replaces the choice, and both end in refresh(),
 * which derives text, colours and flashing from the two counts alone. Nodes come from a pool, so
 * onDespawned() has to clear everything a former use left behind.
 */
#include "heroes/growth/UI_HeroSwallowIconNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/growth/SwallowMath.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"

int UI_HeroSwallowIconNode::heroId() const { return _heroData ? _heroData->hero_id : 0; }

// Starts with an empty choice, whatever the node held before. The icon object is switched on only
// if the atlas supplied the sprite.
void UI_HeroSwallowIconNode::init(std::shared_ptr<HeroData> heroData, int totalCount, bool useSwallowGroup) {
    _heroData = std::move(heroData);
    _totalCount = totalCount;
    _useSwallowGroup = useSwallowGroup;
    _userHeroList.clear();
    if (gui::UISprite* s = iconSprite.get(); s && _heroData) {
        auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance();
        if (atlases && atlases->SetSprite(StringFormat::format("#{0}-atlasicon", _heroData->asset_key), s) &&
            !s->gameObject()->activeSelf())
            s->gameObject()->setActive(true);
    }
    refresh();
}

// With a total of 3, no choice shows "3" on a dimmed icon, two chosen show "2" dimmed with the
// label flashing red, and three show "3" in normal colour. A total of 0 or less with nothing
// chosen counts as full.
void UI_HeroSwallowIconNode::refresh() {
    const size_t chosen = _userHeroList.size();
    gui::UILabel* label = countLabel.get();
    if (label) {
        label->setText(std::to_string(chosen >= 1 ? static_cast<int>(chosen) : _totalCount));
        // The flash is killed before the colour is set; otherwise it would go on writing its own
        // colour over it.
        tween::Tweens::kill(label);
        label->setColor(_normalColor.toColor());
    }
    const bool full = chosen == static_cast<size_t>(std::max(_totalCount, 0));
    if (gui::UISprite* s = iconSprite.get()) s->setColor((full ? _normalColor : _dimColor).toColor());
    if (!full && chosen >= 1 && label) TweenHelper::FadeInOutWithColor(label, _redColor, 0.5f, 0.2f);
}

// The list is taken by reference and trimmed in place, so the caller sees the cut: five heroes for
// a total of 3 leave the first three in the caller's list too. Null entries are skipped after the
// cut.
void UI_HeroSwallowIconNode::setList(std::vector<std::shared_ptr<UserHero>>& list) {
    _userHeroList.clear();
    if (_totalCount >= 0 && list.size() > static_cast<size_t>(_totalCount)) {
        DebugHelper::Log(
            "The count of selected userHero List is greater than the total count of this swallow node. This node will "
            "trim the selection itself");
        list.resize(static_cast<size_t>(_totalCount));
    }
    for (const auto& h : list)
        if (h) _userHeroList.push_back(h);
    refresh();
}

bool UI_HeroSwallowIconNode::isFulfilled() const { return SwallowMath::isFulfilled(_totalCount, _userHeroList.size()); }

std::vector<int32_t> UI_HeroSwallowIconNode::getSelection() const {
    std::vector<int32_t> out;
    // No null check is needed, as setList() stores only non-null heroes.
    for (const auto& h : _userHeroList) out.push_back(h->userHeroId);
    return out;
}

void UI_HeroSwallowIconNode::onIconSelected() {
    DebugHelper::Log("onIconSelected: " + gameObject()->name());
    if (iconSelectedCallback) iconSelectedCallback(this);
}

// The tween on the label is the only record of the flashing state.
bool UI_HeroSwallowIconNode::isFlashing() const {
    gui::UILabel* l = countLabel.get();
    return l && tween::Tweens::isTweening(l);
}

// Does not go through refresh(), which would write "0" for a total of 0; an unused node shows no
// text at all.
void UI_HeroSwallowIconNode::reset() {
    _heroData.reset();
    _totalCount = 0;
    _useSwallowGroup = false;
    _userHeroList.clear();
    if (gui::UISprite* s = iconSprite.get()) {
        s->setSpriteName("");
        s->setAtlas(nullptr);
        s->setColor(_normalColor.toColor());
    }
    if (gui::UILabel* l = countLabel.get()) {
        tween::Tweens::kill(l);
        l->setText("");
        l->setColor(_normalColor.toColor());
    }
}

void UI_HeroSwallowIconNode::onDespawned() {
    // Dropped so that a node waiting in the pool, or taken out again, cannot call its former
    // owner.
    iconSelectedCallback = nullptr;
    reset();
}

// The factory builds a complete node, with the click wired through a Ref that is checked before
// use. The user of the node still has to set iconSelectedCallback, as clicks are otherwise only
// logged.
std::shared_ptr<engine::PoolTemplate> UI_HeroSwallowIconNode::makeTemplate() {
    return engine::PoolTemplate::fromFactory("UI_HeroSwallowIconNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("SwallowIcon", parent);
        go->addComponent<engine::BoxCollider>();
        auto* node = go->addComponent<UI_HeroSwallowIconNode>();
        node->iconSprite = engine::GameObject::create("Icon", go->transform())->addComponent<gui::UISprite>();
        node->countLabel = engine::GameObject::create("Count", go->transform())->addComponent<gui::UILabel>();
        auto* trigger = go->addComponent<gui::UIEventTrigger>();
        engine::Ref<UI_HeroSwallowIconNode> self(node);
        gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(node, "onIconSelected", [self] {
                                    if (self) self->onIconSelected();
                                }));
        return go;
    });
}
