/*
 * Pairs the plain columns of the row with the values init works out from them, the columns
 * standing first and the derived fields below. Derived fields start at zero or as absent
 * optionals, so code that reads them needs init to have run first. paperDollType and
 * heroRarityDisplay offer typed views of a hero without storing anything more.
 */
#pragma once
// A hero's content row ("tbl_hero") and what init derives from it. Saved with heroes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/Element.h"
#include "foundation/DataModelBase.h"

class HeroData : public DataModelBase {
public:
    // The underlying type is fixed, so casting any int to this enum is well defined, but a value
    // such as 7 matches no enumerator.
    enum class PaperDollType : int32_t { Image = 0, Skeleton = 1, SkeletonAnimation = 2 };
    enum class HeroRarityDisplay : int32_t { Normal = 0, Silver = 1, Gold = 2 };

    int hero_id = 0;
    std::string name;
    std::string asset_key;
    int rarity = 0;
    int race = 0;
    int element = 0;
    int type = 0;
    int max_level = 0;
    int exp_type = 0;
    int attribute_curve_type = 0;
    int base_attack = 0;
    int base_hp = 0;
    int base_critical = 0;
    float base_critical_chance = 0;
    int max_attack = 0;
    int max_hp = 0;
    int max_critical = 0;
    float max_critical_chance = 0;
    int max_absorb_attack = 0;
    int max_absorb_hp = 0;
    int max_absorb_critical = 0;
    int leader_skill_id = 0;
    int active_skill_id = 0;
    int awoken_skill_id = 0;
    int swallow_group = 0;
    std::string swallow_require_group;
    int swallow_cost = 0;
    int supplement_attack = 0;
    int supplement_hp = 0;
    int supplement_critical = 0;
    int supplement_active_skill_exp = 0;
    int sell_price = 0;
    int paper_doll = 0;
    std::string merge_label;
    std::string cv;
    std::string sound_asset_key_list;
    std::string sound_asset_bundle_info;
    std::string show_ts;

    // Derived by init.
    Element real_element;
    float attriibuteCurveValue = 0;
    // An absent optional is distinct from a present but empty list, so test for a value before
    // reading.
    std::optional<std::vector<std::string>> mergeLabels;
    std::optional<std::vector<int>> swallowRequireGroupList;
    std::optional<std::vector<std::string>> soundAssetKeyList;
    std::optional<std::string> soundAssetBundleInfo_activeSkill;
    std::optional<std::string> soundAssetBundleInfo_activeSkill_VO_List_sep_by_space;
    std::optional<std::string> soundAssetBundleInfo_fullStrike_VO_List_sep_by_space;
    // Wider than the int columns, so values above 2147483647 fit.
    int64_t show_timestamp = 0;

    void init(bool forceInit) override;
    PaperDollType paperDollType() const;
    HeroRarityDisplay heroRarityDisplay() const;

    static const MemberTable<HeroData>& members();
};
