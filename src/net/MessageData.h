#pragma once
// One mail message (an element of the "ml" list or the "mi" block). "type" and "status"
// come as a member number or a member name in any letter case; "extra" is JSON text whose
// "reward" dictionary becomes the message's reward. The source block is dropped once read.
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

    std::shared_ptr<Value> messageDict;  // the source block; set before init, dropped by it
    MessageType type = MessageType::None;
    MessageStatus status = MessageStatus::Normal;
    int32_t messageID = 0;  // "user_message_id"
    std::string title;      // a localisation key or a plain text
    std::string content;    // a key, or a text with "[[key]]" tokens
    std::string extra;      // JSON text; empty when the block has none
    std::string valid_to;   // "yyyy-MM-dd HH:mm:ss"; empty when absent
    int64_t validTo = 0;    // valid_to as Unix seconds (UTC); 0 without valid_to
    bool read = false;      // absent: unread
    int64_t message_ts = 0;
    std::string messageTime;         // the age text, computed once by init
    std::shared_ptr<Reward> reward;  // from "extra"."reward"; null without one

    // Requires "user_message_id" and "type"; a type or status name that is no member raises
    // InvalidOperationException. Does nothing when already initialised (unless forced) or
    // without a source block.
    void init(bool forceInit) override;

    bool ContainReward() const { return !extra.empty(); }

    // The age text: the elapsed seconds divided (in single precision) by a minute below an
    // hour (negative ages included), by an hour below a day, else by a day, rounded up and
    // followed at once by the localised unit.
    static std::string getMailTimeString(int64_t elapsedSeconds);

    static const MemberTable<MessageData>& members();
};
