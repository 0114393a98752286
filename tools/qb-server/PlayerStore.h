#pragma once
// The development server's players, in one SQLite file: accounts (login name, salted
// PBKDF2 password hash, device, language), access tokens (kept as their SHA-256 only),
// profiles, owned heroes, teams, tutorial progress, notification settings and tracking
// steps. Every change runs in one transaction; every statement binds its values.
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

// A login with an unknown name or a wrong password (one answer for both).
struct WrongPassword : Refused {
    using Refused::Refused;
};

// A hero the tutorial may give, with its first-level stats from the content.
struct StartHero {
    int heroId = 0;
    int attack = 0;
    int hp = 0;
    int critical = 0;
    double criticalChance = 0;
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

    // The reply blocks of the player's state that the request named ("us", "uh", "ut", ...).
    Value blocks(int64_t accountId, const Value& names);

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
};

}  // namespace qbserver
