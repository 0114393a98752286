/*
 * Works out whom a skill hits by passing a candidate list along a chain of linked handlers.
 * getTarget packs the battle facts into a TargetParams and enters at the Single_Self handler; a
 * handler either returns its own answer, which ends the selection, or gives a list to the next
 * through doNext. The union handler calls the attribute handlers itself, outside the links, and
 * passes on their joined matches, from which the last handler may draw at random.
 * setupHandlerLinkage has to run before the first full selection, since the links start out null.
 */
#include "battle/skills/SkillGetTarget.h"

#include <algorithm>

#include "battle/InGameAttackData.h"
#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/skills/SkillArgs.h"
#include "platform/engine/Random.h"

using namespace skill_args;
using FT = TargetFilter::FilterType;

SingleSelf SkillGetTargetBase::singleSelf_handler;
SingleTarget SkillGetTargetBase::singleTarget_handler;
SkillTriggeringCharacter SkillGetTargetBase::skillTriggeringCharacter_handler;
CharacterElement SkillGetTargetBase::characterElement_handler;
CharacterType SkillGetTargetBase::characterType_handler;
CharacterRace SkillGetTargetBase::characterRace_handler;
CharacterState SkillGetTargetBase::characterState_handler;
CharacterAtk SkillGetTargetBase::characterAtk_handler;
CharacterCritical SkillGetTargetBase::characterCritical_handler;
CharacterCritlcalChance SkillGetTargetBase::characterCriticalChance_handler;
// The order of this list, not of the skill's filters, orders the joined result: with Atk, Element
// and Race records in the data, the element matches still come first.
UnionMultiFilter SkillGetTargetBase::unionMultiFilter_handler(
    {&SkillGetTargetBase::characterElement_handler, &SkillGetTargetBase::characterType_handler,
     &SkillGetTargetBase::characterRace_handler, &SkillGetTargetBase::characterState_handler,
     &SkillGetTargetBase::characterAtk_handler, &SkillGetTargetBase::characterCritical_handler,
     &SkillGetTargetBase::characterCriticalChance_handler});
MultiRandom SkillGetTargetBase::multiRandom_handler;

// The seven attribute handlers get no link: they return their matches to the union and don't call
// doNext. Linking again only writes the same pointers.
void SkillGetTargetBase::setupHandlerLinkage() {
    singleSelf_handler.setNext(&singleTarget_handler);
    singleTarget_handler.setNext(&skillTriggeringCharacter_handler);
    skillTriggeringCharacter_handler.setNext(&unionMultiFilter_handler);
    unionMultiFilter_handler.setNext(&multiRandom_handler);
    multiRandom_handler.setNext(nullptr);
}

TargetResult SkillGetTargetBase::getTarget(const std::vector<TargetFilter>& filters, const CharacterList& candidates,
                                           std::shared_ptr<InGameData> inGameData,
                                           std::shared_ptr<InGameAttackData> inGameAttackData,
                                           std::shared_ptr<InGame_Character> owner,
                                           std::shared_ptr<InGame_Character> triggering,
                                           std::shared_ptr<InGame_Character> manual) {
    TargetParams params{std::move(inGameData), std::move(inGameAttackData), std::move(owner), std::move(triggering),
                        std::move(manual)};
    return singleSelf_handler.selectTargetFromFilter(filters, candidates, params);
}

TargetResult SkillGetTargetHandler::doNext(const std::vector<TargetFilter>& data, TargetResult targetList,
                                           const TargetParams& params) const {
    if (!_next) return targetList;
    return _next->selectTargetFromFilter(data, std::move(targetList), params);
}

// Only the first record of a type counts, so a second Race record has no effect. The pointer leads
// into data and is valid only while that vector stays unchanged.
const TargetFilter* SkillGetTargetHandler::find(const std::vector<TargetFilter>& data, FT type) {
    for (const auto& f : data)
        if (f.type == type) return &f;
    return nullptr;
}

namespace {
CharacterList only(const std::shared_ptr<InGame_Character>& c) { return CharacterList{c}; }

void appendUnique(CharacterList& out, const std::shared_ptr<InGame_Character>& c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

// Candidates grouped by the order of the listed keys.
template <typename K, typename Key>
CharacterList groupBy(const CharacterList& candidates, const std::vector<K>& keys, Key keyOf) {
    CharacterList out;
    // The keys form the outer loop, so their order wins over the candidates': elementList [2,1]
    // over heroes of element 1, 2, 2 gives the second, the third, then the first. A character
    // matching several keys, as with two states, is placed by the first of them.
    for (const K& k : keys)
        for (const auto& c : candidates)
            if (c && keyOf(*c, k)) appendUnique(out, c);
    return out;
}

// Keeps the candidates, in their order, whose value passes the bound; moreThan 1 asks for at least
// value and 0 for at most, both inclusive. The arguments are read before the loop, so a missing
// one raises even for an empty list.
template <typename Get>
CharacterList byBound(const CharacterList& candidates, const TargetFilter& f, bool numberValue, Get get) {
    const Value* a = f.args.get();
    int32_t moreThan = toInt(a, "moreThan");
    float value = numberValue ? toFloat(a, "value") : static_cast<float>(toInt(a, "value"));
    CharacterList out;
    for (const auto& c : candidates)
        if (c && compareBound(moreThan, get(*c), value)) out.push_back(c);
    return out;
}
}  // namespace

// The record's presence decides, not its position, and the candidates aren't consulted. Without an
// owner the result is none; the other filters don't step in.
TargetResult SingleSelf::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                const TargetParams& p) const {
    if (find(data, FT::Single_Self)) return p.skillOwningCharacter ? TargetResult(only(p.skillOwningCharacter)) : std::nullopt;
    return doNext(data, std::move(list), p);
}

// A manually selected target wins over the attack record; otherwise the first key of the attack's
// detail map is taken. Neither has to be among the candidates.
TargetResult SingleTarget::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                  const TargetParams& p) const {
    if (!find(data, FT::Single_Target)) return doNext(data, std::move(list), p);
    if (p.manualSelectedTarget) return only(p.manualSelectedTarget);
    if (!p.inGameAttackData || !p.inGameAttackData->attackDetailDict) return std::nullopt;
    // An attack record without any target selects nothing.
    if (p.inGameAttackData->attackDetailDict->empty()) return std::nullopt;
    return only(p.inGameAttackData->attackDetailDict->begin()->first);
}

TargetResult SkillTriggeringCharacter::selectTargetFromFilter(const std::vector<TargetFilter>& data,
                                                              TargetResult list, const TargetParams& p) const {
    if (find(data, FT::SkillTriggerCharacter))
        return p.skillTriggeringCharacter ? TargetResult(only(p.skillTriggeringCharacter)) : std::nullopt;
    return doNext(data, std::move(list), p);
}

// Joins the filters as an "or": each handler receives its own copy of the incoming list, so no
// filter narrows what another sees. A none from a handler means its record isn't in the data,
// which differs from matching nobody.
TargetResult UnionMultiFilter::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                      const TargetParams& p) const {
    bool anyPresent = false;
    CharacterList joined;
    for (const SkillGetTargetHandler* h : _handlerList) {
        TargetResult r = h->selectTargetFromFilter(data, list, p);
        if (!r) continue;
        // Set for an empty match list too: an Element record that nobody meets passes on an empty
        // list instead of letting all candidates through.
        anyPresent = true;
        for (const auto& c : *r) appendUnique(joined, c);
    }
    if (!anyPresent) return doNext(data, std::move(list), p);
    return doNext(data, std::move(joined), p);
}

// Draws without repeats from a copy of the list. Multi_Random takes precedence over Single_Random
// wherever the two stand in the data; with neither, the list passes unchanged and no number is
// drawn.
TargetResult MultiRandom::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                 const TargetParams& p) const {
    if (!list) return doNext(data, std::move(list), p);
    CharacterList pool = *list;
    int count = 0;
    if (const TargetFilter* multi = find(data, FT::Multi_Random)) {
        const Value* a = multi->args.get();
        // Limited by the size of the incoming list, before the pool changes below: with three
        // candidates 0 becomes 1 and 9 becomes 3, while an empty list gives 0. One candidate and
        // count 5 thus draw at most one enemy under includeDead.
        count = std::min(std::max(1, toInt(a, "count")), static_cast<int>(pool.size()));
        if (has(a, "includeDead") && toInt(a, "includeDead") == 1) {
            pool.clear();
            if (p.inGameData)
                for (const auto& e : p.inGameData->inGameEnemyList) pool.push_back(e);
        }
        // The owner leaves after the count was fixed: three candidates and count 3 leave a pool of
        // two, and the loop stops after two draws.
        if (has(a, "excludeSelf") && toInt(a, "excludeSelf") == 1) {
            auto it = std::find(pool.begin(), pool.end(), p.skillOwningCharacter);
            if (it != pool.end()) pool.erase(it);
        }
    } else if (find(data, FT::Single_Random)) {
        count = 1;
    } else {
        return doNext(data, std::move(list), p);
    }
    CharacterList drawn;
    for (int i = 0; i < count && !pool.empty(); ++i) {
        int idx = engine::Random::range(0, static_cast<int>(pool.size()));
        idx = std::clamp(idx, 0, static_cast<int>(pool.size()) - 1);
        drawn.push_back(pool[static_cast<size_t>(idx)]);
        // Later indices count in the shortened pool: draws 1 then 0 from heroes 1, 2, 3 pick hero
        // 2, then hero 1.
        pool.erase(pool.begin() + idx);
    }
    return doNext(data, std::move(drawn), p);
}

TargetResult CharacterElement::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                      const TargetParams&) const {
    const TargetFilter* f = find(data, FT::Element);
    if (!f) return std::nullopt;
    auto keys = elementList(f->args.get(), "elementList");
    return groupBy(list.value_or(CharacterList{}), keys,
                   [](const InGame_Character& c, Element::Type t) { return c.element.type() == t; });
}

TargetResult CharacterType::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                   const TargetParams&) const {
    const TargetFilter* f = find(data, FT::HeroType);
    if (!f) return std::nullopt;
    auto keys = intList(f->args.get(), "heroTypeList");
    return groupBy(list.value_or(CharacterList{}), keys,
                   [](const InGame_Character& c, int32_t t) { return c.characterType == t; });
}

TargetResult CharacterRace::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                   const TargetParams&) const {
    const TargetFilter* f = find(data, FT::Race);
    if (!f) return std::nullopt;
    auto keys = intList(f->args.get(), "raceList");
    return groupBy(list.value_or(CharacterList{}), keys,
                   [](const InGame_Character& c, int32_t r) { return c.race == r; });
}

TargetResult CharacterState::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                    const TargetParams&) const {
    const TargetFilter* f = find(data, FT::State);
    if (!f) return std::nullopt;
    // isInState decides, so a state still held by the character but expired doesn't match.
    auto keys = stateList(f->args.get(), "stateList");
    return groupBy(list.value_or(CharacterList{}), keys,
                   [](const InGame_Character& c, State::StateType s) { return c.isInState(s); });
}

TargetResult CharacterAtk::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                  const TargetParams&) const {
    const TargetFilter* f = find(data, FT::Atk);
    if (!f) return std::nullopt;
    return byBound(list.value_or(CharacterList{}), *f, false,
                   [](const InGame_Character& c) { return c.realAtk_plus_skillFix(); });
}

TargetResult CharacterCritical::selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult list,
                                                       const TargetParams&) const {
    const TargetFilter* f = find(data, FT::Critical);
    if (!f) return std::nullopt;
    return byBound(list.value_or(CharacterList{}), *f, false,
                   [](const InGame_Character& c) { return c.realCritical_plus_skillFix(); });
}

TargetResult CharacterCritlcalChance::selectTargetFromFilter(const std::vector<TargetFilter>& data,
                                                             TargetResult list, const TargetParams&) const {
    const TargetFilter* f = find(data, FT::CriticalChance);
    if (!f) return std::nullopt;
    // true reads the bound as a float, since chances are fractions such as 0.2; the Atk and
    // Critical bounds are read as whole numbers.
    return byBound(list.value_or(CharacterList{}), *f, true,
                   [](const InGame_Character& c) { return c.realCriticalChance_plus_skillFix(); });
}
