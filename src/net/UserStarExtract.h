#pragma once
// The player's running star extraction (the "se" block; at most one): the extracted
// star's fields, the participants, start and end, and the price of completing it at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"
#include "net/StarData.h"

class Reward;
class User;

class UserStarExtract : public DataModelBase {
public:
    // One participant, from an element of "user_list".
    class UserExtractInfo {
    public:
        UserExtractInfo() = default;
        explicit UserExtractInfo(const Value& element);
        Value userExtractInfoDict = Value::object();
        int32_t accountId = 0;
        std::string userName;

        static const MemberTable<UserExtractInfo>& members();
    };

    static constexpr int32_t kNoPrice = -2147483648;

    std::shared_ptr<Value> userStarExtractDict;               // the raw block until init parses it
    std::shared_ptr<Value> star_instant_extract_requirement;  // {"self": {"credit": n}, "group": {...}}
    std::shared_ptr<Value> requirement;
    std::shared_ptr<Value> reward;
    StarData::StarType starType = StarData::StarType::SYSTEM;
    std::shared_ptr<Reward> starReward;
    int64_t validFrom = 0;
    int64_t validTo = 0;
    int32_t user_star_extract_id = 0;  // sent back as "u"; 0 in the tutorial
    int32_t user_count = 0;
    std::vector<UserExtractInfo> user_list;
    int64_t start_ts = 0;  // 64-bit, so times after 2038 stay right
    int64_t end_ts = 0;
    int32_t constellation_id = 0;
    int32_t star_id = 0;
    int32_t type = 0;
    int32_t rate = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t reward_chip_rate = 0;
    int32_t extract_count = 0;
    int32_t extract_limit = 0;
    std::string valid_from;
    std::string valid_to;
    std::optional<std::string> extra;
    int32_t power = 0;

    // Parses the raw block when set (then drops it) and derives validFrom/validTo. A
    // missing required key or a malformed integer throws, naming the key, and leaves the
    // record as it was.
    void init(bool forceInit) override;

    // A new star over the extraction's star fields.
    std::shared_ptr<StarData> GetStarData() const;
    bool isExtractingStar(const StarData& star) const {
        return constellation_id == star.constellationId && star_id == star.starId;
    }
    bool isDetermined() const;
    bool isFinished() const;  // server now >= end_ts
    bool isFull() const { return user_count == 4; }
    bool CanInstantExtact() const { return star_instant_extract_requirement != nullptr; }
    // The credit price of completing at once, for the group or alone; kNoPrice when there
    // is none (0 is a free price).
    int32_t GetInstactExtractCost(bool group) const;

    // The tutorial's extraction (constellation 0), stored in the model store and returned.
    // T is the grade-1 time of "star_extract_time" (1800 when missing or damaged); alone it
    // ends T after now, in a group T/2 (whole seconds) with the mining companion first.
    static std::shared_ptr<UserStarExtract> createStarExtractForTutorial(const User& user, int32_t reward_chip_rate,
                                                                         const std::shared_ptr<Value>& reward,
                                                                         bool isGroup);
    // The grade-1 extraction time in seconds.
    static int32_t tutorialExtractSeconds();

    static const MemberTable<UserStarExtract>& members();

private:
    void parseBlock(const Value& d);
};

QB_INFO_SLOT(UserStarExtract, 19, "userStarExtract")
