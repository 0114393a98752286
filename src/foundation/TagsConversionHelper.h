#pragma once
// Expands the tags that skill, talent, hero and message texts carry:
//   "(\[\[.*?\]\])"          a localisation token, replaced by its localised text; the
//                            shortest match, so "[[a]] and [[b]]" looks up each key;
//   "\[([^\]]+)_([^\]]+)\]"  a skill stat, name "atk" or "hp" and a factor (split at the
//                            last "_"), replaced by floor(real attack or hit points x
//                            factor); "0" for another name or a factor that is not a number;
//   "\[name\]"               the hero's localised name;
//   "(\{\{x\}\})"            a talent's display value.
//
// The hero and talent overloads take any player-state object carrying the fields read
// (`realAtk`, `realHp`, `heroData` with `name`; `talent_id`, `rate`, `displayValue`), as
// members or getters, held directly or through a pointer.
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Value.h"

namespace tags_detail {

template <typename T>
const auto& deref(const T& v) {
    if constexpr (requires { *v; v == nullptr; })
        return *v;
    else
        return v;
}

#define QB_TAGS_FIELD(NAME)                                        \
    template <typename T>                                          \
    auto NAME(const T& object) {                                   \
        const auto& o = deref(object);                             \
        if constexpr (requires { o.NAME(); })                      \
            return o.NAME();                                       \
        else                                                       \
            return o.NAME;                                         \
    }
QB_TAGS_FIELD(realAtk)
QB_TAGS_FIELD(realHp)
QB_TAGS_FIELD(heroData)
QB_TAGS_FIELD(name)
QB_TAGS_FIELD(talent_id)
QB_TAGS_FIELD(rate)
QB_TAGS_FIELD(displayValue)
#undef QB_TAGS_FIELD

template <typename H>
std::string heroName(const H& userHero) {
    const auto& data = heroData(userHero);
    if constexpr (requires { data == nullptr; })
        if (data == nullptr) return std::string();
    return std::string(name(data));
}

template <typename V>
std::string text(const V& v) {
    if constexpr (std::is_convertible_v<V, std::string>)
        return std::string(v);
    else
        return std::to_string(v);
}

}  // namespace tags_detail

class TagsConversionHelper {
public:
    static constexpr const char* TokenPattern = R"((\[\[.*?\]\]))";
    static constexpr const char* SkillStatPattern = R"(\[([^\]]+)_([^\]]+)\])";
    static constexpr const char* HeroNamePattern = R"(\[name\])";
    static constexpr const char* TalentValuePattern = R"((\{\{x\}\}))";

    template <typename UserHero>
    static std::string ConvertSkillTags(const UserHero& userHero, const std::string& input) {
        return convertSkillTags(static_cast<double>(tags_detail::realAtk(userHero)),
                                static_cast<double>(tags_detail::realHp(userHero)), tags_detail::heroName(userHero),
                                input);
    }
    template <typename UserHero>
    static std::string ConvertHeroNameTags(const UserHero& userHero, const std::string& input) {
        return convertHeroNameTags(tags_detail::heroName(userHero), input);
    }
    static std::string ConvertMessageTags(const std::string& input);
    template <typename Talent>
    static std::string ConvertTalentTags(const Talent& talent) {
        return convertTalentTags(tags_detail::text(tags_detail::talent_id(talent)),
                                 tags_detail::text(tags_detail::rate(talent)),
                                 tags_detail::text(tags_detail::displayValue(talent)), false);
    }
    template <typename Talent>
    static std::string ConvertTalentTagsWithColor(const Talent& talent) {
        return convertTalentTags(tags_detail::text(tags_detail::talent_id(talent)),
                                 tags_detail::text(tags_detail::rate(talent)),
                                 tags_detail::text(tags_detail::displayValue(talent)), true);
    }
    // The localised text of input in which, entry by entry in order, every occurrence of
    // the entry's key is replaced by the localised text of its value (in its text form).
    static std::string replaceG11NText(const std::string& input, const std::vector<std::pair<std::string, Value>>& replacements);
    static std::string replaceG11NText(const std::string& input, const Value& replacements);

    // The cores the overloads above call.
    static std::string convertSkillTags(double realAtk, double realHp, const std::string& heroNameKey,
                                        const std::string& input);
    static std::string convertHeroNameTags(const std::string& heroNameKey, const std::string& input);
    static std::string convertTalentTags(const std::string& talentId, const std::string& rate,
                                         const std::string& displayValue, bool withColor);
};
