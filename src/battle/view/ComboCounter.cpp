/*
 * Runs a column of entries, one for each block size on show, ordered from larger to smaller. A new
 * combo slides in as its own entry; if its size is already listed, the newcomer merges into that
 * entry, whose count rises while the newcomer bursts and is put away. Each entry shows a row of
 * dice and a count of one or two digits. The index in _comboCounterNodeList sets an entry's
 * height, so list order and screen order must agree. Entries and their dice are kept hidden and
 * reused, so everything an animation changes has to be set back before the next use.
 */
#include "battle/view/ComboCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/ComboBlock.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/Random.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

namespace {

gui::UIWidget* widgetOf(engine::Transform* t) { return t ? t->gameObject()->getComponent<gui::UIWidget>() : nullptr; }
// Yields null when the child is missing as well as when it has no widget, so callers need a single
// test.
gui::UIWidget* childWidget(engine::Transform* t, int i) {
    return t && i < t->childCount() ? widgetOf(t->getChild(i)) : nullptr;
}

// Linear alpha tween on a widget. The lambdas hold a Ref and test it at every step, because the
// tween can outlive the widget's use. The caller may still attach an id or a completion callback
// to the returned tween.
tween::TweenPtr fade(gui::UIWidget* w, float to, float duration) {
    engine::Ref<gui::UIWidget> r(w);
    auto t = tween::to<float>([r] { return r ? r->alpha() : 0.0f; },
                              [r](const float& a) {
                                  if (r) r->setAlpha(a);
                              },
                              to, duration);
    t->setEase(tween::Ease::Linear);
    t->setTarget(w);
    return t;
}

engine::GameObject* makeSprite(const std::string& name, engine::Transform* parent, bool active) {
    auto* go = engine::GameObject::create(name, parent);
    go->addComponent<gui::UISprite>();
    go->setActive(active);
    return go;
}

// Child order is a contract here: other code reaches these by index, 0 for the plain face, 1 for
// the multi-element face and 2 for the extra object. Adding or reordering children means changing
// plainLook, setDiceSprite, changeRandomDiceToMultiElementDice and reset too.
engine::GameObject* buildDiceSprite(engine::Transform* parent) {
    auto* go = makeSprite("DiceSprite", parent, true);
    makeSprite("Plain", go->transform(), true);
    makeSprite("MultiElement", go->transform(), false);
    engine::GameObject::create("Extra", go->transform())->setActive(false);
    return go;
}

// A die sprite back to its plain look.
void plainLook(engine::Transform* die) {
    if (!die) return;
    if (auto* w = widgetOf(die)) w->setAlpha(1);
    if (die->childCount() > 0) die->getChild(0)->gameObject()->setActive(true);
    if (die->childCount() > 1) die->getChild(1)->gameObject()->setActive(false);
}

}  // namespace

// ---- entry --------------------------------------------------------------------------

ComboCounterNode* ComboCounterNode::build(engine::Transform* parent) {
    auto* go = engine::GameObject::create("ComboCounterNode", parent);
    auto* node = go->addComponent<ComboCounterNode>();
    node->diceSpriteTemplate = defaultDiceSpriteTemplate();
    node->diceSpriteContainer = engine::GameObject::create("DiceSpriteContainer", go->transform())->transform();
    node->crossContainer = engine::Ref<engine::GameObject>(makeSprite("Cross", go->transform(), false));
    for (auto* place : {&node->firstDigitContainer, &node->secondDigitContainer})
        *place = engine::GameObject::create("Digits", go->transform())->transform();
    // Most entries count to one or two and never to ten: a place's digits are made as it
    // first shows them.
    node->_digitsOnDemand = true;
    return node;
}

// A child's index is the digit it stands for, so digits are made in order without gaps. With 0 and
// 1 present, asking for 4 adds 2, 3 and 4; asking for 1 adds nothing. New digits start inactive,
// leaving updateDigit to reveal the right one.
void ComboCounterNode::makeDigitsUpTo(engine::Transform* place, int digit) {
    if (!place) return;
    for (int i = place->childCount(); i <= std::min(digit, 9); ++i) {
        engine::GameObject* made = makeSprite(std::to_string(i), place, false);
        made->setLayer(place->gameObject()->layer());  // as the entry's own objects
    }
}

std::shared_ptr<engine::PoolTemplate> ComboCounterNode::defaultTemplate() {
    static auto tpl = engine::PoolTemplate::fromFactory(
        "ComboCounterNode", [](engine::Transform* parent) { return build(parent)->gameObject(); });
    return tpl;
}

// The static local is built on first use and then shared, so every entry spawns its dice from the
// same template object.
std::shared_ptr<engine::PoolTemplate> ComboCounterNode::defaultDiceSpriteTemplate() {
    static auto tpl = engine::PoolTemplate::fromFactory("ComboDiceSprite", buildDiceSprite);
    return tpl;
}

// Sets an entry up from scratch, whether new or reused. The count must be zeroed before
// updateLabelText(-1), which adds one and so starts the entry at 1. The size and mode fields must
// be set before setDiceSprite, which lays the dice out from them.
void ComboCounterNode::init(int blockSize, int numOfMultiElementDices, bool showDigit, bool forMissionCompleteDisplay) {
    _blockSize = blockSize;
    _totalNumOfMultiElementDices = numOfMultiElementDices;
    _forMissionCompleteDisplay = forMissionCompleteDisplay;
    _totalBlockCount = 0;
    initDigitContainer(showDigit);
    updateLabelText(-1);
    setDiceSprite();
}

void ComboCounterNode::initDigitContainer(bool enabled) {
    if (crossContainer) crossContainer->setActive(enabled);
    if (firstDigitContainer) firstDigitContainer->gameObject()->setActive(enabled);
    if (secondDigitContainer) secondDigitContainer->gameObject()->setActive(enabled);
}

// -1 means one more than the stored count; another value replaces it, and later increments go on
// from there. Below 10 the first place alone is used, so 7 shows as 7 with the second place
// hidden. At 12 the first place gets 12 / 10 = 1 and the second 12 % 10 = 2.
void ComboCounterNode::updateLabelText(int overrideBlockCount) {
    const int count = overrideBlockCount == -1 ? _totalBlockCount + 1 : overrideBlockCount;
    _totalBlockCount = count;
    if (firstDigitContainer) firstDigitContainer->gameObject()->setActive(true);
    if (count < 10) {
        if (secondDigitContainer) secondDigitContainer->gameObject()->setActive(false);
        updateDigit(firstDigitContainer.get(), count);
    } else {
        if (secondDigitContainer) secondDigitContainer->gameObject()->setActive(true);
        updateDigit(firstDigitContainer.get(), count / 10);
        updateDigit(secondDigitContainer.get(), count % 10);
    }
}

// Cross-fades one place to the given digit. Going from 1 to 2, child 1 grows to double size and
// fades out while child 2 is activated at alpha 0 and fades in, both over 0.3 seconds.
void ComboCounterNode::updateDigit(engine::Transform* digitContainer, int digit) {
    if (!digitContainer) return;
    if (_digitsOnDemand) makeDigitsUpTo(digitContainer, digit);
    for (int i = 0; i < 10 && i < digitContainer->childCount(); ++i) {
        engine::Transform* child = digitContainer->getChild(i);
        gui::UIWidget* w = widgetOf(child);
        const bool shown = child->gameObject()->activeInHierarchy();
        if (i == digit) {
            if (shown) return;  // already showing: later digits are left as they are
            child->gameObject()->setActive(true);
            child->setLocalScale(Vector3(1, 1, 1));
            if (w) {
                w->setAlpha(0);
                fade(w, 1, 0.3f)->setId(w);
            }
        } else if (shown) {
            // Tweens still running on the digit are brought to their end first, so the fade-out
            // doesn't compete with an unfinished fade-in.
            tween::Tweens::complete(tween::TweenId(child));
            if (w) tween::Tweens::complete(tween::TweenId(w));
            tween::scale(child, 2.0f, 0.3f);
            engine::Ref<engine::Transform> c(child);
            auto out = fade(w, 0, 0.3f);
            // Scale and alpha are restored as the digit is hidden, so it is at normal size and
            // opaque for its next showing.
            out->onComplete([c] {
                if (!c) return;
                c->setLocalScale(Vector3(1, 1, 1));
                if (auto* cw = widgetOf(c.get())) cw->setAlpha(1);
                c->gameObject()->setActive(false);
            });
        }
    }
}

// Lays out _blockSize dice, taking those already under the container first and spawning only the
// shortfall. With 3 kept dice and a block of 5, two are spawned. Kept dice beyond the block size
// stay hidden, as reset left them.
void ComboCounterNode::setDiceSprite() {
    _allShowingDiceList.clear();
    engine::Transform* container = diceSpriteContainer.get();
    if (!container) return;
    const int m = container->childCount();
    for (int i = 0; i < _blockSize; ++i) {
        engine::Transform* die = nullptr;
        if (i < m) {
            die = container->getChild(i);
            die->gameObject()->setActive(true);
        } else {
            die = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, diceSpriteTemplate, container);
            if (!die) continue;
        }
        // In mission-complete mode dice run rightwards, 8 to a row, with rows going down: die 10
        // lands in column 2, row 1. Otherwise they form one row running leftwards, so die 3 sits
        // three widths to the left.
        const float dir = _forMissionCompleteDisplay ? 1.0f : -1.0f;
        const int col = _forMissionCompleteDisplay ? i % 8 : i;
        const int row = _forMissionCompleteDisplay ? static_cast<int>(std::floor(i * 0.125)) : 0;
        die->setLocalPosition(Vector3(dir * c_diceSpriteWidth * col, -c_diceSpriteHeight * row, 0));
        die->setLocalScale(Vector3(1, 1, 1));
        if (gui::UIWidget* plain = childWidget(die, 0)) {
            // Gives neighbouring dice different depths so that overlaps draw in a fixed order. In
            // a normal block of 5, die 0 gets 50 + 10 = 60 and die 3 gets 57; in mission-complete
            // mode depth rises along a row instead.
            plain->setDepth(50 + 2 * _blockSize + static_cast<int>(dir) * col - row);
            plain->setAlpha(1);
        }
        if (die->childCount() > 2) die->getChild(2)->gameObject()->setActive(!_forMissionCompleteDisplay && _blockSize > 5);
        _allShowingDiceList.emplace_back(die);
    }
    changeRandomDiceToMultiElementDice();
}

// Turns randomly chosen dice from the plain face to the multi-element one. Only dice whose plain
// face is active qualify, and the loop ends early when they run out: a total of 4 with 3 plain
// dice turns 3.
void ComboCounterNode::changeRandomDiceToMultiElementDice() {
    std::vector<engine::Transform*> candidates;
    for (const auto& d : _allShowingDiceList)
        if (d && d->childCount() > 1 && d->getChild(0)->gameObject()->activeSelf()) candidates.push_back(d.get());
    for (int n = 0; n < _totalNumOfMultiElementDices && !candidates.empty(); ++n) {
        const int pick = engine::Random::presentation().range(0, static_cast<int>(candidates.size()));
        engine::Transform* die = candidates[pick];
        // Removing the pick keeps one call from choosing the same die twice.
        candidates.erase(candidates.begin() + pick);
        engine::Ref<engine::Transform> plain(die->getChild(0));
        gui::UIWidget* plainW = widgetOf(plain.get());
        // Alpha goes back to 1 once the plain face is inactive, so the face is opaque when
        // plainLook activates it again.
        fade(plainW, 0, 0.1f)->onComplete([plain] {
            if (!plain) return;
            plain->gameObject()->setActive(false);
            if (auto* w = widgetOf(plain.get())) w->setAlpha(1);
        });
        engine::Transform* multi = die->getChild(1);
        multi->gameObject()->setActive(true);
        if (gui::UIWidget* mw = widgetOf(multi)) {
            // Copying the depth keeps the new face at the die's own place in the draw order.
            if (plainW) mw->setDepth(plainW->depth());
            mw->setAlpha(0);
            fade(mw, 1, 0.1f);
        }
    }
}

void ComboCounterNode::updateDiceSprite(int numOfMultiElementDicesAdded) {
    _totalNumOfMultiElementDices += numOfMultiElementDicesAdded;
    changeRandomDiceToMultiElementDice();
}

// Only starts the burst and returns its length; the entry remains until its owner puts it away.
// doInsertComboCounterNode waits a literal 0.3 seconds after this call, so the two durations have
// to change together.
float ComboCounterNode::destroy() {
    if (diceSpriteContainer)
        for (engine::Transform* child : diceSpriteContainer->children()) {
            if (!child->gameObject()->activeSelf()) continue;  // a die kept hidden from a larger block
            tween::scale(child, 2.5f, 0.3f);
            if (auto* w = widgetOf(child)) fade(w, 0, 0.3f);
        }
    return 0.3f;
}

void ComboCounterNode::onDespawned() {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned: " + gameObject()->name());
    reset();
}

void ComboCounterNode::reset() {
    // The dice stay under the container, plain and hidden, for the entry's next block: the
    // pool would only hand them back to the next entry, moving each die out and in again.
    if (diceSpriteContainer) {
        // Tweens are killed before the look is restored, on the die and on its own widget and both
        // faces. The scale left by a burst isn't undone here: setDiceSprite sets it to 1 when the
        // die is used again.
        std::vector<engine::Transform*> rest = diceSpriteContainer->children();
        for (engine::Transform* d : rest) {
            // A burst or a face turn still running would write over the reset die later.
            tween::Tweens::kill(tween::TweenId(d));
            for (gui::UIWidget* w : {widgetOf(d), childWidget(d, 0), childWidget(d, 1)})
                if (w) tween::Tweens::kill(tween::TweenId(w));
            plainLook(d);
            d->gameObject()->setActive(false);
        }
    }
    // With all digits inactive, the next updateDigit finds none showing and simply fades in the
    // new one.
    for (const auto& place : {firstDigitContainer, secondDigitContainer})
        if (place)
            for (engine::Transform* digit : place->children()) digit->gameObject()->setActive(false);
}

// ---- column -------------------------------------------------------------------------

void ComboCounter::init() { _comboCounterNodeList.clear(); }

// Dice with two and with three elements count alike as multi-element dice.
void ComboCounter::comboUp(const ComboBlock& comboBlock) {
    insertComboCounterNode(comboBlock.blockSize, comboBlock.countOfTwoElementDice + comboBlock.countOfThreeElementDice);
}

// Picks the row that keeps sizes descending. With 8, 5, 3 listed, a 4 goes after the 5, into slot
// 2. A second 5 gets slot 1, the row of the 5 already there, so it slides in over the entry it
// will merge with.
void ComboCounter::insertComboCounterNode(int blockSize, int numOfMultiElementDices) {
    // The slot after the smallest shown size that is larger (0 when none is larger).
    int insertToSlot = 0;
    int smallestLarger = -1;
    for (size_t i = 0; i < _comboCounterNodeList.size(); ++i) {
        const auto& e = _comboCounterNodeList[i];
        if (!e || e->blockSize() <= blockSize) continue;
        if (smallestLarger < 0 || e->blockSize() < _comboCounterNodeList[smallestLarger]->blockSize())
            smallestLarger = static_cast<int>(i);
    }
    if (smallestLarger >= 0) insertToSlot = smallestLarger + 1;
    startRoutine(doInsertComboCounterNode(insertToSlot, blockSize, numOfMultiElementDices));
}

engine::Transform* ComboCounter::takeEntry() {
    // Only entries built here are kept: another template's objects may hear the pool's notices.
    if (comboCounterNodeTemplate) return PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, comboCounterNodeTemplate, transform());
    // The entry put away last is tried first. One that is gone, has been moved to another parent
    // or is active again is dropped from the list for good, and the search goes on; the pool is
    // asked only when none is left.
    while (!_hiddenEntries.empty()) {
        engine::Ref<ComboCounterNode> node = _hiddenEntries.back();
        _hiddenEntries.pop_back();
        if (!node || node->transform()->parent() != transform() || node->gameObject()->activeSelf()) continue;
        // As the pool hands an entry over: the column's last child, at rest, on its layer.
        engine::Transform* t = node->transform();
        t->setAsLastSibling();
        t->setLocalPosition({0, 0, 0});
        t->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
        t->setLocalScale({1, 1, 1});
        if (t->gameObject()->layer() != gameObject()->layer()) WidgetHelper::setLayerRecursively(t, gameObject()->layer());
        t->gameObject()->setActive(true);
        return t;
    }
    return PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, ComboCounterNode::defaultTemplate(), transform());
}

// Must follow the same choice as takeEntry: entries from a custom template return to the pool,
// while the default ones stay in this column for reuse.
void ComboCounter::putAway(ComboCounterNode* node) {
    if (!node) return;
    if (comboCounterNodeTemplate) {
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->transform());
        return;
    }
    for (const auto& hidden : _hiddenEntries)
        if (hidden.get() == node) return;  // already put away
    // What the pool's despawn does to an entry: its reset, then hidden.
    node->onDespawned();
    node->gameObject()->setActive(false);
    _hiddenEntries.emplace_back(node);
}

// Spans about 0.2 seconds: the entry slides in from x = -1080, the rows after it start moving at
// 0.12 seconds, and a merge begins once the slide is over. A merge takes 0.3 seconds more. Refs
// are held across the waits because the objects may be gone when the routine resumes.
engine::Routine ComboCounter::doInsertComboCounterNode(int insertToSlot, int blockSize, int numOfMultiElementDices) {
    engine::Transform* t = takeEntry();
    ComboCounterNode* raw = t ? t->gameObject()->getComponent<ComboCounterNode>() : nullptr;
    if (!raw) co_return;
    engine::Ref<ComboCounterNode> node(raw);
    t->setLocalPosition(Vector3(-1080, insertToSlot * slotHeight, 0));
    engine::Ref<ComboCounterNode> same;
    for (const auto& e : _comboCounterNodeList)
        if (e && e->blockSize() == blockSize) {
            same = e;
            break;
        }
    // A newcomer that will merge gets showDigit false. It also stays out of the list, so each size
    // is listed once.
    node->init(blockSize, numOfMultiElementDices, !same, false);
    if (!same) {
        // Clamped because the slot was worked out by the caller, and an insert position past the
        // end would be invalid.
        const size_t at = std::min(static_cast<size_t>(insertToSlot), _comboCounterNodeList.size());
        _comboCounterNodeList.insert(_comboCounterNodeList.begin() + static_cast<std::ptrdiff_t>(at), node);
    }
    tween::localMoveX(t, 0, 0.2f);
    co_await engine::WaitForSeconds(0.2f * 0.6f);
    if (!same) {
        // Entries after the new one move to the height of their new index. Inserting 4 into 8, 5,
        // 3 sends the 3 from row 2 to row 3.
        for (size_t i = static_cast<size_t>(insertToSlot) + 1; i < _comboCounterNodeList.size(); ++i) {
            const auto& e = _comboCounterNodeList[i];
            if (!e) continue;
            // The vertical move carries the node as its id, so an earlier one still running is
            // stopped before it can pull the entry towards an outdated row.
            tween::Tweens::kill(tween::TweenId(e.get()));
            tween::localMoveY(e->transform(), static_cast<float>(i) * slotHeight, 0.2f * 0.4f)->setId(e.get());
        }
    }
    co_await engine::WaitForSeconds(0.2f * 0.4f);
    if (!same || !node) co_return;
    same->updateLabelText(-1);
    // The newcomer's multi-element dice are added to the surviving entry before its dice are
    // turned, since the turning reads that total.
    same->addMultiElementDices(node->numOfMultiElementDices());
    same->changeRandomDiceToMultiElementDice();
    node->destroy();
    co_await engine::WaitForSeconds(0.3f);
    if (node) putAway(node.get());
}

// Covers listed entries only. A newcomer in the middle of merging isn't listed; its own routine
// puts it away.
void ComboCounter::resetCounter() {
    for (const auto& e : _comboCounterNodeList)
        if (e) putAway(e.get());
    _comboCounterNodeList.clear();
}
