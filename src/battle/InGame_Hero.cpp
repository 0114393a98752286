/*
 * Turns the player's owned heroes into battle heroes and sends their hit-point work to the shared
 * pool. createFrom copies stats, texts, skills and talents out of the owned hero and leaves the
 * team link empty. InGame_Team::setupInGameTeam sets that link afterwards; until then the
 * hit-point methods work on the hero's own fields, and from then on they work on the pool. During
 * battle the countdown and the skill seals are kept per hero.
 */
#include "battle/InGame_Hero.h"

#include <algorithm>
#include <climits>

#include "battle/InGame_Team.h"
#include "foundation/DataModelBase.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/TagsConversionHelper.h"
#include "net/UserHero.h"

namespace {

// The definitions that read, in order. A hero's lists are read when its record arrives and
// the bad ones dropped there; one that was never read (a record built another way) is read
// here, and dropped with a logged content error when it does not read, so a bad definition
// costs that skill and never the battle's start.
template <typename Definition>
std::shared_ptr<std::vector<std::shared_ptr<Definition>>> readDefinitions(
    const std::vector<std::shared_ptr<Definition>>* definitions, const char* kind, int32_t userHeroId) {
    // A missing list stays null and is passed on as such, which keeps it distinct from a list
    // whose definitions were all dropped.
    if (!definitions) return nullptr;
    auto out = std::make_shared<std::vector<std::shared_ptr<Definition>>>();
    int position = 0;
    for (const auto& d : *definitions) {
        // Counted before the null check, so the logged number is the 1-based place in the original
        // list: in a list of good, null, bad, the bad one is reported as 3.
        ++position;
        if (!d) continue;
        try {
            // init has to come before the push, because its exception is what keeps a bad
            // definition out. The output shares the definition objects with the owned hero, so
            // init works on those same objects.
            d->init(false);
            out->push_back(d);
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string(kind) + " skill " + std::to_string(position) + " of user hero " +
                                  std::to_string(userHeroId) + " is dropped: " + e.what());
        }
    }
    return out;
}

}  // namespace

// The result can be shorter than the position table, since empty places and heroes without a
// content row are skipped. A hero's place is therefore read from its pos and not from its index
// here.
std::vector<std::shared_ptr<InGame_Hero>> InGame_Hero::createFrom(const UserHeroTeam& team) {
    std::vector<std::shared_ptr<InGame_Hero>> out;
    for (const auto& [position, userHero] : team.teamHeroDict) {
        if (!userHero) continue;
        if (auto hero = createFrom(*userHero, position)) out.push_back(std::move(hero));
    }
    return out;
}

std::shared_ptr<InGame_Hero> InGame_Hero::createFrom(const UserHero& u, UserHeroTeam::JobRoll position) {
    // This has to come first: the content row is dereferenced right below for element, asset key,
    // type and race.
    if (!u.heroData) {
        DebugHelper::LogError("A team hero without its content row is left out of the battle: " +
                              std::to_string(u.userHeroId));
        return nullptr;
    }
    const HeroData& data = *u.heroData;
    // The 0.0f is the defence, so a hero starts with none, while the extra hit points, attack and
    // critical come from the owned hero.
    auto hero = std::make_shared<InGame_Hero>(u.hp, u.exHp(), u.attack, u.exAttack(), u.critical, u.exCritical(),
                                              u.criticalChance, 0.0f, u.level, u.swallowCount, u.damageRate,
                                              u.defenseRate, data.real_element, data.asset_key, data.type, data.race);
    hero->userHeroId = u.userHeroId;
    hero->heroId = data.hero_id;
    // The cast goes by number, so the values of JobRoll must stay in step with those of Hero_Pos.
    hero->pos = static_cast<Hero_Pos>(static_cast<int32_t>(position));
    // An empty name or description leaves the optional unset, so there is no attempt to localize
    // an empty key.
    if (!u.activeSkillName.empty()) hero->activeSkillName = DataModelBase::localize(u.activeSkillName);
    if (!u.activeSkillDesc.empty())
        hero->activeSkillDesc = TagsConversionHelper::ConvertSkillTags(u, DataModelBase::localize(u.activeSkillDesc));
    hero->isActiveSkillAvailible = u.isActiveSkillAvailible();
    // These two locals own the filtered lists; the raw pointers handed to
    // InGame_SkillData::createFrom below are valid as long as they live.
    const auto leader = readDefinitions(u.leaderSkillDataList.get(), "Leader", u.userHeroId);
    const auto active = readDefinitions(u.activeSkillDataList.get(), "Active", u.userHeroId);
    hero->leaderSkillDataList = InGame_SkillData::createFrom(leader.get());
    hero->activeSkillDataList = InGame_SkillData::createFrom(active.get());
    // The talents must be in place before the countdowns are worked out, because both reductions
    // are computed from talentDataList. The slot key is not carried over.
    for (const auto& [slot, talent] : u.talentDict) {
        if (!talent) continue;
        auto t = std::make_shared<InGameTalentData>();
        t->talent_type = talent->talent_type;
        t->argsDict = talent->argsDict;
        hero->talentDataList.push_back(std::move(t));
    }
    // The first reduction lowers the maximum, the second lowers the starting value further. With a
    // countdown of 10 and reductions of 2 and 3, the maximum is 8 and the hero starts at 5. A
    // start below 1 counts as ready at once.
    hero->activeSkill_Max_CD =
        u.activeSkillCountdown - InGameTalentData::get_AciveSkillCD_Reduce(hero->talentDataList, false);
    hero->activeSkill_Current_CD =
        hero->activeSkill_Max_CD - InGameTalentData::get_AciveSkillCD_Reduce(hero->talentDataList, true);
    hero->paperDollType = data.paperDollType();
    hero->soundAssetBundleInfo_activeSkill = data.soundAssetBundleInfo_activeSkill;
    hero->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space = data.soundAssetBundleInfo_activeSkill_VO_List_sep_by_space;
    hero->soundAssetBundleInfo_fullStrike_VO_List_sep_by_space = data.soundAssetBundleInfo_fullStrike_VO_List_sep_by_space;
    return hero;
}

// These three fall back to the hero's own fields while no team is linked, which is the state
// createFrom leaves a hero in.
int32_t InGame_Hero::maxHp() const { return team ? team->maxHp : InGame_Character::maxHp(); }
int32_t InGame_Hero::currentHp() const { return team ? team->currentHp : InGame_Character::currentHp(); }
int32_t InGame_Hero::beforeDieHp() const { return team ? team->beforeDieHp : InGame_Character::beforeDieHp(); }

void InGame_Hero::updateHpMaxAndCurrent(bool proportional) {
    // The pool recomputes from all its living hero objects, so one call on one hero covers the
    // whole team.
    if (team) team->updateHpMaxAndCurrent(proportional);
    else InGame_Character::updateHpMaxAndCurrent(proportional);
}

void InGame_Hero::updateCurrentHp(int32_t diff) {
    // The change lands in the shared pool, so a hit that is applied through several heroes is
    // taken once for each of them.
    if (team) team->updateCurrentHp(diff);
    else InGame_Character::updateCurrentHp(diff);
}

void InGame_Hero::updateActiveSkillCD(int32_t diff) {
    // The sum is made in 64 bits so that it cannot overflow before the clamp. A countdown of 2
    // with a diff of -5 ends at 0, not -3.
    int64_t v = static_cast<int64_t>(activeSkill_Current_CD) + diff;
    activeSkill_Current_CD = static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

int32_t InGame_Hero::maxSkillSealTurn_ActiveSkill() const {
    // The longest running seal counts, not the sum: seals with 2 and 4 turns left give 4. The
    // result 0 means unsealed, which is what isInSkillSeal_ActiveSkill() tests.
    int32_t best = 0;
    for (const auto& s : skillSealList)
        if (s && s->activeSkillSeal && s->remainTurn > 0) best = std::max(best, s->remainTurn);
    return best;
}

int32_t InGame_Hero::maxSkillSealTurn_LeaderSkill() const {
    int32_t best = 0;
    // Same rule for leader skills. The two flags are separate, so one seal with both set counts
    // here and for the active skill.
    for (const auto& s : skillSealList)
        if (s && s->leaderSkillSeal && s->remainTurn > 0) best = std::max(best, s->remainTurn);
    return best;
}

std::string InGame_Hero::extraDetail() const {
    std::string out;
    // Lists seals with no turns left too, unlike the two methods above, so the text shows what is
    // still stored.
    for (const auto& s : skillSealList)
        if (s) out += "SkillSeal: " + s->getDebugStr() + "\n";
    return out;
}

const MemberTable<InGame_Hero>& InGame_Hero::members() {
    using C = InGame_Hero;
    // The team link comes first, so the pool is linked before the hero-level hit-point
    // entries are read (those write only the hero's own copies).
    static const MemberTable<C> table =
        MemberTable<C>("InGame_Hero")
            .field("__team", &C::team)
            .inherit(InGame_Character::members())
            .field("userHeroId", &C::userHeroId)
            .field("heroId", &C::heroId)
            .field("pos", &C::pos)
            .field("activeSkillName", &C::activeSkillName)
            .field("activeSkillDesc", &C::activeSkillDesc)
            .field("isActiveSkillAvailible", &C::isActiveSkillAvailible)
            .field("activeSkill_Max_CD", &C::activeSkill_Max_CD)
            .field("activeSkill_Current_CD", &C::activeSkill_Current_CD)
            .field("leaderSkillDataList", &C::leaderSkillDataList)
            .field("activeSkillDataList", &C::activeSkillDataList)
            .field("skillSealList", &C::skillSealList)
            .field("paperDollType", &C::paperDollType)
            .field("soundAssetBundleInfo_activeSkill", &C::soundAssetBundleInfo_activeSkill)
            .field("soundAssetBundleInfo_activeSkill_VO_List_sep_by_space",
                   &C::soundAssetBundleInfo_activeSkill_VO_List_sep_by_space)
            .field("soundAssetBundleInfo_fullStrike_VO_List_sep_by_space",
                   &C::soundAssetBundleInfo_fullStrike_VO_List_sep_by_space)
            .field("talentDataList", &C::talentDataList);
    return table;
}
