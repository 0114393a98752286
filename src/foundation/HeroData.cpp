#include "foundation/HeroData.h"

#include <algorithm>
#include <string_view>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"

namespace {

// The JSON columns of a hero row are flat in practice: a list of plain texts, a list of small
// integers, an object of texts and lists of texts. Parsing each into a loose value per row
// cost more than reading the whole row, so these forms are read in place. Anything else (an
// escape, a non-ASCII byte, a number that is not a small integer, nesting, bad JSON) makes the
// reader give up, and the column goes through the full parser as before: both give the same
// result for the forms read here.
class HeroFlatJsonReader {
public:
    explicit HeroFlatJsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool eat(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // The next character after white space is c (nothing is read).
    bool next(char c) {
        skipSpace();
        return p_ != end_ && *p_ == c;
    }
    // Only white space is left (the full parser allows it after the value).
    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }
    // A text of printable ASCII with no escapes.
    bool text(std::string_view& out) {
        if (!eat('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p_;
        }
        if (p_ == end_) return false;
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }
    // An integer as JSON writes it, of at most nine digits (so it fits an int).
    bool integer(int& out) {
        skipSpace();
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
        const char* start = p_;
        int v = 0;
        size_t digits = 0;
        // Digits past the ninth are only counted: adding them in could overflow the int.
        for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++digits)
            if (digits < 9) v = v * 10 + (*p_ - '0');
        if (digits > 9 || (digits > 1 && *start == '0')) return false;
        if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
        out = negative ? -v : v;
        return true;
    }
    // Elements a list in the text can hold at most (one more than its commas): reserving
    // that spares the growing vector its copies.
    static size_t listRoom(std::string_view text) { return static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1; }
    // A list, each element read by item; an empty list is fine.
    template <typename Item>
    bool list(Item&& item) {
        if (!eat('[')) return false;
        if (eat(']')) return true;
        do {
            if (!item()) return false;
        } while (eat(','));
        return eat(']');
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    const char* p_;
    const char* end_;
};

// A list of plain texts, or none when the column is some other form.
std::optional<std::vector<std::string>> heroFlatTextList(const std::string& json) {
    HeroFlatJsonReader r(json);
    std::vector<std::string> out;
    out.reserve(HeroFlatJsonReader::listRoom(json));
    const bool read = r.list([&] {
        std::string_view t;
        if (!r.text(t)) return false;
        out.emplace_back(t);
        return true;
    });
    if (!read || !r.atEnd()) return std::nullopt;
    return out;
}

std::optional<std::vector<std::string>> textList(const std::string& json) {
    if (auto flat = heroFlatTextList(json)) return flat;
    auto v = DataModelBase::parseJson(json);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(v->size());
    for (const auto& e : *v) out.push_back(e.is_string() ? e.get<std::string>() : std::string(e.dump()));
    return out;
}

std::optional<std::string> joinTexts(const Value& list) {
    if (!list.is_array() || list.empty()) return std::nullopt;
    std::string out;
    for (const auto& e : list) {
        if (!out.empty()) out += ' ';
        out += e.is_string() ? e.get<std::string>() : std::string(e.dump());
    }
    return out;
}

// The sound bundle column's members as init reads them.
struct HeroSoundBundleInfo {
    std::optional<std::string> activeSkill;
    std::optional<std::string> activeSkillVo;
    std::optional<std::string> fullStrikeVo;
    bool hasActiveSkill = false;  // each member only set when its key is there
    bool hasActiveSkillVo = false;
    bool hasFullStrikeVo = false;
};

// The flat form: an object of plain texts and lists of plain texts, "active_skill" a text
// and the two voice lists lists. A repeated key takes its last value, as the full parser does.
std::optional<HeroSoundBundleInfo> heroFlatSoundBundleInfo(const std::string& json) {
    HeroFlatJsonReader r(json);
    HeroSoundBundleInfo info;
    std::string_view t;
    // A voice list joined as joinTexts does: a space between elements once there is text
    // before, none for an empty list.
    auto voiceList = [&](std::optional<std::string>& member) {
        std::string joined;
        size_t items = 0;
        const bool read = r.list([&] {
            if (!r.text(t)) return false;
            if (!joined.empty()) joined += ' ';
            joined += t;
            ++items;
            return true;
        });
        if (read) member = items ? std::optional<std::string>(std::move(joined)) : std::nullopt;
        return read;
    };
    if (!r.eat('{')) return std::nullopt;
    if (!r.eat('}')) {
        do {
            std::string_view key;
            if (!r.text(key) || !r.eat(':')) return std::nullopt;
            bool read = false;
            if (key == "active_skill") {
                read = r.text(t);
                if (read) info.activeSkill = std::string(t);
                info.hasActiveSkill = true;
            } else if (key == "active_skill_vo") {
                read = voiceList(info.activeSkillVo);
                info.hasActiveSkillVo = true;
            } else if (key == "full_strike_vo") {
                read = voiceList(info.fullStrikeVo);
                info.hasFullStrikeVo = true;
            } else if (r.next('"')) {
                read = r.text(t);
            } else {
                read = r.list([&] { return r.text(t); });
            }
            if (!read) return std::nullopt;
        } while (r.eat(','));
        if (!r.eat('}')) return std::nullopt;
    }
    if (!r.atEnd()) return std::nullopt;
    return info;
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
        HeroFlatJsonReader r(swallow_require_group);
        std::vector<int> groups;
        groups.reserve(HeroFlatJsonReader::listRoom(swallow_require_group));
        const bool read = r.list([&] {
            int g = 0;
            if (!r.integer(g)) return false;
            groups.push_back(g);
            return true;
        });
        if (read && r.atEnd()) {
            swallowRequireGroupList = std::move(groups);
        } else {
            // Not a plain list of integers: the full parser and the general conversion, whose
            // failure is logged with the row (the message is only built then).
            try {
                auto v = parseJson(swallow_require_group);
                if (v && v->is_array()) {
                    groups.clear();
                    for (const auto& e : *v) groups.push_back(ObjectExtensions::ToInt(e));
                    swallowRequireGroupList = std::move(groups);
                }
            } catch (const std::exception& ex) {
                DebugHelper::LogWarning("HeroData " + std::to_string(hero_id) + " swallow_require_group: " + ex.what());
            }
        }
    }
    if (!sound_asset_bundle_info.empty()) {
        if (auto flat = heroFlatSoundBundleInfo(sound_asset_bundle_info)) {
            if (flat->hasActiveSkill) soundAssetBundleInfo_activeSkill = std::move(flat->activeSkill);
            if (flat->hasActiveSkillVo) soundAssetBundleInfo_activeSkill_VO_List_sep_by_space = std::move(flat->activeSkillVo);
            if (flat->hasFullStrikeVo) soundAssetBundleInfo_fullStrike_VO_List_sep_by_space = std::move(flat->fullStrikeVo);
        } else if (auto v = parseJson(sound_asset_bundle_info); v && v->is_object()) {
            if (auto it = v->find("active_skill"); it != v->end())
                soundAssetBundleInfo_activeSkill = it->is_string() ? it->get<std::string>() : std::string(it->dump());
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
