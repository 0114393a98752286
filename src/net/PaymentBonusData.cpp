/*
 * Fills a purchase bonus from the JSON object in paymentBonusDict and registers its fields in a
 * member table. The source object must be set before init. Ordering is left to the shared
 * TaskRecord helper, which gets the id and the completed flag as member pointers and so relies on
 * both having been read.
 */
#include "net/PaymentBonusData.h"

#include "net/DictReader.h"
#include "net/TaskRecord.h"

void PaymentBonusData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // No source object means no read: the fields stay as they were.
    if (!paymentBonusDict) return;
    const Value& d = *paymentBonusDict;
    paymentBonusID = DictReader::toInt(d, "payment_bonus_id");
    name = DictReader::text(d, "name");
    description = DictReader::text(d, "description");
    completed = DictReader::isOne(d, "completed");
    claimed = DictReader::isOne(d, "claimed");
    // The key itself must exist; rewardOf then builds the Reward from its value.
    reward = TaskRecord::rewardOf(DictReader::require(d, "reward"));
}

ModelList<PaymentBonusData> PaymentBonusData::ordered(const ModelList<PaymentBonusData>& list) {
    return TaskRecord::ordered(list, &PaymentBonusData::paymentBonusID, &PaymentBonusData::completed);
}

const MemberTable<PaymentBonusData>& PaymentBonusData::members() {
    // One table for the whole program, created on first use.
    static const MemberTable<PaymentBonusData> table = MemberTable<PaymentBonusData>("PaymentBonusData")
        .inherit(DataModelBase::members())
        .field("paymentBonusDict", &PaymentBonusData::paymentBonusDict)
        .field("paymentBonusID", &PaymentBonusData::paymentBonusID)
        .field("name", &PaymentBonusData::name)
        .field("description", &PaymentBonusData::description)
        .field("completed", &PaymentBonusData::completed)
        .field("claimed", &PaymentBonusData::claimed)
        .field("reward", &PaymentBonusData::reward);
    return table;
}
