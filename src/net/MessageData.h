#pragma once
// One mail message (an element of the "ml" list or the "mi" block). The source object is
// kept; "extra" is JSON text whose "reward" dictionary becomes the message's reward.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class Reward;

class MessageData : public DataModelBase {
public:
    enum class MessageType : int32_t { None = 0, General = 1, Gift = 2, Constellation = 3 };
    enum class MessageStatus : int32_t { Normal = 1, UnClaim = 2 };

    std::shared_ptr<Value> messageDict;  // the source object; kept by init
    int32_t user_message_id = 0;
    MessageType type = MessageType::None;
    MessageStatus status = MessageStatus::Normal;
    std::string title;
    std::string content;
    std::shared_ptr<Reward> reward;  // from "extra"."reward"; null without one
    std::string valid_to;            // "yyyy-MM-dd HH:mm:ss"
    int64_t valid_to_ts = 0;         // the same as Unix seconds
    bool read = false;               // absent: unread
    int64_t message_ts = 0;

    // Requires "user_message_id" and "type" (a name or a number).
    void init(bool forceInit) override;

    static const MemberTable<MessageData>& members();
};
