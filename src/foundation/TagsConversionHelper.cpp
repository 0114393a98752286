/*
 * Expands tags inside game texts by searching for a pattern and building a new string from the
 * untouched parts and the replacements. One shared routine does the pattern work, and each public
 * function supplies the pattern and the text that replaces a match. Localised texts come from
 * gui::Localization at call time; only the compiled expressions are kept between calls. Bad
 * numbers and broken format texts lead to a fallback text instead of an exception.
 */
#include "foundation/TagsConversionHelper.h"

#include <cmath>
#include <functional>
#include <regex>

#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "platform/engine/Log.h"
#include "platform/gui/Localization.h"

namespace {

// Every match of the expression replaced by what the evaluator makes of it.
std::string replaceMatches(const std::string& input, const std::regex& re,
                           const std::function<std::string(const std::smatch&)>& evaluator) {
    std::string out;
    auto begin = input.cbegin();
    std::smatch m;
    auto searchFrom = begin;
    while (std::regex_search(searchFrom, input.cend(), m, re)) {
        out.append(searchFrom, m[0].first);
        // The replacement goes straight to the output and the search resumes in the input after
        // the match, so tags inside a replacement are not expanded again in this pass.
        out += evaluator(m);
        searchFrom = m[0].second;
        // An empty match would leave the search at the same place forever, so one character is
        // copied to move on.
        if (m[0].length() == 0) {
            if (searchFrom == input.cend()) break;
            out += *searchFrom++;
        }
    }
    out.append(searchFrom, input.cend());
    return out;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty search text is found at every position, so the loop below would have no proper end.
    if (what.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Steps over the inserted text. Replacing "-" with "[00FF00FF]-[-]" would otherwise find
        // its own dashes and grow without end.
        pos += with.size();
    }
    return text;
}

const std::regex& tokenRegex() {
    static const std::regex re(TagsConversionHelper::TokenPattern);
    return re;
}

}  // namespace

std::string TagsConversionHelper::ConvertMessageTags(const std::string& input) {
    // Group 1 includes the double brackets, so the lookup key is "[[msg_hi]]" and not "msg_hi".
    return replaceMatches(input, tokenRegex(), [](const std::smatch& m) { return gui::Localization::get(m.str(1)); });
}

std::string TagsConversionHelper::convertSkillTags(double realAtk, double realHp, const std::string& heroNameKey,
                                                   const std::string& input) {
    // The pattern needs an underscore, so "[name]" passes through untouched. A token such as
    // "[[msg_hi]]" does match, as the stat "[msg", and turns into "0]", so tokens must be
    // localised before the text gets here.
    static const std::regex re(SkillStatPattern);
    std::string out = replaceMatches(input, re, [&](const std::smatch& m) -> std::string {
        const std::string stat = m.str(1);
        double factor = 0;
        if (!ObjectExtensions::tryParseDouble(m.str(2), factor) || !std::isfinite(factor)) return "0";
        double base;
        if (stat == "atk")
            base = realAtk;
        else if (stat == "hp")
            base = realHp;
        else
            return "0";
        // Rounds towards minus infinity: 101 x 1.5 = 151.5 gives 151, and 101 x -1.5 gives -152.
        double v = std::floor(base * factor);
        // Casting a double outside the int64_t range is undefined behaviour; 9.2e18 lies just
        // below that limit of about 9.22e18.
        if (!std::isfinite(v) || std::abs(v) > 9.2e18) return "0";
        return std::to_string(static_cast<int64_t>(v));
    });
    // Names go in last, so a hero name that happens to contain something like "[atk_2]" is not
    // taken for a stat.
    return convertHeroNameTags(heroNameKey, out);
}

std::string TagsConversionHelper::convertHeroNameTags(const std::string& heroNameKey, const std::string& input) {
    static const std::regex re(HeroNamePattern);
    return replaceMatches(input, re, [&](const std::smatch&) { return gui::Localization::get(heroNameKey); });
}

std::string TagsConversionHelper::convertTalentTags(const std::string& talentId, const std::string& rate,
                                                    const std::string& displayValue, bool withColor) {
    static const std::regex re(TalentValuePattern);
    const std::string detail = gui::Localization::get("[[common_talent_detail]]");
    const std::string rateText = gui::Localization::get(StringFormat::format("[[common_talent_rate_{0}]]", rate));
    std::string description = gui::Localization::get(StringFormat::format("[[hero_talent_{0}_description]]", talentId));
    std::string value = displayValue;
    if (withColor) {
        // Every dash in the description is coloured, before the value is put in. In the other
        // order the dash in the value's own closing "[-]" would be wrapped as well and break the
        // markup.
        description = replaceAll(description, "-", "[00FF00FF]-[-]");
        value = "[00FF00FF]" + displayValue + "[-]";
    }
    description = replaceMatches(description, re, [&](const std::smatch&) { return value; });
    try {
        return StringFormat::format(detail, rateText, description);
    } catch (const std::exception& ex) {
        engine::Log::error("The talent detail text is not a valid format (" + std::string(ex.what()) + ")");
        // The description already holds the value, so only the rate and the surrounding layout are
        // lost.
        return description;
    }
}

std::string TagsConversionHelper::replaceG11NText(const std::string& input,
                                                  const std::vector<std::pair<std::string, Value>>& replacements) {
    // The input is usually a key, and the placeholders appear only in its localised text, so the
    // lookup must come before the replacing.
    std::string text = gui::Localization::get(input);
    for (const auto& [key, value] : replacements) {
        std::string v = value.is_string() ? value.get<std::string>() : ObjectExtensions::ToString(value);
        // Each entry works on the result of the one before, so a key that occurs in an earlier
        // entry's inserted text is replaced too. The order of entries can therefore matter.
        text = replaceAll(text, key, gui::Localization::get(v));
    }
    return text;
}

std::string TagsConversionHelper::replaceG11NText(const std::string& input, const Value& replacements) {
    std::vector<std::pair<std::string, Value>> list;
    // Anything but an object, such as null or an array, gives an empty list, and the result is
    // just the localised input.
    if (replacements.is_object())
        for (auto& [k, v] : replacements.items()) list.emplace_back(k, v);
    return replaceG11NText(input, list);
}
