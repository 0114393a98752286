/*
 * Turns a character's four shield lists into a packed row of pooled icons and a matching list of
 * descriptions. updateShieldEffectNodes() drives it: the three damage kinds come first, then the
 * state shields, and for each kind an icon is updated, made or dropped. The caller holds the map
 * and the list and passes the same ones on each refresh, since they are the record of what is
 * shown. The map's size doubles as the index of the next free slot, so removal closes gaps in the
 * row. An icon's sprite name is the key of its description.
 */
#include "battle/view/UI_ShieldEffectNode.h"

#include <algorithm>

#include "battle/InGame_Character.h"
#include "board/Element.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/Exceptions.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetHelper.h"

namespace {

using Type = Shield::ShieldType;

std::string L(const std::string& key) { return LocalizationHelper::GetLocalizedString(key); }

// A description format from the text tables, filled in; a format the table got wrong is
// logged and its raw text shown instead of failing the display.
template <typename... Args>
std::string compose(const std::string& key, const Args&... args) {
    const std::string fmt = L(key);
    // The text lookup stays outside the try, so only a formatting failure falls back to the raw
    // text. With two arguments, a format such as "crit {7}" names an argument that is not there
    // and is shown as it stands.
    try {
        return StringFormat::format(fmt, args...);
    } catch (const std::exception& e) {
        DebugHelper::LogError("shield description format " + key + " is malformed: " + e.what());
        return fmt;
    }
}

// The kinds that state shields map to. Refreshing walks this table to find icons whose state has
// ended, so a new state kind has to be added here as well or its icon would never be dropped.
constexpr Type kStateKinds[] = {Type::StateShield_Angry, Type::StateShield_Exhaustion, Type::StateShield_Poison,
                                Type::StateShield_Stun};

// Sums up a damage list for its single icon: infinite if any shield is, and the largest duration.
// Durations 2 and 3 give 3; an infinite shield with -1 beside one with 2 gives infinite and 2.
// Null entries are skipped, and a list of nothing but nulls gives 0 and not infinite.
template <typename List>
void longest(const List& list, bool& infinite, int& duration) {
    infinite = false;
    duration = 0;
    bool first = true;
    for (const auto& s : list) {
        if (!s) continue;
        infinite = infinite || s->isInfinity;
        // The first shield's duration is taken as it is instead of being compared with the
        // starting 0. A lone shield with -1 thus yields -1, which matters because init() makes the
        // icon transparent at exactly 0.
        duration = first ? s->duration : std::max(duration, static_cast<int>(s->duration));
        first = false;
    }
}

// Removes a kind's description and its icon together, and does nothing for a kind that has no
// icon. The description is erased by sprite name, because the list does not know kinds.
void dropKind(const UI_ShieldEffectNode::Slots& slots, std::shared_ptr<UI_ShieldEffectNode::NodeDict>& dict,
              std::shared_ptr<UI_ShieldEffectNode::InfoList>& info, Type type) {
    auto it = dict->find(type);
    if (it == dict->end()) return;
    const std::string sprite = UI_ShieldEffectNode::spriteNameOf(type);
    info->erase(std::remove_if(info->begin(), info->end(), [&](const auto& p) { return p.first == sprite; }),
                info->end());
    UI_ShieldEffectNode::removeNode(slots, dict, type);
}

}  // namespace

// The name is both the picture of the icon and its key in the description list, so kinds must not
// share one: the later description would replace the earlier.
const char* UI_ShieldEffectNode::spriteNameOf(Shield::ShieldType type) {
    switch (type) {
        case Type::DiceCountShield: return "DiceCountShield";
        case Type::BlockCountShield: return "BlockCountShield";
        case Type::CriticalShield: return "CriticalShield";
        case Type::StateShield_Angry: return "StatusShield001";
        case Type::StateShield_Poison: return "StatusShield003";
        case Type::StateShield_Exhaustion: return "StatusShield002";
        case Type::StateShield_Stun: return "StatusShield004";
        case Type::State: return "";
    }
    return "";
}

// Replaces the text in place when the sprite already has an entry, so a refresh keeps the order of
// the lines; a new sprite goes to the end.
void UI_ShieldEffectNode::setInfo(InfoList& list, const std::string& sprite, const std::string& text) {
    for (auto& p : list)
        if (p.first == sprite) {
            p.second = text;
            return;
        }
    list.emplace_back(sprite, text);
}

void UI_ShieldEffectNode::updateShieldEffectNodes(const InGame_Character& c, const Slots& slots,
                                                  std::shared_ptr<NodeDict>& dict, std::shared_ptr<InfoList>& info) {
    if (!dict) dict = std::make_shared<NodeDict>();
    if (!info) info = std::make_shared<InfoList>();
    // Icons destroyed under the row are forgotten.
    for (auto it = dict->begin(); it != dict->end();) it = it->second ? std::next(it) : dict->erase(it);

    // One damage kind has one icon however many shields are in its list. Countdown and description
    // come from different places: longest() picks the countdown, while the description is that of
    // the last shield in the list.
    auto damageKind = [&](Type type, const auto& list) {
        if (list.empty()) {
            dropKind(slots, dict, info, type);
            return;
        }
        bool infinite = false;
        int duration = 0;
        longest(list, infinite, duration);
        UI_ShieldEffectNode* node = nullptr;
        if (auto it = dict->find(type); it != dict->end()) {
            // Not null here, since entries with a dead reference were erased above.
            node = it->second.get();
            node->updateShieldUI(infinite, duration);
        } else {
            node = createNode(slots, dict, type, infinite, duration);
        }
        // A kind that got no slot has no node, so it gets no description either.
        if (node)
            node->showShieldDetailInfo(info, *dict, type, c.diceCountDamageShieldList, c.blockCountDamageShieldList,
                                       c.criticalDamageShieldList, c.stateShieldList);
    };
    // On a first refresh this order sets the slots: dice count, block count, critical, then
    // states. Later on, a new kind goes behind the icons already shown.
    damageKind(Type::DiceCountShield, c.diceCountDamageShieldList);
    damageKind(Type::BlockCountShield, c.blockCountDamageShieldList);
    damageKind(Type::CriticalShield, c.criticalDamageShieldList);

    if (c.stateShieldList.empty()) {
        if (dict->empty()) return;
        for (Type kind : kStateKinds) dropKind(slots, dict, info, kind);
        return;
    }
    // Any state node can write the descriptions of all state shields, so one call on the last node
    // touched is enough. The pointer outlives the dropping loop below, because that loop spares
    // kinds still carried by a shield in the list.
    UI_ShieldEffectNode* last = nullptr;
    for (const auto& s : c.stateShieldList) {
        if (!s) continue;
        const Type kind = Shield::stateToShieldType(s->stateType);
        if (auto it = dict->find(kind); it != dict->end()) {
            // Several shields of one state share an icon, and each overwrites the count of the one
            // before. The last one's remaining turns stand, as they do in the description.
            it->second->updateShieldUI(s->isInfinity, s->remainTurn);
            last = it->second.get();
        } else if (UI_ShieldEffectNode* made = createNode(slots, dict, kind, s->isInfinity, s->remainTurn)) {
            last = made;
        }
    }
    for (Type kind : kStateKinds) {
        const bool carried = std::any_of(c.stateShieldList.begin(), c.stateShieldList.end(), [&](const auto& s) {
            return s && Shield::stateToShieldType(s->stateType) == kind;
        });
        if (!carried) dropKind(slots, dict, info, kind);
    }
    if (last)
        last->showShieldDetailInfo(info, *dict, Type::State, c.diceCountDamageShieldList, c.blockCountDamageShieldList,
                                   c.criticalDamageShieldList, c.stateShieldList);
}

// The kind must not be in the map yet; both callers look it up first. Otherwise the map would not
// grow and the icon would land in a slot that is already taken.
UI_ShieldEffectNode* UI_ShieldEffectNode::createNode(const Slots& slots, std::shared_ptr<NodeDict>& dict,
                                                     Shield::ShieldType type, bool isInfinity, int duration) {
    if (!dict) dict = std::make_shared<NodeDict>();
    // A row with fewer slots than kinds shown leaves the extra kinds out.
    if (dict->size() >= slots.size() || !slots[dict->size()]) {
        DebugHelper::LogWarning("updateShieldEffectNodes: no free slot for shield kind " +
                                std::to_string(static_cast<int>(type)) + "; not shown");
        return nullptr;
    }
    auto* registry = TemplateGManager::GetInstance();
    auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>("shieldEffectNodeTemplate") : nullptr;
    engine::Transform* t = tpl ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl) : nullptr;
    auto* node = t ? t->gameObject()->getComponent<UI_ShieldEffectNode>() : nullptr;
    if (!node) {
        DebugHelper::LogError("updateShieldEffectNodes: no shieldEffectNodeTemplate");
        return nullptr;
    }
    (*dict)[type] = engine::Ref<UI_ShieldEffectNode>(node);
    // The entry was just added, so size() - 1 is the slot checked above. With two icons before,
    // the size is now 3 and the new one goes to slot 2.
    WidgetHelper::AddChild(slots[dict->size() - 1]->gameObject(), node->gameObject());
    node->init(type, isInfinity, duration);
    return node;
}

void UI_ShieldEffectNode::removeNode(const Slots& slots, std::shared_ptr<NodeDict>& dict, Shield::ShieldType type) {
    if (!dict) return;
    auto it = dict->find(type);
    if (it == dict->end()) return;
    // Erasing invalidates the iterator, so the reference is copied out first.
    engine::Ref<UI_ShieldEffectNode> node = it->second;
    dict->erase(it);
    // Has to come before the gap is closed: the loop below finds the gap by child count, so the
    // icon must have left its slot.
    if (node) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    // Close the gap: later icons move forward, keeping their order.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i] || slots[i]->transform()->childCount() > 0) continue;
        // Each empty slot takes the icon of the nearest filled slot after it, which leaves that
        // slot empty for a later pass. With icons in 0, 1 and 2 and the first removed, slot 0
        // takes from 1, slot 1 takes from 2, and slot 2 finds nothing.
        for (size_t j = i + 1; j < slots.size(); ++j) {
            if (!slots[j] || slots[j]->transform()->childCount() == 0) continue;
            WidgetHelper::AddChild(slots[i]->gameObject(), slots[j]->transform()->getChild(0)->gameObject());
            break;
        }
    }
}

void UI_ShieldEffectNode::blink(int duration, bool isInfinity) {
    if (!shieldCountDownLabel) return;
    // The old fade is stopped first so that repeated refreshes do not stack tweens on one label.
    // For an infinite or zero count that is all that happens.
    tween::Tweens::kill(tween::TweenId(shieldCountDownLabel.get()));
    if (duration > 0 && !isInfinity) TweenHelper::FadeInOut(shieldCountDownLabel.get(), 0.5f, 0.2f);
}

void UI_ShieldEffectNode::init(Shield::ShieldType type, bool isInfinity, int duration) {
    _isInfinity = isInfinity;
    if (shieldCountDownLabel) shieldCountDownLabel->setText(std::to_string(duration));
    if (type != Type::State && shieldSprite) shieldSprite->setSpriteName(spriteNameOf(type));
    blink(duration, isInfinity);
    // Written after blink() has stopped any fade left on the label. A finite 3 shows icon and
    // count, an infinite -1 shows the icon alone, and 0 hides both.
    if (shieldSprite) shieldSprite->setAlpha(duration != 0 ? 1.0f : 0.0f);
    if (shieldCountDownLabel) shieldCountDownLabel->setAlpha(isInfinity || duration == 0 ? 0.0f : 1.0f);
}

void UI_ShieldEffectNode::updateShieldUI(bool isInfinity, int duration) {
    _isInfinity = isInfinity;
    if (shieldCountDownLabel) shieldCountDownLabel->setText(std::to_string(duration));
    if (duration > 0 && !isInfinity) blink(duration, isInfinity);
}

std::string UI_ShieldEffectNode::comparisonWord(int baseOn) {
    switch (baseOn) {
        case 1: return L("[[common_baseOnLarger]]");
        case 0: return L("[[common_baseOnEqual]]");
        case -1: return L("[[common_baseOnSmaller]]");
        default: return "";
    }
}

namespace {
// Gives the word for an element code and reports through known whether there is one. The -1 for
// all elements is tested first, so it is never turned into an Element.
std::string elementWord(int code, bool& known) {
    known = true;
    if (code == -1) return L("[[common_allElement]]");
    switch (Element(code).type()) {
        case Element::Type::Fire: return L("[[common_fire]]");
        case Element::Type::Water: return L("[[common_water]]");
        case Element::Type::Wood: return L("[[common_wood]]");
        case Element::Type::Thunder: return L("[[common_thunder]]");
        case Element::Type::Heart: return L("[[common_heart]]");
        default: known = false; return "";
    }
}
}  // namespace

std::string UI_ShieldEffectNode::elementWordForDiceCount(int code, int numOfElementType) {
    bool known = false;
    std::string word = elementWord(code, known);
    if (known) return word;
    // Reached only when the code names no element, so a real element wins over the number of
    // element types: code 999 with 3 gives the three-element word, while -1 with 3 gives the
    // all-element word.
    if (numOfElementType == 3) return L("[[common_threeElement]]");
    if (numOfElementType == 2) return L("[[common_twoElement]]");
    return "";
}

std::string UI_ShieldEffectNode::elementWordForBlockCount(int code) {
    bool known = false;
    return elementWord(code, known);
}

std::string UI_ShieldEffectNode::durationWord(bool isInfinity, int duration) {
    return isInfinity ? L("[[common_infinity]]") : std::to_string(duration);
}

std::string UI_ShieldEffectNode::stateWord(State::StateType type) {
    switch (type) {
        case State::StateType::Angry: return L("[[common_state_angry]]");
        case State::StateType::Exhaustion: return L("[[common_state_exhaustion]]");
        case State::StateType::Poison: return L("[[common_state_poison]]");
        case State::StateType::Stun: return L("[[common_state_stun]]");
    }
    return "";
}

std::string UI_ShieldEffectNode::percentageWord(float percentage) {
    // P0 multiplies by 100 and drops the decimals, so a fraction is expected: 0.3 becomes 30%.
    return StringFormat::format("{0:P0}", static_cast<double>(percentage));
}

void UI_ShieldEffectNode::showShieldDetailInfo(std::shared_ptr<InfoList>& infoList, const NodeDict& nodeDict,
                                               Shield::ShieldType type,
                                               const DamageShield::DiceCountDamageShield::List& diceList,
                                               const DamageShield::BlockCountDamageShield::List& blockList,
                                               const DamageShield::CriticalDamageShield::List& criticalList,
                                               const std::vector<std::shared_ptr<StateShield>>& stateList) {
    if (!infoList) infoList = std::make_shared<InfoList>();
    // Uses the name the live icon carries and falls back to the table. Both must agree, because
    // dropKind() erases by the table's name; init() ensures it by setting the sprite from that
    // table.
    auto spriteOf = [&](Type kind) -> std::string {
        auto it = nodeDict.find(kind);
        if (it == nodeDict.end() || !it->second || !it->second->shieldSprite) return spriteNameOf(kind);
        return it->second->shieldSprite->spriteName();
    };
    switch (type) {
        case Type::DiceCountShield:
            // Each shield writes to the same key, so the last one that is not null provides the
            // text.
            for (const auto& s : diceList)
                if (s)
                    setInfo(*infoList, spriteOf(type),
                            compose("[[common_diceCountShieldInfo]]", comparisonWord(s->baseOn), s->diceCount,
                                    elementWordForDiceCount(s->elementTypeIntCode, s->numOfElementType),
                                    durationWord(s->isInfinity, s->duration), percentageWord(s->percentage)));
            break;
        case Type::BlockCountShield:
            for (const auto& s : blockList)
                if (s)
                    setInfo(*infoList, spriteOf(type),
                            compose("[[common_blockCountShieldInfo]]", comparisonWord(s->baseOn), s->blockSize,
                                    elementWordForBlockCount(s->elementTypeIntCode), s->blockCount,
                                    durationWord(s->isInfinity, s->duration), percentageWord(s->percentage)));
            break;
        case Type::CriticalShield:
            for (const auto& s : criticalList)
                if (s)
                    setInfo(*infoList, spriteOf(type),
                            compose("[[common_criticalShieldInfo]]", durationWord(s->isInfinity, s->duration),
                                    percentageWord(s->percentage)));
            break;
        case Type::State:
            for (const auto& s : stateList) {
                if (!s) continue;
                const Type kind = Shield::stateToShieldType(s->stateType);
                // A kind left out for want of a slot has no icon to describe.
                if (!nodeDict.count(kind)) continue;
                setInfo(*infoList, spriteOf(kind),
                        compose("[[common_stateShieldInfo]]", stateWord(s->stateType),
                                durationWord(s->isInfinity, s->remainTurn)));
            }
            break;
        default: break;
    }
    // The pointer is shared, not the contents copied, so later refreshes of the list are seen
    // through this node too.
    shieldEffectInfo = infoList;
}

// Resets nothing on the node; init() rewrites sprite, text and alpha when the icon is spawned
// again.
void UI_ShieldEffectNode::onDespawned() { if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned:" + gameObject()->name()); }

void UI_ShieldInfo::init(const std::string& spriteName, const std::string& infoText) {
    if (infoSprite) infoSprite->setSpriteName(spriteName);
    if (infoLabel) infoLabel->setText(infoText);
}
