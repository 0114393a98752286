#pragma once
// The constellation, task and daily-reward state of the development server, in the player
// store's file and under its lock: star determinations, extractions with their participants
// and invitations, the schedule of the server-held partners, the tutorial's rewards, the
// served requests the tasks count, task claims, the login-bonus chain, the lucky draw and
// the side mission.
//
// The partners run lazily: every entry first settles, in its own transaction and in time
// order, each scheduled event due at the server's now (an invited partner's join, a public
// extraction's next partner), and keeps each partner's own extraction running. No thread.
//
// Time rule: an extraction ends at its start + T(grade) / participants (whole seconds, never
// before now + 1); a join recomputes it.
#include <cstdint>
#include <string>
#include <vector>

#include "ContentPackStars.h"
#include "PlayerStore.h"
#include "foundation/Value.h"

namespace qbserver {

// An extraction of a star without extractions left: its own error code, which makes the
// star map ask for the star again.
struct StarStockOut : RefusedKey {
    explicit StarStockOut(const std::string& why) : RefusedKey("[[popup_star_no_stock]]", why) {}
    static constexpr const char* kCode = "150006";
};

class StarStore {
public:
    // Makes its tables in the store's file. `seed`: the server's draws; `dailyResetOffset`:
    // seconds after midnight UTC at which a day starts.
    StarStore(PlayerStore& store, uint32_t seed, int64_t dailyResetOffset);

    ~StarStore();
    StarStore(const StarStore&) = delete;
    StarStore& operator=(const StarStore&) = delete;

    // Power: what starting or joining an extraction costs (the star's requirement), one point
    // back every kPowerRefillSeconds up to kMaxPower.
    static constexpr int kMaxPower = 5;
    static constexpr int64_t kPowerRefillSeconds = 60;
    static constexpr int64_t kInvitedJoinSeconds = 5;
    static constexpr int64_t kPublicJoinSeconds = 10;

    // Before the player store reads a request's blocks: settles the schedule and, for the
    // constellation's blocks, makes the partners the player's friends.
    void prepare(int64_t accountId, const Value& names);
    // The blocks of this state that the request named, into `state` ("st", "es", "se", "fi",
    // "fe", "ie", "ct", "ub", "ul", "ux", "um", "up", "ua" of the tasks, "uf" with "e").
    // The "es" block grants a finished extraction's reward once.
    void blocks(int64_t accountId, const Value& names, Value& state);
    // The notice flags of this state: "a", "q" and "c".
    void notice(int64_t accountId, Value& notice);
    // Throws BadInput for a filter of this state's blocks that its reader would refuse; reads
    // nothing, so a request can be checked whole before anything of it is applied.
    static void checkBlockFilters(const Value& names);
    // A request served for the player (the tasks count them).
    void served(int64_t accountId, const std::string& route);

    // Constellation. Each refusal throws RefusedKey and changes nothing.
    Value determine(int64_t accountId, int starId);  // "reward", "reward_chip_rate"
    Value extract(int64_t accountId, int starId, bool isPublic);  // "user_star_extract_id", "end_ts"
    void invite(int64_t accountId, int64_t extractId, const std::vector<int32_t>& friends);
    void join(int64_t accountId, int64_t ownerId, int64_t extractId);
    Value instant(int64_t accountId, int64_t extractId, bool group);  // the reward block
    void stop(int64_t accountId, int64_t extractId);
    Value completeTutorial(int64_t accountId, int group);  // the bundle
    // Tasks.
    Value claimDaily(int64_t accountId, int missionId);  // the reward block
    Value claimPaymentBonus(int64_t accountId, int bonusId);
    Value claimNewbie(int64_t accountId, int achievementId);
    static bool isChainStep(int achievementId);
    Value claimAchievements(int64_t accountId, const std::vector<int32_t>& ids);  // "claim_result_list"
    // Daily rewards.
    Value claimLoginBonus(int64_t accountId);  // the reward block
    Value luckyDraw(int64_t accountId, const std::string& drawDate);  // the reply's fields
    Value claimSideMission(int64_t accountId);  // the reward block
    void nextSideMission(int64_t accountId, int type);

    // The player's running extraction (0: none), for tests.
    int64_t runningExtraction(int64_t accountId);

    // What the login-bonus claim reads of the content: the chain, the energy cap
    // ("user_max_energy") and each item's type (a chest, type 3, opens into a hero). The
    // content pack's own rows unless a test hands in others.
    struct LoginBonusContent {
        Value list;
        int64_t maxEnergy = 0;
        std::vector<Value> items;  // "tbl_item" rows
    };
    static LoginBonusContent packLoginBonusContent();
    // A player's own extractions run this many times the content's "star_extract_time" on
    // the server's clock (1 by default); the partners who join still share that time, and
    // the partners' own extractions keep the content's.
    void setPlayerExtractScale(int64_t scale);
    void useLoginBonusContent(LoginBonusContent content);

private:
    PlayerStore& s_;
    uint32_t seed_;
    int64_t resetOffset_;
    LoginBonusContent loginBonus_;
    int itemType(int itemId) const;
    int64_t playerExtractScale_ = 1;
    // The time alone of an extraction of this grade owned by this account.
    int64_t extractSecondsOf(int64_t owner, int grade);

    int64_t now() const { return s_.clockNow(); }
    int64_t dayOf(int64_t ts) const;
    std::string dateOf(int64_t day) const;
    void settle();
    void befriendPartners(int64_t accountId);
    void keepPartnersBusy(int64_t now);
    uint32_t draw(uint32_t a, uint32_t b, uint32_t c, uint32_t count) const;

    struct Extraction {
        int64_t id = 0;
        int64_t owner = 0;
        int starId = 0;
        bool isPublic = false;
        int64_t start = 0;
        int64_t end = 0;
        int status = 0;  // 0 running until its end, 1 stopped
    };
    bool loadExtraction(int64_t id, Extraction& e);
    int participants(int64_t id);
    std::vector<int64_t> members(int64_t id);
    bool isMember(int64_t id, int64_t accountId);
    int64_t runningOf(int64_t accountId, int64_t at);
    void recomputeEnd(const Extraction& e, int64_t at);
    int extractedCount(int starId);
    bool isFriend(int64_t a, int64_t b);
    std::vector<int64_t> friendsOf(int64_t accountId);
    bool isServerHeld(int64_t accountId);
    // The power now (refilled as time passed), the charge of an extraction or a join, and
    // the profile's three power fields.
    int power(int64_t accountId);
    void chargePower(int64_t accountId, int amount);
    void powerFields(int64_t accountId, Value& profile);
    struct PowerState {
        int power = kMaxPower;
        int64_t since = 0;  // the time the next point counts from, while below the maximum
    };
    PowerState powerAt(int64_t accountId, int64_t at);
    int64_t credit(int64_t accountId);
    void spendCredit(int64_t accountId, int64_t amount);
    // A reward block: the bundle ("reward" inside, or its keys at the top when flat), the
    // profile and the changed items and heroes.
    Value payBlock(int64_t accountId, const Value& bundle, bool flat);
    bool joinAt(const Extraction& e, int64_t accountId, int64_t at);

    Value starRow(int64_t accountId, const StarRow& s);
    Value extractionRecord(int64_t accountId, const Extraction& e, int64_t at);
    Value friendRow(int64_t viewer, const Extraction& e, int64_t at);
    Value starList(int64_t accountId, const Value& filter);
    Value stockBlock(int64_t accountId);
    Value extractionPage(int64_t accountId, bool invitations, const Value& filter);
    std::vector<Extraction> friendExtractions(int64_t accountId, bool invitations);

    int64_t servedCount(int64_t accountId, const std::string& route, int64_t since, int64_t until);
    bool claimed(int64_t accountId, const std::string& kind, int taskId, int64_t period);
    void markClaimed(int64_t accountId, const std::string& kind, int taskId, int64_t period);
    Value dailyList(int64_t accountId);
    Value paymentBonusList(int64_t accountId);
    Value chainRows(int64_t accountId, bool newbie);
    Value chainRow(int64_t accountId, const ChainStepRow& step, bool newbie);
    int64_t chainCount(int64_t accountId, const ChainStepRow& step);
    bool chainUnlocked(int64_t accountId, const ChainStepRow& step, bool newbie);
    Value loginBonusInfo(int64_t accountId);
    Value luckyDrawInfo(int64_t accountId);
    Value sideMissionInfo(int64_t accountId);
    bool anyClaimable(int64_t accountId, bool daily);
};

}  // namespace qbserver
