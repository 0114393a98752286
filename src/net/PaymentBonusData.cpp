#include "net/PaymentBonusData.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void PaymentBonusData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!dataDict) return;
    const Value& d = *dataDict;
    payment_bonus_id = DictReader::toInt(d, "payment_bonus_id");
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    if (DictReader::hasValue(d, "description")) description = DictReader::text(d, "description");
    if (DictReader::hasValue(d, "completed")) completed = DictReader::isOne(d, "completed");
    if (DictReader::hasValue(d, "claimed")) claimed = DictReader::isOne(d, "claimed");
    if (DictReader::hasValue(d, "reward")) reward = Reward::fromObjectOrText(d["reward"]);
}

const MemberTable<PaymentBonusData>& PaymentBonusData::members() {
    static const MemberTable<PaymentBonusData> table = MemberTable<PaymentBonusData>("PaymentBonusData")
        .inherit(DataModelBase::members())
        .field("dataDict", &PaymentBonusData::dataDict)
        .field("payment_bonus_id", &PaymentBonusData::payment_bonus_id)
        .field("name", &PaymentBonusData::name)
        .field("description", &PaymentBonusData::description)
        .field("completed", &PaymentBonusData::completed)
        .field("claimed", &PaymentBonusData::claimed)
        .field("reward", &PaymentBonusData::reward);
    return table;
}
