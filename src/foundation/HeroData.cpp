#include "foundation/HeroData.h"

#include "foundation/ObjectExtensions.h"

namespace {

std::optional<std::vector<std::string>> textList(const std::string& json) {
    auto v = DataModelBase::parseJson(json);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : *v) out.push_back(e.is_string() ? e.get<std::string>() : e.dump());
    return out;
}

std::optional<std::string> joinTexts(const Value& list) {
    if (!list.is_array() || list.empty()) return std::nullopt;
    std::string out;
    for (const auto& e : list) {
        if (!out.empty()) out += ' ';
        out += e.is_string() ? e.get<std::string>() : e.dump();
    }
    return out;
}

}  // namespace

void HeroData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    real_element = Element(element);
    switch (attribute_curve_type) {
        case 3: attriibuteCurveValue = 1.5f; break;
        case 2: attriibuteCurveValue = 1.0f; break;
        case 1: attriibuteCurveValue = 0.67f; break;
        default: break;
    }
    if (!sound_asset_key_list.empty()) soundAssetKeyList = textList(sound_asset_key_list);
    if (!merge_label.empty()) mergeLabels = textList(merge_label);
    if (!swallow_require_group.empty()) {
        safely("HeroData " + std::to_string(hero_id) + " swallow_require_group", [&] {
            auto v = parseJson(swallow_require_group);
            if (!v || !v->is_array()) return;
            std::vector<int> groups;
            for (const auto& e : *v) groups.push_back(ObjectExtensions::ToInt(e));
            swallowRequireGroupList = std::move(groups);
        });
    }
    if (!sound_asset_bundle_info.empty()) {
        auto v = parseJson(sound_asset_bundle_info);
        if (v && v->is_object()) {
            if (auto it = v->find("active_skill"); it != v->end())
                soundAssetBundleInfo_activeSkill = it->is_string() ? it->get<std::string>() : it->dump();
            if (auto it = v->find("active_skill_vo"); it != v->end())
                soundAssetBundleInfo_activeSkill_VO_List_sep_by_space = joinTexts(*it);
            if (auto it = v->find("full_strike_vo"); it != v->end())
                soundAssetBundleInfo_fullStrike_VO_List_sep_by_space = joinTexts(*it);
        }
    }
    show_timestamp = -1;
    if (!show_ts.empty()) show_timestamp = parseServerDate(show_ts);
}

HeroData::PaperDollType HeroData::paperDollType() const {
    if (paper_doll == 1) return PaperDollType::Skeleton;
    if (paper_doll == 2) return PaperDollType::SkeletonAnimation;
    return PaperDollType::Image;
}

HeroData::HeroRarityDisplay HeroData::heroRarityDisplay() const {
    if (rarity < 3) return HeroRarityDisplay::Normal;
    if (rarity == 3) return HeroRarityDisplay::Silver;
    return HeroRarityDisplay::Gold;
}

const MemberTable<HeroData>& HeroData::members() {
    using H = HeroData;
    static const MemberTable<H> table = MemberTable<H>("HeroData")
        .inherit(DataModelBase::members())
        .field("hero_id", &H::hero_id)
        .field("name", &H::name)
        .field("asset_key", &H::asset_key)
        .field("rarity", &H::rarity)
        .field("race", &H::race)
        .field("element", &H::element)
        .field("type", &H::type)
        .field("max_level", &H::max_level)
        .field("exp_type", &H::exp_type)
        .field("attribute_curve_type", &H::attribute_curve_type)
        .field("base_attack", &H::base_attack)
        .field("base_hp", &H::base_hp)
        .field("base_critical", &H::base_critical)
        .field("base_critical_chance", &H::base_critical_chance)
        .field("max_attack", &H::max_attack)
        .field("max_hp", &H::max_hp)
        .field("max_critical", &H::max_critical)
        .field("max_critical_chance", &H::max_critical_chance)
        .field("max_absorb_attack", &H::max_absorb_attack)
        .field("max_absorb_hp", &H::max_absorb_hp)
        .field("max_absorb_critical", &H::max_absorb_critical)
        .field("leader_skill_id", &H::leader_skill_id)
        .field("active_skill_id", &H::active_skill_id)
        .field("awoken_skill_id", &H::awoken_skill_id)
        .field("swallow_group", &H::swallow_group)
        .field("swallow_require_group", &H::swallow_require_group)
        .field("swallow_cost", &H::swallow_cost)
        .field("supplement_attack", &H::supplement_attack)
        .field("supplement_hp", &H::supplement_hp)
        .field("supplement_critical", &H::supplement_critical)
        .field("supplement_active_skill_exp", &H::supplement_active_skill_exp)
        .field("sell_price", &H::sell_price)
        .field("paper_doll", &H::paper_doll)
        .field("merge_label", &H::merge_label)
        .field("cv", &H::cv)
        .field("sound_asset_key_list", &H::sound_asset_key_list)
        .field("sound_asset_bundle_info", &H::sound_asset_bundle_info)
        .field("show_ts", &H::show_ts)
        .field("real_element", &H::real_element)
        .field("attriibuteCurveValue", &H::attriibuteCurveValue)
        .field("mergeLabels", &H::mergeLabels)
        .field("swallowRequireGroupList", &H::swallowRequireGroupList)
        .field("soundAssetKeyList", &H::soundAssetKeyList)
        .field("soundAssetBundleInfo_activeSkill", &H::soundAssetBundleInfo_activeSkill)
        .field("soundAssetBundleInfo_activeSkill_VO_List_sep_by_space", &H::soundAssetBundleInfo_activeSkill_VO_List_sep_by_space)
        .field("soundAssetBundleInfo_fullStrike_VO_List_sep_by_space", &H::soundAssetBundleInfo_fullStrike_VO_List_sep_by_space)
        .field("show_timestamp", &H::show_timestamp);
    return table;
}
