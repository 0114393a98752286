#pragma once
// The development server's players, in one SQLite file: accounts (login name, salted
// PBKDF2 password hash, device, language), access tokens (kept as their SHA-256 only),
// profiles, owned heroes, teams, items, friend relations, messages, opened themes,
// redemption codes, tutorial progress, notification settings, tracking steps, games, map
// progress and map achievements (PlayerStoreMission.cpp), hero growth (PlayerStoreGrowth.cpp). Every
// change runs in one transaction; every statement binds its values. A few server-held
// players (no login, no token) give friend lists and searches their rows.
//
// A row that cannot be read as stored (a text where a number belongs, a missing profile
// of an existing account) raises CorruptRecord; the caller answers with a failure.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Value.h"

struct sqlite3;

namespace qbserver {

struct ShopProductRow;
struct PaymentProductRow;
struct SummonOfferRow;

struct CorruptRecord : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A request the store refuses (taken login name, wrong password, unknown hero); the
// message is fit for the player.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A refusal whose reply carries a localisation key for the player; the log line says why.
struct RefusedKey : Refused {
    RefusedKey(std::string localisationKey, const std::string& why) : Refused(why), key(std::move(localisationKey)) {}
    std::string key;
};

// A request whose own fields are malformed (not JSON, the wrong shape, an id that is not a
// 32-bit whole number, a list that is too long).
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A login with an unknown name or a wrong password (one answer for both).
struct WrongPassword : Refused {
    using Refused::Refused;
};

// A hero kind the server gives (the tutorial's start heroes, gifts, the server-held
// players' leaders), with its first-level stats and sell price from the content.
struct StartHero {
    int heroId = 0;
    int attack = 0;
    int hp = 0;
    int critical = 0;
    double criticalChance = 0;
    int sellPrice = 200;
};

// One team of a team save, as the request named it: the team id (none for a new team) and
// the user hero ids at leader, member 1, 2 and 3 (0: empty).
struct TeamEdit {
    std::optional<int64_t> teamId;
    int64_t members[4] = {0, 0, 0, 0};
    bool makeDefault = false;
};

// A shop product: the profile field its reward raises, the amount per unit, its price in
// credit and the settings' maximum for that field.
struct ShopOffer {
    int productId = 0;
    std::string field;  // "friend_limit", "hero_limit" or "energy"
    int amount = 0;
    int credit = 0;
    int maximum = 0;
};

// A per-map achievement: won once, explored whole, or won within the turn limit.
struct AchievementRule {
    enum Kind { Win = 1, Explored = 2, TurnLimit = 3 };
    int achievementId = 0;
    Kind kind = Win;
    Value reward;  // the bundle paid on its claim
};

// What the game start and end of one map take from its content row and graph.
struct MapRule {
    int mapId = 0;
    int themeId = 0;
    int themeType = 0;  // a MissionThemeType value: the locked kinds need an opened theme
    int difficulty = 1;
    int energy = 0;
    std::vector<int> requiredMaps;  // maps to complete first
    int turnLimit = 0;
    int continueCredit = 0;         // 0: no continue
    Value reward;                   // the map's reward bundle ("coin", "exp")
    int coinPool = 0;               // shared out by a district walk only: a mission's battle route pays none of it
    int skillExp = 0;               // active-skill experience for each used hero
    Value turnLimitRewards;         // the list the turn-limit claim draws from
    std::vector<int> districts;     // every district of the graph
    std::vector<int> chests;        // its chest districts
    std::vector<int> fights;        // its battle and boss districts (the exploration counts them)
    Value districtRewards = Value::object();  // fight district id text -> the bundle its win presents
    Value chestRewards = Value::object();
    std::vector<AchievementRule> achievements;
};

// A hero growth row: evolution (from -> into), merge (into, from material kinds), or a
// swallow: each with its coins and items.
struct GrowthRow {
    int id = 0;
    int fromHero = 0;  // evolution: the kind that evolves
    int intoHero = 0;
    int coin = 0;
    std::vector<std::pair<int, int>> items;       // item id, count
    std::vector<std::pair<int, int>> heroKinds;   // merge: hero kind, count
};

struct GrowthRules {
    int coinPerUnit = 10;  // "hero_upgrade_1": coins of one level-up unit
    int expPerCoin = 10;   // and the experience one coin buys
    std::vector<int> heroLevelExp;    // [level] experience from that level to the next (0: the top)
    std::vector<int> playerLevelExp;  // the same for the player's level
    std::vector<GrowthRow> evolutions, merges;
    GrowthRow swallow;  // the price of one swallow request
    int maxSwallowCount = 20;
};

struct Session {
    int64_t accountId = 0;
    std::string token;  // the new access token, in clear only here
};

class PlayerStore {
public:
    // Opens (or creates) the file; throws std::runtime_error when it cannot.
    explicit PlayerStore(const std::string& path);
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // A new account with its profile and a first token. Login name and password together
    // or neither (a device-only account).
    Session createAccount(const std::string& deviceId, const std::string& language, const std::string& loginName,
                          const std::string& password);
    // Checks the password and hands out a new token (the account's earlier tokens end). An
    // unknown name costs the same hashing as a wrong password; either throws WrongPassword.
    // Passwords are hashed outside the store's lock, so logins never hold up other requests.
    Session login(const std::string& deviceId, const std::string& loginName, const std::string& password);
    // The account a token belongs to; none for an unknown token.
    std::optional<int64_t> accountOf(const std::string& token);

    // The tutorial's end: name, gender, zodiac sign and start hero (one of `choice`, with its
    // stats among `heroKinds`); gives the start hero and the default team, sets the finished
    // flag and ORs the battle checkpoint (kTutorialBattleStep) into the stored mask, which
    // the complete-tutorial request records. Sending it again for a finished tutorial
    // changes nothing. Bad input is refused before anything is stored.
    void completeTutorial(int64_t accountId, const std::string& name, int gender, int zodiac, int heroId,
                          const std::string& referralCode, const std::vector<StartHero>& heroKinds,
                          const std::vector<int>& choice);
    // ORs the sent checkpoint bits into the stored mask: the server never clears a bit (a
    // client whose model lost a bit must not take the player's progress back). Returns the
    // mask stored before.
    int addTutorialSteps(int64_t accountId, int steps);
    static constexpr int kTutorialBattleStep = 2;
    static constexpr int kTutorialMaxMask = 4095;
    void setNotification(int64_t accountId, const std::optional<std::string>& token, const std::optional<std::string>& types,
                         std::optional<int> timeRange);
    void addTrack(std::optional<int64_t> accountId, const std::string& deviceId, const std::string& kind, int step);

    // The reply blocks of the player's state that the request named ("us", "uh", "ut", ...),
    // with the filters some blocks take ("uf", "ml", "mi", "ua"). Opening a message ("mi")
    // marks it read.
    Value blocks(int64_t accountId, const Value& names);
    // Throws BadInput for a filter of these blocks that blocks() would refuse; reads nothing.
    static void checkBlockFilters(const Value& names);
    // Whether the message is the player's (the "mi" block opens only the player's own).
    bool ownsMessage(int64_t accountId, int64_t messageId);
    // The message id the "mi" block names.
    static int64_t messageIdOf(const Value& filter);
    // The lobby's badge counters: unread mail ("m") and a waiting friend request ("f").
    Value notice(int64_t accountId);

    // The server's clock for stored times (the system's by default).
    void setClock(std::function<int64_t()> clock);
    int64_t clockNow() const;
    // The hero kinds gifts and server-held players take their stats from; on the first start
    // with kinds, the server-held players and the redemption codes are added.
    void setHeroKinds(const std::vector<StartHero>& kinds);

    // Heroes and teams. Each returns what its reply needs; a refusal changes nothing.
    Value sellHeroes(int64_t accountId, const std::vector<int32_t>& userHeroIds);  // the reward block
    void lockHeroes(int64_t accountId, const std::vector<int32_t>& lock, const std::vector<int32_t>& unlock);
    std::vector<int64_t> saveTeams(int64_t accountId, const std::vector<TeamEdit>& teams);  // ids in order

    // Friends.
    Value searchPlayer(int64_t accountId, const std::string& accountIdText);  // "search_list"
    void inviteFriend(int64_t accountId, int64_t other);
    void acceptInvite(int64_t accountId, int64_t inviter);
    void rejectInvite(int64_t accountId, int64_t inviter);
    void deleteFriend(int64_t accountId, int64_t other);
    void cancelInvite(int64_t accountId, int64_t invited);

    // Mail, redemption and referral.
    Value claimMessages(int64_t accountId, const std::vector<int32_t>& messageIds);  // "reward_list"
    void deleteMessages(int64_t accountId, const std::vector<int32_t>& messageIds);
    Value redeem(int64_t accountId, const std::string& code);  // the reward block
    void applyReferral(int64_t accountId, const std::string& code);
    // A message to the player (type 1 plain, 2 gift with a reward bundle); its id.
    int64_t addMessage(int64_t accountId, int type, const std::string& title, const std::string& content,
                       const std::optional<Value>& reward, int64_t validSeconds);
    // A redemption code, usable once by each player.
    void addRedemptionCode(const std::string& code, const Value& reward);

    // Shop and themes.
    Value buyProduct(int64_t accountId, const ShopOffer& offer, int quantity);  // the reward block
    // Opens a theme for `duration` seconds from now for `keyCount` of the key item.
    void unlockTheme(int64_t accountId, int themeId, int keyItemId, int keyCount, int64_t duration);
    // The player's stack of an item (0 when none; for tests and checks).
    int itemCount(int64_t accountId, int itemId);

    // Missions (PlayerStoreMission.cpp). Each refusal changes nothing.
    struct GameStart {
        int64_t userGameId = 0;
        Value userTeam;  // "leader" ... "friend"
        int friendStatus = 0;
    };
    GameStart startGame(int64_t accountId, const MapRule& map, int64_t teamId, int64_t friendId);
    struct GameEnd {
        Value rewardBlock;  // "reward", "user_info", "user_item_list", "user_hero_list"
        bool turnLimitMet = false;
        int completedAchievements = 0;
    };
    GameEnd endGame(int64_t accountId, const MapRule& map, const GrowthRules& rules, int64_t userGameId, bool win, int turns,
                    const std::vector<int32_t>& explored, const std::vector<int32_t>& chests);
    void continueGame(int64_t accountId, const MapRule& map, int64_t userGameId);
    // The drawn index and the reward block; `draw` picks the index from the list's size.
    std::pair<int, Value> claimTurnLimit(int64_t accountId, const MapRule& map, int64_t userGameId,
                                         const std::function<int(int)>& draw);
    Value claimAchievements(int64_t accountId, const std::vector<int32_t>& ids);  // "claim_result_list"

    // Growth (PlayerStoreGrowth.cpp): each returns the changed hero's record.
    Value upgradeHero(int64_t accountId, const GrowthRules& rules, int64_t userHeroId, int units, int level, int exp);
    Value evolveHero(int64_t accountId, const GrowthRules& rules, int64_t userHeroId, int evolveId);
    Value mergeHeroes(int64_t accountId, const GrowthRules& rules, int mergeId, const std::vector<int32_t>& materials);
    Value swallowHeroes(int64_t accountId, const GrowthRules& rules, int64_t userHeroId, const std::vector<int32_t>& materials);
    // The maps ("mp", "tp", "ua" and the achievements follow them) and the player's level table.
    void setMissionRules(std::vector<const MapRule*> maps, std::vector<int> playerLevelExp);
    // Energy below its maximum grows by `amount` every `seconds` after it was first spent.
    void setEnergyRefill(int amount, int64_t seconds);

    // The record of applied requests, one table for every kind that changes the player's
    // state, by signature: a request is kept while its "ts" is accepted (within
    // kRequestWindowSeconds of the clock), so that every copy of it within that window,
    // after a restart too, is answered with its first reply and never applied again.
    static constexpr int64_t kRequestWindowSeconds = 2 * 3600;
    struct AppliedKey {
        std::string route;
        int64_t ts = 0;  // the request's "ts"
        std::string zz;  // its signature
    };
    struct Applied {
        std::optional<int64_t> accountId;
        std::optional<std::string> reply;  // none: applied, its reply not kept (yet)
    };
    std::optional<Applied> applied(const AppliedKey& key);
    // Keeps the reply of an applied request (recording the request too when its change did
    // not), with the client that sent it ("account <id>", or "device <id>" without an account).
    void keepApplied(const AppliedKey& key, std::optional<int64_t> accountId, const std::string& client,
                     const std::string& reply);
    // The client's applied requests on record whose "ts" is still within the window.
    int64_t appliedCount(const std::string& client);
    // A further access token of the account (its others stay valid).
    std::string addToken(int64_t accountId);

    // The shop, store purchases, summons and talents (PlayerStoreShop.cpp). Each refusal
    // changes nothing; each change is one transaction that also records the request as applied.
    // `awakeBonusMaximum`: the most chance the paid awake bonus may add (1: certain).
    Value shopBuy(int64_t accountId, const ShopProductRow& product, int quantity, int energyMaximum, int heroMaximum,
                  int friendMaximum, double awakeBonusMaximum, const AppliedKey& key);  // the reward block
    Value awakeBonus(int64_t accountId);  // "ab"
    std::vector<std::pair<int, int>> purchaseCounts(int64_t accountId);
    // A new payload for a purchase of the product; refused while the account holds the
    // product's purchase limit, since the store charges right after it.
    std::string openPayload(int64_t accountId, const PaymentProductRow& product, const AppliedKey& key);
    bool removePayload(int64_t accountId, const std::string& payload, const AppliedKey& key);  // false: not an open payload of the account
    struct Credited {
        bool repeat = false;  // credited before: nothing paid now
        // The account credited: the sender's, or the account that opened the purchase's
        // payload when another account sends it (a held purchase sent after a switch of
        // accounts on one device). The reward is then that account's, not in this reply.
        int64_t accountId = 0;
        Value rewardBlock;
    };
    // Credits a verified purchase once per `creditKey`; a Google Play purchase names its
    // payload, whose account is the one credited.
    Credited creditPurchase(int64_t accountId, const PaymentProductRow& product, const std::string& creditKey,
                            const std::optional<std::string>& payload, const AppliedKey& key);
    // The summoned heroes' reward block; `drawHero` gives one hero kind per call.
    Value summon(int64_t accountId, const SummonOfferRow& offer, int count, const std::function<int()>& drawHero,
                 const AppliedKey& key);
    // One awake attempt: `draw` gives a number in [0, 1); true when the slot opened.
    bool awakeTalent(int64_t accountId, int64_t userHeroId, const std::function<double()>& draw, const AppliedKey& key);
    void upgradeTalent(int64_t accountId, int64_t userHeroId, int slot, int targetLevel, int option, const AppliedKey& key);
    void inheritTalents(int64_t accountId, int64_t targetId, int64_t sourceId, const std::vector<std::pair<int, int>>& pairs,
                        int option, const AppliedKey& key);
    void removeTalent(int64_t accountId, int64_t userHeroId, int slot, const AppliedKey& key);

    static constexpr int kStartHeroLimit = 60;
    static constexpr int kStartFriendLimit = 30;
    static constexpr int kServerPlayerCount = 4;

    int trackCount();  // tracking steps stored (for tests)

    static std::string sha256Hex(const std::string& text);
    static constexpr int kPbkdf2Iterations = 120000;

    // Called before each password hash, outside the store's lock (tests count and hold it).
    void setBeforeHash(std::function<void()> hook);

private:
    // The constellation, task and daily-reward state (PlayerStoreStars.cpp) shares the file,
    // the lock and the paying helpers.
    friend class StarStore;
    // Fills the profile's power fields ("power", "max_power", "power_refill_ts") from the
    // constellation state, which keeps the power; unset, a profile shows a full default.
    std::function<void(int64_t, Value&)> profilePower_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::string dummySalt_;  // hashed against for an unknown login name
    std::mutex hookMutex_;
    std::function<void()> beforeHash_;
    std::string hashPassword(const std::string& password, const std::string& salt, int iterations);
    void exec(const char* sql);
    Value profile(int64_t accountId);
    Value heroes(int64_t accountId);
    Value teams(int64_t accountId);
    std::string newToken(int64_t accountId);

    mutable std::mutex clockMutex_;
    std::function<int64_t()> clock_;
    std::vector<StartHero> heroKinds_;  // guarded by mutex_

    void migrate();
    static std::optional<int64_t> referrerOf(const std::string& code);
    int64_t insertMessage(int64_t accountId, int type, const std::string& title, const std::string& content,
                          const std::optional<Value>& reward, int64_t validSeconds);
    void seedFirstStart();
    void welcome(int64_t accountId);
    const StartHero* heroKind(int heroId) const;
    int64_t addHero(int64_t accountId, const StartHero& kind, int level);
    Value heroRecord(int64_t userHeroId);
    Value items(int64_t accountId);
    Value itemRecord(int64_t accountId, int itemId);
    void addItem(int64_t accountId, int itemId, int64_t qty);
    // Pays a bundle into the account; the changed items and the new heroes are appended.
    void pay(int64_t accountId, const Value& bundle, Value& changedItems, Value& newHeroes);
    Value friendEntry(int64_t viewer, int64_t other, int status, bool withLeader);
    // The filters of "uf", "ml" and "mi", read as their blocks read them.
    struct FriendFilter {
        bool randomUsers = false, leader = true;
        std::optional<int> status;
    };
    static FriendFilter friendFilterOf(const Value& filters);
    struct MessageFilter {
        int64_t lastId = 0, lastTs = 0, type = 0, limit = 10;
    };
    static MessageFilter messageFilterOf(const Value& filters);
    Value friendList(int64_t accountId, const Value& filters);
    int relationOf(int64_t viewer, int64_t other);
    int friendCount(int64_t accountId);
    int friendLimit(int64_t accountId);
    bool isPlayer(int64_t accountId);
    Value messageRecord(int64_t accountId, int64_t messageId, bool withContent);
    Value messageList(int64_t accountId, const Value& filters);
    Value openedThemes(int64_t accountId);
    Value horoscope(int64_t accountId);

    std::vector<const MapRule*> maps_;
    int energyRefillAmount_ = 0;
    int64_t energyRefillSeconds_ = 0;
    void refillEnergy(int64_t accountId);
    std::vector<int> playerLevelExp_;
    Value mapAchievements(int64_t accountId);  // "ua" in its per-map form
    Value mapProgress(int64_t accountId);
    Value themeProgress(int64_t accountId);
    void requireCompleted(int64_t accountId, const MapRule& map);
    // Pays coins, exp and the rest of a bundle; the player's exp raises levels by the table.
    void payWithLevels(int64_t accountId, const Value& bundle, Value& changedItems, Value& newHeroes);
    int levelUpExp(int level) const;
    void takeItems(int64_t accountId, const std::vector<std::pair<int, int>>& items);
    void takeCoins(int64_t accountId, int64_t coins);
    // Checks material heroes (owned, not in a team, not locked, not the target, no id twice).
    void checkMaterials(int64_t accountId, int64_t target, const std::vector<int32_t>& materials);
    int64_t heroOwnedKind(int64_t accountId, int64_t userHeroId);
    // The shop's tables and a new player's talents, spare heroes, stones and chips.
    void createShopTables();
    // Triggers that refuse any raise of a balance, count or amount past 2^31-1, the range the
    // player's blocks carry (the client cannot read a player past it): whichever request pays.
    void createRangeGuards();
    static constexpr int64_t kMostInABlock = 2147483647;
    static std::string rangeRefusal(const std::string& what);
    void shopWelcome(int64_t accountId, int64_t startHeroId);
    void addTalentFields(Value& heroRecord);
    void logApplied(int64_t accountId, const AppliedKey& key);
    void createAppliedTable();
    void payShopBundle(int64_t accountId, const Value& bundle, Value& changedItems, Value& newHeroes);
};

}  // namespace qbserver
