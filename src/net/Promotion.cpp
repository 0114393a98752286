/*
 * Reads a promotion from its JSON element, works out what it links to and decides whether it is
 * live. init runs in two stages: the plain fields come first, then the extra text is parsed into
 * extraDict, validList and linkedType. The link getters and eventValid read only those stored
 * results, so init must have run before they give useful answers. Times are compared as Unix
 * seconds, with 0 standing for a bound that is not set.
 */
#include "net/Promotion.h"

#include "foundation/DateTimeHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

namespace {

// Checks only that the key exists. A null value passes, and the caller decides whether null is
// allowed. The result refers into d, so d must outlive it.
const Value& required(const Value& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end()) throw FormatException(std::string("promotion: missing \"") + key + "\"");
    return *it;
}

// Unix seconds of the text; year 1 (far before 1970) when it does not parse.
int64_t unixOf(const std::string& text) {
    // A failed parse lands far below zero, so it cannot be mistaken for the 0 that eventValid
    // reads as no bound.
    return DateTimeHelper::ConvertToUnixTimestamp(DateTimeHelper::ToDateTime(text, "yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

void Promotion::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (promotionDataDict && promotionDataDict->is_object()) {
        const Value& d = *promotionDataDict;
        const Value& id = required(d, "promotion_id");
        const Value& t = required(d, "title");
        const Value& ty = required(d, "type");
        // These three are checked before any field is stored, so an entry lacking one of them
        // leaves the promotion untouched.
        if (id.is_null() || t.is_null() || ty.is_null()) throw FormatException("promotion: a required value is null");
        promotionId = static_cast<int32_t>(ObjectExtensions::ToInt64(id));
        title = ObjectExtensions::ToString(t);
        // From here on a null value is accepted and keeps the field's present value, which on a
        // fresh object is its default. The key must still be there.
        if (const Value& v = required(d, "description"); !v.is_null()) description = ObjectExtensions::ToString(v);
        if (const Value& v = required(d, "order"); !v.is_null()) order = static_cast<int32_t>(ObjectExtensions::ToInt64(v));
        if (const Value& v = required(d, "extra"); !v.is_null()) extra = ObjectExtensions::ToString(v);
        type = static_cast<int32_t>(ObjectExtensions::ToInt64(ty));
        if (const Value& v = required(d, "valid_weekday"); !v.is_null())
            weekDay = static_cast<int32_t>(ObjectExtensions::ToInt64(v));
        if (const Value& v = required(d, "valid_from"); !v.is_null()) validFrom = ObjectExtensions::ToString(v);
        if (const Value& v = required(d, "valid_to"); !v.is_null()) validTo = ObjectExtensions::ToString(v);
    }
    // Parsed only while extraDict is unset. When extra is none or empty the block is skipped, so
    // linkedType stays 0 instead of becoming None (6).
    if (extra && !extra->empty() && !extraDict) {
        // With exceptions turned off, bad JSON yields a discarded value that is not an object.
        // Broken text and valid text such as "[1, 2]" therefore end in the same throw.
        Value parsed = Value::parse(*extra, nullptr, false);
        if (!parsed.is_object()) throw FormatException("promotion: extra is no JSON object");
        extraDict = std::make_shared<Value>(parsed);
        if (auto w = parsed.find("multi_valid_from_to"); w != parsed.end()) {
            if (!w->is_array()) throw FormatException("promotion: multi_valid_from_to is no list");
            Value list = Value::array();
            // An element that is no object becomes an empty one, which eventValid skips because it
            // has neither bound.
            for (const auto& e : *w) list.push_back(e.is_object() ? e : Value::object());
            validList = std::make_shared<Value>(list);
        }
        // The order of the tests is the precedence when several keys are present: {"url",
        // "themeId"} gives Banner, and {"shop", "payment"} gives Payment.
        linkedType = parsed.contains("themeId")            ? LinkedType::Banner
                     : parsed.contains("payment")          ? LinkedType::Payment
                     : parsed.contains("shop")             ? LinkedType::Shop
                     : parsed.contains("url")              ? LinkedType::URL
                     : parsed.contains("hero_summon_type") ? LinkedType::HERO_SUMMON
                                                           : LinkedType::None;
    }
}

std::string Promotion::url() const {
    // Looks at the key and not at linkedType, so an entry linked as Payment can still return a
    // url.
    if (!extraDict || !extraDict->contains("url")) return {};
    return ObjectExtensions::ToString((*extraDict)["url"]);
}

int32_t Promotion::target() const {
    if (!extraDict || !extraDict->contains("target")) return 0;
    // A target that does not convert counts as 0, the same as a missing one.
    try {
        return static_cast<int32_t>(ObjectExtensions::ToInt64((*extraDict)["target"]));
    } catch (const std::exception&) {
        return 0;
    }
}

bool Promotion::eventValid() const {
    const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // A positive weekday decides alone and the dates are not looked at; 0 goes on to the windows.
    if (weekDay > 0) return DateTimeHelper::IsValidWeekDay(now, weekDay);
    if (validList && validList->is_array()) {
        for (const auto& e : *validList) {
            // A window needs both keys; one without its end is passed over, not treated as
            // open-ended.
            if (!e.contains("valid_from") || !e.contains("valid_to")) continue;
            int64_t from = unixOf(ObjectExtensions::ToString(e["valid_from"]));
            int64_t to = unixOf(ObjectExtensions::ToString(e["valid_to"]));
            if (from > now) continue;
            // Both bounds are inclusive. One matching window is enough, and if none matches the
            // main window below still gets its say.
            if (to == 0 || now <= to) return true;
        }
    }
    // For example, with now at 1800000000, a start of "2027-01-15 08:00:01" becomes 1800000001 and
    // the promotion is not live yet.
    int64_t start = validFrom ? unixOf(*validFrom) : 0, end = validTo ? unixOf(*validTo) : 0;
    if (start == 0 && end == 0) return true;
    return start <= now && (end == 0 || now <= end);
}

const MemberTable<Promotion>& Promotion::members() {
    static const MemberTable<Promotion> table = MemberTable<Promotion>("Promotion")
                                                    .inherit(DataModelBase::members())
                                                    .field("promotionDataDict", &Promotion::promotionDataDict)
                                                    .field("promotionId", &Promotion::promotionId)
                                                    .field("title", &Promotion::title)
                                                    .field("description", &Promotion::description)
                                                    .field("order", &Promotion::order)
                                                    .field("extra", &Promotion::extra)
                                                    .field("type", &Promotion::type)
                                                    .field("linkedType", &Promotion::linkedType)
                                                    .field("weekDay", &Promotion::weekDay)
                                                    .field("validFrom", &Promotion::validFrom)
                                                    .field("validTo", &Promotion::validTo)
                                                    .field("extraDict", &Promotion::extraDict)
                                                    .field("validList", &Promotion::validList);
    return table;
}
