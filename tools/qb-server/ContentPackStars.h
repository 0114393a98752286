#pragma once
// The content of the constellation, task and daily-reward screens: the constellations and
// their stars, the chips, the settings rows those screens read (extraction times, the
// determination price, the login-bonus chain, the lucky draw, the side mission), the daily
// missions, the newbie chain and the achievement chains, and their texts. The server's rules
// read the same rows the content files are built from.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"

namespace engine {
class AssetBundleWriter;
}

namespace qbserver {

// A star as the server lists it ("st" rows, the extraction records).
struct StarRow {
    int starId = 0;
    int constellationId = 0;
    int type = 1;  // 1 a system star (every player's), 2 a manual star
    int rate = 1;  // its grade, 1 to 5: the chip it gives and the extraction's time
    int x = 0, y = 0;
    int extractLimit = 30;
    int power = 1;  // the power an extraction or a join needs
    const char* validFrom = "";
    const char* validTo = "";
};

// A daily mission: done once the player's served requests of its route reach `step` today
// (an empty route counts every served request).
struct DailyMissionRow {
    int missionId = 0;
    const char* route = "";
    int step = 1;
    int coin = 0;
};

// One step of an achievement or newbie chain: done once the count reaches `step`.
struct ChainStepRow {
    int achievementId = 0;
    int chain = 0;    // steps of one chain unlock one after the other
    const char* counts = "";  // "s/d", "s/e": served routes; "heroes": the heroes owned; "": always done
    int step = 1;
    int coin = 0;
    int credit = 0;
    const char* redirect = "";  // newbie steps: the screen an unfinished step leads to
};

namespace starcontent {

constexpr int kConstellationCount = 12;
constexpr int kChipItemBase = 100000;  // the chip of grade g is item 100000 + g
constexpr int kPageSize = 5;
constexpr int kMaxParticipants = 4;
constexpr int kLoginBonusCount = 42;
constexpr int kLoginBonusInterval = 60;
constexpr int kLuckyDrawMaxCount = 3;
constexpr int kLuckyDrawPrice = 5;  // credit of each draw after the day's free one
constexpr int kSideMissionWait = 600;
constexpr int kSideMissionImmediatePrice = 10;

// Every star of every constellation (system and manual), in id order.
const std::vector<StarRow>& stars();
const StarRow* star(int starId);
// A star's date text as Unix seconds (UTC).
int64_t dateSeconds(const char* text);
bool validAt(const StarRow& s, int64_t now);
// "star_extract_time" of a grade, in seconds.
int extractSeconds(int grade);
// "star_determine_requirement" of a grade: the credit it costs.
int determineCredit(int grade);
// The chip a star gives (determined or extracted): {"item":{"<chip id>":1}}.
Value chipReward(int grade);

const std::vector<DailyMissionRow>& dailyMissions();
const std::vector<ChainStepRow>& achievementSteps();
const std::vector<ChainStepRow>& newbieSteps();
// The login-bonus chain, keyed "1" to "42": interval and reward.
const Value& loginBonusList();
// The lucky draw's prizes (a list of bundles) and their sprites.
const Value& luckyDrawRewards();
const Value& luckyDrawAssets();
// The side mission's three sub-tasks: routes counted since its assignment.
const std::vector<std::pair<std::string, int>>& sideMissionTasks();
Value sideMissionReward();
// The constellation tutorial's two rewards: "self" and "group" (a chip, and credit with the group's).
constexpr int kTutorialGroupCredit = 30;
Value tutorialRewards();

// The content tables and rows the pack is built with.
std::vector<Value> constellationRows();
std::vector<Value> chipItemRows();
// The settings rows of these screens, numbered on from `id`.
std::vector<Value> settingRows(int& id);
// The asset mapping rows of these screens' bundle (numbered on from `id`) and the bundle
// itself, handed to `add` with its bundle id: the effects the login-bonus box and popup play,
// their sound, the heroes' skeletons they show and the items' icon atlas.
std::vector<Value> assetMappingRows(int& id);
void addBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& add);
// The texts of these screens in one category of the text archive.
void addTexts(const std::string& category, bool french, Value& texts);

}  // namespace starcontent
}  // namespace qbserver
