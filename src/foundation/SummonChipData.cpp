/*
 * Turns the raw texts of one chip summon row into a price the summon code can use, and answers
 * whether the offer's date window is open. init has to run before the parsed objects and price
 * fields mean anything; it leaves the text columns as they were and writes its results beside
 * them. A requirement that cannot be read marks the row unusable and logs an error that names the
 * row's id. eventValid needs no init, since it reads the two date texts directly each time it is
 * called.
 */
#include "foundation/SummonChipData.h"

#include <exception>
#include <limits>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"

namespace {

constexpr const char* kSummonChipDateFormat = "yyyy-MM-dd HH:mm:ss";

// Null covers two cases alike: text that is not JSON, and JSON of another kind such as "[1]". Code
// that uses the result has to test the pointer first.
std::shared_ptr<Value> summonChipObjectOf(const std::string& text) {
    Value parsed = Value::parse(text, nullptr, false);
    if (!parsed.is_object()) return nullptr;
    return std::make_shared<Value>(std::move(parsed));
}

// Unix seconds of a window end; 0 for null (no bound). A text that does not parse gives
// year 1, far before 1970, so as an end it closes the window for good.
int64_t summonChipUnixOf(const std::optional<std::string>& text) {
    // 0 doubles as the mark for "no bound", which eventValid relies on when it compares start and
    // end with 0.
    if (!text) return 0;
    return DateTimeHelper::ConvertToUnixTimestamp(DateTimeHelper::ToDateTime(*text, kSummonChipDateFormat));
}

}  // namespace

void SummonChipData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    requirementDict = summonChipObjectOf(requirement);
    rewardDict = summonChipObjectOf(reward);
    extraDict = summonChipObjectOf(extra);
    // A forced init can run on a row that already holds a price, so the old one is dropped first.
    // Without the clear, the loop below would append the same pairs a second time.
    requirementItemId = 0;
    requirementItemCount = 0;
    requirementCoin = 0;
    requirementItems.clear();
    requirementUsable = true;
    const std::string rowName = "SummonChipData " + std::to_string(hero_summon_id);
    if (!requirementDict) {
        // Such a row cannot price a summon; the tab leaves it out rather than offer it free.
        DebugHelper::LogError(rowName + ": \"requirement\" is no JSON object");
        requirementUsable = false;
        return;
    }
    try {
        // A requirement without "item" is still usable: {"coin":100} gives item id 0, count 0 and
        // coin 100.
        if (requirementDict->contains("item")) {
            const Value& item = (*requirementDict)["item"];
            // Nothing has been stored yet at this point, so the price fields are still the zeros
            // set above.
            if (!item.is_object()) {
                DebugHelper::LogError(rowName + ": requirement \"item\" is no object");
                requirementUsable = false;
                return;
            }
            // With {"101":10,"102":5} requirementItems becomes (101,10), (102,5), while the two
            // single fields end as 102 and 5 because each pass overwrites them.
            for (auto it = item.begin(); it != item.end(); ++it) {
                // JSON keys are text, so the id is wrapped in a Value to go through the same
                // conversion as the count.
                requirementItemId = ObjectExtensions::ToInt(Value(it.key()));
                requirementItemCount = ObjectExtensions::ToInt(it.value());
                requirementItems.emplace_back(requirementItemId, requirementItemCount);
            }
        }
        if (requirementDict->contains("coin")) requirementCoin = ObjectExtensions::ToInt((*requirementDict)["coin"]);
    } catch (const std::exception& e) {
        DebugHelper::LogError(rowName + ": requirement does not convert (" + e.what() + ")");
        // The conversion can fail halfway, for example on a bad coin after the item pairs were
        // stored. Everything goes back to empty so that no partial price remains.
        requirementItemId = 0;
        requirementItemCount = 0;
        requirementCoin = 0;
        requirementItems.clear();
        requirementUsable = false;
    }
}

bool SummonChipData::eventValid() const {
    int64_t start = summonChipUnixOf(valid_from);
    int64_t end = summonChipUnixOf(valid_to);
    // With no bound on either side the answer does not depend on the clock, so the clock is not
    // read.
    if (start == 0 && end == 0) return true;
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // A missing end becomes the largest value so that one comparison serves both cases. A missing
    // start can stay 0, which lies before any present time.
    if (end == 0) end = std::numeric_limits<int64_t>::max();
    return start <= now && now <= end;
}

const MemberTable<SummonChipData>& SummonChipData::members() {
    using C = SummonChipData;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The names are separate strings: renaming a field in C++ does not rename it
    // here.
    static const MemberTable<C> table = MemberTable<C>("SummonChipData")
        .inherit(DataModelBase::members())
        .field("hero_summon_id", &C::hero_summon_id)
        .field("type", &C::type)
        .field("hero_id", &C::hero_id)
        .field("requirement", &C::requirement)
        .field("reward", &C::reward)
        .field("extra", &C::extra)
        .field("valid_from", &C::valid_from)
        .field("valid_to", &C::valid_to)
        .field("requirementDict", &C::requirementDict)
        .field("rewardDict", &C::rewardDict)
        .field("extraDict", &C::extraDict)
        .field("requirementItemId", &C::requirementItemId)
        .field("requirementItemCount", &C::requirementItemCount)
        .field("requirementCoin", &C::requirementCoin)
        .field("requirementUsable", &C::requirementUsable);
    return table;
}
