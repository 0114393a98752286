#pragma once
// One newbie mission (an element of the "ua" list of the newbie-mission list reply). Every
// key is required; "extra" is kept as text and its "incomplete_redirect" object tells the
// go button where to lead.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"
#include "net/Reward.h"

class NewbieMissionData : public DataModelBase {
public:
    std::shared_ptr<Value> newbieMissionDict;  // the source object, set by the request before init
    int32_t id = 0;
    std::string name;
    std::string description;
    int32_t step = 0;
    float progress = 0;
    bool unlocked = false;
    std::shared_ptr<Reward> reward = std::make_shared<Reward>();  // never none
    bool claimed = false;
    std::string extra;
    std::shared_ptr<Value> incompleteRedirectDict;  // none without a usable redirect

    // Reads every field once (again only with forceInit); a missing key or a value that
    // does not convert raises, naming the key.
    void init(bool forceInit) override;
    bool IsUnlocked() const { return unlocked; }
    bool IsClaimed() const { return claimed; }

    // The tab order (claimable by id, then open, then claimed).
    static ModelList<NewbieMissionData> ordered(const ModelList<NewbieMissionData>& list);
    static const MemberTable<NewbieMissionData>& members();
};
