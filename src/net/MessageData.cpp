#include "net/MessageData.h"

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/DictReader.h"
#include "net/Reward.h"

namespace {

MessageData::MessageType typeOf(const Value& v) {
    static const std::pair<const char*, MessageData::MessageType> names[] = {
        {"None", MessageData::MessageType::None},
        {"General", MessageData::MessageType::General},
        {"Gift", MessageData::MessageType::Gift},
        {"Constellation", MessageData::MessageType::Constellation}};
    if (v.is_string())
        for (const auto& [n, t] : names)
            if (v.get<std::string>() == n) return t;
    return static_cast<MessageData::MessageType>(ObjectExtensions::ToInt(v));
}

}  // namespace

void MessageData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!messageDict) return;
    const Value& d = *messageDict;
    user_message_id = DictReader::toInt(d, "user_message_id");
    type = typeOf(DictReader::require(d, "type"));
    if (DictReader::hasValue(d, "status")) status = static_cast<MessageStatus>(DictReader::toInt(d, "status"));
    if (DictReader::hasValue(d, "title")) title = DictReader::text(d, "title");
    if (DictReader::hasValue(d, "content")) content = DictReader::text(d, "content");
    reward = nullptr;
    if (DictReader::hasValue(d, "extra")) {
        const Value& e = d["extra"];
        auto extra = e.is_object() ? std::make_shared<Value>(e)
                                   : (e.is_string() ? parseJsonObject(e.get<std::string>()) : nullptr);
        if (extra && extra->contains("reward") && (*extra)["reward"].is_object())
            reward = std::make_shared<Reward>(std::make_shared<Value>((*extra)["reward"]));
    }
    if (DictReader::hasValue(d, "valid_to")) {
        valid_to = DictReader::text(d, "valid_to");
        valid_to_ts = parseServerDate(valid_to);
    }
    read = DictReader::hasValue(d, "read") && DictReader::isOne(d, "read");
    if (DictReader::hasValue(d, "message_ts")) message_ts = DictReader::toInt64(d, "message_ts");
}

const MemberTable<MessageData>& MessageData::members() {
    static const MemberTable<MessageData> table = MemberTable<MessageData>("MessageData")
                                                      .inherit(DataModelBase::members())
                                                      .field("messageDict", &MessageData::messageDict)
                                                      .field("user_message_id", &MessageData::user_message_id)
                                                      .field("type", &MessageData::type)
                                                      .field("status", &MessageData::status)
                                                      .field("title", &MessageData::title)
                                                      .field("content", &MessageData::content)
                                                      .field("reward", &MessageData::reward)
                                                      .field("valid_to", &MessageData::valid_to)
                                                      .field("valid_to_ts", &MessageData::valid_to_ts)
                                                      .field("read", &MessageData::read)
                                                      .field("message_ts", &MessageData::message_ts);
    return table;
}
