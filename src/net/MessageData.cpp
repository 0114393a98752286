/*
 * Reads one mail block into a MessageData and words the age of the mail. init takes the fields
 * from messageDict through DictReader, turns type and status into enum members through one shared
 * template with a name table for each, builds the reward out of the parsed extra text, and
 * releases the block as its last step. The caller has to set messageDict before init, which
 * otherwise returns without reading anything. getMailTimeString keeps no state: init passes it the
 * current time less message_ts and stores the text it returns.
 */
#include "net/MessageData.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/DateTimeHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/DictReader.h"
#include "net/Reward.h"
#include "platform/engine/Log.h"
#include "platform/gui/Localization.h"

namespace {

// The sizes are compared first because std::equal is given no end for the second range and would
// read past a shorter bs. The casts to unsigned char are needed as std::tolower is undefined for a
// negative char.
bool messageDataSameName(const std::string& a, const char* b) {
    const std::string bs(b);
    return a.size() == bs.size() && std::equal(a.begin(), a.end(), bs.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A member by its number, or by its name in any letter case; a name that is no member
// raises, as the number of a name would be a guess.
template <typename E, size_t N>
E messageDataMember(const Value& v, const std::pair<const char*, E> (&names)[N], const char* key) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        for (const auto& [n, member] : names)
            if (messageDataSameName(text, n)) return member;
        // Text that matches no name may still be a number sent as text: "3" is not in the type
        // table, parses to 3 and becomes Constellation.
        int32_t number = 0;
        if (ObjectExtensions::tryParseInt32(text, number)) return static_cast<E>(number);
        throw InvalidOperationException(std::string("'") + key + "': \"" + text + "\" is no member");
    }
    return static_cast<E>(DictReader::naming(key, [&] { return ObjectExtensions::ToInt(v); }));
}

// The table needs a row for each enumerator. Without its row a new member would still be accepted
// by number, but its name would raise.
const std::pair<const char*, MessageData::MessageType> kMessageDataTypeNames[] = {
    {"None", MessageData::MessageType::None},
    {"General", MessageData::MessageType::General},
    {"Gift", MessageData::MessageType::Gift},
    {"Constellation", MessageData::MessageType::Constellation}};
const std::pair<const char*, MessageData::MessageStatus> kMessageDataStatusNames[] = {
    {"Normal", MessageData::MessageStatus::Normal}, {"UnClaim", MessageData::MessageStatus::UnClaim}};

}  // namespace

void MessageData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!messageDict) return;
    const Value& d = *messageDict;
    // Read before the rest because the error lines below quote messageID.
    messageID = DictReader::toInt(d, "user_message_id");
    type = messageDataMember(DictReader::require(d, "type"), kMessageDataTypeNames, "type");
    if (DictReader::hasValue(d, "status"))
        status = messageDataMember(d["status"], kMessageDataStatusNames, "status");
    if (DictReader::hasValue(d, "title")) title = DictReader::text(d, "title");
    if (DictReader::hasValue(d, "content")) content = DictReader::text(d, "content");

    // Emptied before the optional read, so that a forced second init on a block without "extra"
    // keeps no earlier reward. status, title, content and message_ts are instead overwritten only
    // when the new block has them.
    extra.clear();
    reward = nullptr;
    if (DictReader::hasValue(d, "extra")) {
        const Value& e = d["extra"];
        // An object instead of its text is taken as the object itself.
        extra = e.is_object() ? std::string(e.dump()) : ObjectExtensions::ToString(e);
    }
    if (!extra.empty()) {
        // Text that does not parse is logged and the message stays usable. extra keeps the text,
        // so ContainReward is still true while reward is null.
        auto parsed = parseJsonObject(extra);
        if (!parsed) {
            engine::Log::error("MessageData " + std::to_string(messageID) + ": extra is no JSON object, no reward");
        } else if (auto r = parsed->find("reward"); r != parsed->end()) {
            // The dictionary is copied into a Value of its own, as parsed ends with this block.
            if (r->is_object())
                reward = std::make_shared<Reward>(std::make_shared<Value>(*r));
            else
                engine::Log::error("MessageData " + std::to_string(messageID) + ": extra.reward is no dictionary");
        }
    }

    valid_to.clear();
    validTo = 0;
    if (DictReader::hasValue(d, "valid_to")) valid_to = DictReader::text(d, "valid_to");
    read = DictReader::hasValue(d, "read") && DictReader::isOne(d, "read");
    // Converted only when there is text, so 0 keeps meaning no end date. "2027-01-01 00:00:00"
    // gives 1798761600.
    if (!valid_to.empty())
        validTo = DateTimeHelper::ConvertToUnixTimestamp(DateTimeHelper::ToDateTime(valid_to, "yyyy-MM-dd HH:mm:ss"));
    if (DictReader::hasValue(d, "message_ts")) message_ts = DictReader::toInt64(d, "message_ts");
    messageTime = getMailTimeString(DateTimeHelper::getCurrentTimeStamp(true, true) - message_ts);
    // d refers into this block, so it may be released only after the last read.
    messageDict = nullptr;
}

std::string MessageData::getMailTimeString(int64_t d) {
    float quotient = 0;
    const char* unit = nullptr;
    // The limits are exclusive: 3599 is still in minutes and rounds up to 60, while 3600 becomes 1
    // in the next unit. Negative ages also land here, so -600 gives -10.
    if (d < 3600) {
        quotient = static_cast<float>(d) / 60.0f;
        unit = "[[common_last_login_minute]]";
    } else if (d < 86400) {
        quotient = static_cast<float>(d) / 3600.0f;
        unit = "[[common_last_login_time]]";
    } else {
        quotient = static_cast<float>(d) / 86400.0f;
        unit = "[[common_last_login_date]]";
    }
    // Whole numbers only; a small negative age rounds up to 0, never "-0".
    const auto n = static_cast<int64_t>(std::ceil(quotient));
    // No space is put between number and unit, so any gap has to be part of the localised text.
    return std::to_string(n) + gui::Localization::get(unit);
}

// Built on the first call and shared by all later ones; the base class's entries are taken in
// before the fields of this class.
const MemberTable<MessageData>& MessageData::members() {
    static const MemberTable<MessageData> table = MemberTable<MessageData>("MessageData")
                                                      .inherit(DataModelBase::members())
                                                      .field("messageDict", &MessageData::messageDict)
                                                      .field("type", &MessageData::type)
                                                      .field("status", &MessageData::status)
                                                      .field("messageID", &MessageData::messageID)
                                                      .field("title", &MessageData::title)
                                                      .field("content", &MessageData::content)
                                                      .field("extra", &MessageData::extra)
                                                      .field("valid_to", &MessageData::valid_to)
                                                      .field("validTo", &MessageData::validTo)
                                                      .field("read", &MessageData::read)
                                                      .field("message_ts", &MessageData::message_ts)
                                                      .field("messageTime", &MessageData::messageTime)
                                                      .field("reward", &MessageData::reward);
    return table;
}
