/*
 * Expands one list of fields twice, first into the static definitions and later into the
 * assignments of resetToDefaults(), so that a field's starting value and its reset value cannot
 * drift apart. Addresses and signing values are not fields: their getters ask engine::Settings on
 * each call and fall back to a built-in default. The server address is the exception, as it is
 * cached after the first read, can be replaced at run time and is guarded by a mutex. A hook
 * registered during static initialisation ties resetToDefaults() to the engine's reset.
 */
#include "foundation/QB_Setting.h"

#include <mutex>
#include <optional>

#include "foundation/ObjectExtensions.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

// Every run-time field with its default, defined once for the definitions and the reset.
#define QB_SETTING_FIELDS(X)                                                                 \
    X(bool, SHOW_DEBUG_LOG, false)                                                           \
    X(bool, enabled_DebugConsole, false)                                                     \
    X(std::string, PROJECT_CODE, "QB")                                                       \
    X(std::string, APP_VERSION, "2.1.3")                                                     \
    X(std::string, APP_VERSION_CODE, "P")                                                    \
    X(int, TARGET_FRAMERATE, 40)                                                             \
    X(int, TARGET_GAME_FRAMERATE, 60)                                                        \
    X(int, APP_SERVER_RETRY_COUNT, 1)                                                        \
    X(float, APP_SERVER_RETRY_DELAY, 2.0f)                                                   \
    X(bool, OBBExisted, false)                                                               \
    X(std::string, INVALID_ACCESS_TOKEN, "100000")                                           \
    X(std::string, SERVER_UNDER_MAINTENANCE, "100001")                                       \
    X(std::string, CONCURRENCE_REQUEST_DETECTED, "100002")                                   \
    X(std::string, MISSING_PARAMETERS, "100003")                                             \
    X(int64_t, defaultDownloadThreshold, 1000000)                                            \
    X(float, longPressDuration, 0.5f)                                                        \
    X(float, transitionDurtaion, 0.2f)                                                       \
    X(float, popupDuration, 0.2f)                                                            \
    X(float, mapMovementDuration, 0.5f)                                                      \
    X(float, inGameDialogMaxShowDuration, 300.0f)                                            \
    X(std::vector<std::string>, hiddenPopups, {})                                            \
    X(float, touchAlignment, 0.5f)                                                           \
    X(float, meshSmaller, 0.8f)                                                              \
    X(float, meshBigger, 1.2f)                                                               \
    X(float, meshBiggest, 1.2f)                                                              \
    X(int, blockSizeThreshold, 2)                                                            \
    X(float, diceMovementTime, 0.07f)                                                        \
    X(float, heartPercentage, 0.0f)                                                          \
    X(int, regenTypeMax, 9)                                                                  \
    X(std::array<float QB_COMMA 3>, heartGenProbability, {0.775f QB_COMMA 0.15f QB_COMMA 0.075f}) \
    X(std::array<float QB_COMMA 3>, chainProbability,                                        \
      {0.48043656f QB_COMMA 0.3208008f QB_COMMA 0.19876261f})                                \
    X(float, roundTime, 10.0f)                                                               \
    X(float, elementAgainstAtkFactor, 1.5f)                                                  \
    X(float, elementAgainstedByAtkFactor, 0.5f)                                              \
    X(float, eachHeroAttackInterval, 0.2f)                                                   \
    X(float, angryAtkMultiplier, 2.0f)                                                       \
    X(float, angryDamageMultiplier, 1.2f)                                                    \
    X(float, sizeFactor_large, 2.0f)                                                         \
    X(float, sizeFactor_medium, 1.5f)                                                        \
    X(float, sizeFactor_small, 1.0f)                                                         \
    X(float, healingRadio, 0.1f)                                                             \
    X(float, healingDivision, 6.0f)                                                          \
    X(float, normalSpeed, 1.0f)                                                              \
    X(float, doubleSpeed, 2.0f)                                                              \
    X(float, feverPointOfOneElementDice, 10.0f)                                              \
    X(float, feverPointOfTwoElementDice, 20.0f)                                              \
    X(float, feverPointOfThreeElementDice, 30.0f)                                            \
    X(float, decayFeverPerSecond, 140.0f)                                                    \
    X(float, feverPointMax, 1000.0f)                                                         \
    X(std::string, gachaNPC_forBattle_assetKey, "#npc_001-spine")                            \
    X(std::string, gachaNPC_assetKey, "#npc_002-spine")                                      \
    X(std::string, goddessNPC_assetKey, "#npc_003-spine")                                    \
    X(std::string, unknownHero_assetKey, "hero_9999")                                        \
    X(std::string, UNKNOWN_NORMAL_CHIP, "IconChipNormal")                                    \
    X(std::string, UNKNOWN_SILVER_CHIP, "IconChipSilver")                                    \
    X(std::string, UNKNOWN_GOLD_CHIP, "IconChipGold")                                        \
    X(int, heroPortraitSizeFor256, 256)                                                      \
    X(int, heroPortraitSizeFor512, 642)                                                      \
    X(int, heroPortraitSizeFor1024, 870)                                                     \
    X(int, itemSilverThemeKey, 500001)                                                       \
    X(int, itemGoldThemeKey, 500002)                                                         \
    X(std::vector<std::string>, lockedFeatureList,                                           \
      {"special_mission" QB_COMMA "constellation" QB_COMMA "locked_theme" QB_COMMA "hero_merge" \
       QB_COMMA "hero_sell" QB_COMMA "hero_talent" QB_COMMA "hero_swallow"})

// Stands for a comma inside one macro argument. The preprocessor splits arguments at commas that
// no parentheses enclose, so a literal one in std::array<float, 3> or in a braced list would break
// X's three-argument form. It may be defined after the list because names in a macro body are
// looked up when the macro is used.
#define QB_COMMA ,
// Writing type(value) lets a braced list work both here and in the assignment form used by the
// reset; a bare "name = value" would not fit every type as uniformly.
#define QB_DEFINE(type, name, value) type QB_Setting::name = type(value);
// The string, vector and similar fields are filled during static initialisation, in list order.
// Static initialisers in other source files must not read them, since the order between files is
// not fixed.
QB_SETTING_FIELDS(QB_DEFINE)
#undef QB_DEFINE

namespace {

// The key is the number of heroes and each entry holds exactly that many positions: 3 gives one at
// the top (0, 368) and two at y = -198, mirrored at x = -334 and 334. Keys outside 2 to 5 are
// absent, so at() throws for them. Every call builds a new map, which lets the reset undo changes
// made to the public copy.
std::map<int, std::vector<glm::vec3>> mergePositions() {
    return {
        {2, {{-370, 20, 0}, {370, 20, 0}}},
        {3, {{0, 368, 0}, {-334, -198, 0}, {334, -198, 0}}},
        {4, {{0, 368, 0}, {-370, -30, 0}, {0, -408, 0}, {370, -30, 0}}},
        {5, {{0, 368, 0}, {-370, 10, 0}, {-220, -402, 0}, {220, -402, 0}, {370, 10, 0}}},
    };
}

// Defaults of the values kept in the settings file.
const char* const kDefaultServerUrl = "https://api.example.com";
const char* const kDefaultBulletinUrl = "https://www.example.com/bulletin/index.php";
const char* const kDefaultSalt = "k3Yq8ZpW2mRt";
// Used in two cases: when the setting is absent and when its text does not parse.
const int32_t kDefaultTsDiff = 1262304000;
const int32_t kDefaultTsDiffUt = 1325376000;

// Guards serverUrl only, and is taken by the getter, the setter and the reset. It is not
// recursive, so code holding it must not call APP_SERVER_URL().
std::mutex serverUrlMutex;
std::optional<std::string> serverUrl;  // empty until first read or set

// Reads a whole-number setting without ever failing the caller. "-12345" returns -12345, a missing
// key returns the fallback silently, and "not a number" returns the fallback and logs an error.
int32_t intSetting(const char* key, int32_t fallback) {
    auto text = engine::Settings::find(key);
    if (!text) return fallback;
    int32_t v = 0;
    // v is returned only after a successful parse, so its initial 0 never passes for a configured
    // value.
    if (ObjectExtensions::tryParseInt32(*text, v)) return v;
    // The value itself is secret: name the key only.
    engine::Log::error(std::string("QB_Setting: the setting ") + key + " is not a 32-bit whole number; using the built-in default");
    return fallback;
}

// The initialiser matters for its side effect, the registration. The lambda only names the
// function to call, so it can stand above the definition of heroMergePosition.
const int resetHook = engine::Engine::addResetHook([] { QB_Setting::resetToDefaults(); });

}  // namespace

// Lives outside the field list, so resetToDefaults() needs a line of its own for it; any other
// field defined this way would need the same.
std::map<int, std::vector<glm::vec3>> QB_Setting::heroMergePosition = mergePositions();

// Assigns every listed field again from the same defaults that defined it. A field added to the
// list is therefore covered without a change here.
void QB_Setting::resetToDefaults() {
#define QB_RESET(type, name, value) name = type(value);
    QB_SETTING_FIELDS(QB_RESET)
#undef QB_RESET
    heroMergePosition = mergePositions();
    // The lock covers only the cached address, not the field assignments above.
    std::lock_guard<std::mutex> lock(serverUrlMutex);
    // Emptied, not set to the default: the next APP_SERVER_URL() asks the settings again and so
    // picks up a value configured since the last read.
    serverUrl.reset();
    (void)resetHook;
}

// Returns a copy made under the lock, so a setAPP_SERVER_URL() on another thread cannot change the
// string while the caller uses it.
std::string QB_Setting::APP_SERVER_URL() {
    std::lock_guard<std::mutex> lock(serverUrlMutex);
    // Only the first call, or the first after a reset, looks at the settings. A later change to
    // the setting goes unnoticed while an address is cached.
    if (!serverUrl) serverUrl = engine::Settings::get("APP_SERVER_URL", kDefaultServerUrl);
    return *serverUrl;
}

// Takes precedence over the setting even when called before the first read, because the optional
// is then already filled. An empty url also counts as set and does not bring the default back.
void QB_Setting::setAPP_SERVER_URL(const std::string& url) {
    std::lock_guard<std::mutex> lock(serverUrlMutex);
    serverUrl = url;
}

std::string QB_Setting::APP_SERVER_API_URL() { return APP_SERVER_URL() + "/api.php"; }

// Built afresh on each call, so a login or a changed account_id shows at once. The base should
// carry no query of its own, since "?account_id=" is simply appended; user 104729 yields
// "...?account_id=104729".
std::string QB_Setting::BULLETIN_URL() {
    std::string base = engine::Settings::get("BULLETIN_URL", kDefaultBulletinUrl);
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    if (!user) return base;
    return base + "?account_id=" + std::to_string(user->account_id);
}

// This getter and the plain ones below cache nothing: each call looks the key up again, and the
// second argument serves as the default.
std::string QB_Setting::FB_PAGE_URL() { return engine::Settings::get("FB_PAGE_URL", "https://www.facebook.com/example.game"); }
std::string QB_Setting::CS_URL() { return engine::Settings::get("CS_URL", "https://support.example.com/"); }
std::string QB_Setting::CS_EMAIL() { return engine::Settings::get("CS_EMAIL", "support@example.com"); }
std::string QB_Setting::PRIVACY_URL() { return engine::Settings::get("PRIVACY_URL", "https://www.example.com/privacy.html"); }
std::string QB_Setting::MYCARD_URL() { return engine::Settings::get("MYCARD_URL", "https://pay.example.com/"); }
std::string QB_Setting::FORUMGAMER_URL() { return engine::Settings::get("FORUMGAMER_URL", "https://forum.example.com/board"); }
std::string QB_Setting::SECRET_SALT() { return engine::Settings::get("SECRET_SALT", kDefaultSalt); }
// A malformed value does not stop the caller; the default is used and the logged error is the only
// sign. The same holds for SECRET_TS_DIFF_UT().
int32_t QB_Setting::SECRET_TS_DIFF() { return intSetting("SECRET_TS_DIFF", kDefaultTsDiff); }
int32_t QB_Setting::SECRET_TS_DIFF_UT() { return intSetting("SECRET_TS_DIFF_UT", kDefaultTsDiffUt); }

// Matches exact widths, not ranges: 300 and 2048 both fall through to the last field, as 1024
// does. The results come from run-time fields, so changing one of those changes the answer here.
int QB_Setting::heroPortraitSize(int textureWidth) {
    if (textureWidth == 256) return heroPortraitSizeFor256;
    if (textureWidth == 512) return heroPortraitSizeFor512;
    return heroPortraitSizeFor1024;
}
