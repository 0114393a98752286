#pragma once
// The development server's players, in one SQLite file: accounts (login name, salted
// PBKDF2 password hash, device, language), access tokens (kept as their SHA-256 only),
// profiles, owned heroes, teams, items, friend relations, messages, opened themes,
// redemption codes, tutorial progress, notification settings and tracking steps. Every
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

struct CorruptRecord : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A request the store refuses (taken login name, wrong password, unknown hero); the
// message is fit for the player.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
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

    // The tutorial's end: name, gender, zodiac sign and start hero; gives the start hero
    // and the default team. Sending it again for a finished tutorial changes nothing.
    void completeTutorial(int64_t accountId, const std::string& name, int gender, int zodiac, int heroId,
                          const std::string& referralCode, const std::vector<StartHero>& startHeroes);
    void setTutorialStep(int64_t accountId, int step);
    void setNotification(int64_t accountId, const std::optional<std::string>& token, const std::optional<std::string>& types,
                         std::optional<int> timeRange);
    void addTrack(std::optional<int64_t> accountId, const std::string& deviceId, const std::string& kind, int step);

    // The reply blocks of the player's state that the request named ("us", "uh", "ut", ...),
    // with the filters some blocks take ("uf", "ml", "mi", "ua"). Opening a message ("mi")
    // marks it read.
    Value blocks(int64_t accountId, const Value& names);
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

    static constexpr int kStartHeroLimit = 60;
    static constexpr int kStartFriendLimit = 30;
    static constexpr int kServerPlayerCount = 4;

    int trackCount();  // tracking steps stored (for tests)

    static std::string sha256Hex(const std::string& text);
    static constexpr int kPbkdf2Iterations = 120000;

    // Called before each password hash, outside the store's lock (tests count and hold it).
    void setBeforeHash(std::function<void()> hook);

private:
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
    Value friendList(int64_t accountId, const Value& filters);
    int relationOf(int64_t viewer, int64_t other);
    int friendCount(int64_t accountId);
    int friendLimit(int64_t accountId);
    bool isPlayer(int64_t accountId);
    Value messageRecord(int64_t accountId, int64_t messageId, bool withContent);
    Value messageList(int64_t accountId, const Value& filters);
    Value openedThemes(int64_t accountId);
    Value horoscope(int64_t accountId);
};

}  // namespace qbserver
