#include "battle/InGame_Hero.h"

#include <algorithm>
#include <climits>

#include "battle/InGame_Team.h"
#include "foundation/DataModelBase.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/TagsConversionHelper.h"
#include "net/UserHero.h"

std::vector<std::shared_ptr<InGame_Hero>> InGame_Hero::createFrom(const UserHeroTeam& team) {
    std::vector<std::shared_ptr<InGame_Hero>> out;
    for (const auto& [position, userHero] : team.teamHeroDict) {
        if (!userHero) continue;
        if (auto hero = createFrom(*userHero, position)) out.push_back(std::move(hero));
    }
    return out;
}

std::shared_ptr<InGame_Hero> InGame_Hero::createFrom(const UserHero& u, UserHeroTeam::JobRoll position) {
    if (!u.heroData) {
        DebugHelper::LogError("A team hero without its content row is left out of the battle: " +
                              std::to_string(u.userHeroId));
        return nullptr;
    }
    const HeroData& data = *u.heroData;
    auto hero = std::make_shared<InGame_Hero>(u.hp, u.exHp(), u.attack, u.exAttack(), u.critical, u.exCritical(),
                                              u.criticalChance, 0.0f, u.level, u.swallowCount, u.damageRate,
                                              u.defenseRate, data.real_element, data.asset_key, data.type, data.race);
    hero->userHeroId = u.userHeroId;
    hero->heroId = data.hero_id;
    hero->pos = static_cast<Hero_Pos>(static_cast<int32_t>(position));
    if (!u.activeSkillName.empty()) hero->activeSkillName = DataModelBase::localize(u.activeSkillName);
    if (!u.activeSkillDesc.empty())
        hero->activeSkillDesc = TagsConversionHelper::ConvertSkillTags(u, DataModelBase::localize(u.activeSkillDesc));
    hero->isActiveSkillAvailible = u.isActiveSkillAvailible();
    // Stand-in skill records: one per definition, in order (the skill engine reads them fully).
    if (u.leaderSkillDataList)
        for (const auto& def : *u.leaderSkillDataList) {
            auto skill = InGame_SkillData::createFrom(def && def->dataDict ? *def->dataDict : Value());
            skill->ownner_id = std::to_string(u.userHeroId) + "_ls";
            if (def && def->dataDict && def->dataDict->contains("id"))
                skill->id = ObjectExtensions::ToString((*def->dataDict)["id"]);
            hero->leaderSkillDataList.push_back(std::move(skill));
        }
    if (u.activeSkillDataList) {
        int i = 1;
        for (size_t n = 0; n < u.activeSkillDataList->size(); ++n) {
            auto skill = std::make_shared<InGame_SkillData>();
            skill->triggerChance = 1;
            skill->id = std::to_string(i++);
            hero->activeSkillDataList.push_back(std::move(skill));
        }
    }
    for (const auto& [slot, talent] : u.talentDict) {
        if (!talent) continue;
        auto t = std::make_shared<InGameTalentData>();
        t->talent_type = talent->talent_type;
        t->argsDict = talent->argsDict;
        hero->talentDataList.push_back(std::move(t));
    }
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

int32_t InGame_Hero::maxHp() const { return team ? team->maxHp : InGame_Character::maxHp(); }
int32_t InGame_Hero::currentHp() const { return team ? team->currentHp : InGame_Character::currentHp(); }
int32_t InGame_Hero::beforeDieHp() const { return team ? team->beforeDieHp : InGame_Character::beforeDieHp(); }

void InGame_Hero::updateHpMaxAndCurrent(bool proportional) {
    if (team) team->updateHpMaxAndCurrent(proportional);
    else InGame_Character::updateHpMaxAndCurrent(proportional);
}

void InGame_Hero::updateCurrentHp(int32_t diff) {
    if (team) team->updateCurrentHp(diff);
    else InGame_Character::updateCurrentHp(diff);
}

void InGame_Hero::updateActiveSkillCD(int32_t diff) {
    int64_t v = static_cast<int64_t>(activeSkill_Current_CD) + diff;
    activeSkill_Current_CD = static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

int32_t InGame_Hero::maxSkillSealTurn_ActiveSkill() const {
    int32_t best = 0;
    for (const auto& s : skillSealList)
        if (s && s->activeSkillSeal && s->remainTurn > 0) best = std::max(best, s->remainTurn);
    return best;
}

int32_t InGame_Hero::maxSkillSealTurn_LeaderSkill() const {
    int32_t best = 0;
    for (const auto& s : skillSealList)
        if (s && s->leaderSkillSeal && s->remainTurn > 0) best = std::max(best, s->remainTurn);
    return best;
}

std::string InGame_Hero::extraDetail() const {
    std::string out;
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
