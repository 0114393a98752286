#pragma once
// The decisions and number sequences of the mission result screen, apart from its widgets:
// what a tap does in each stage, where leaving the screen leads, the title and layout of
// the title part, the damage record, the count-ups as the values they show, the level
// stacks and fill plans of the experience bars, the packing of reward cells into rows and
// the places of the challenge rewards revealed after a pick.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class RandomStream;
}

class MissionResultRules {
public:
    // ---- Stages (the values of MissionCompleteLayer::CompleteStage)
    static constexpr int kGameResultStage = 0, kCoinsAndExpStage = 1, kItemAndHeroStage = 2, kChallengeStage = 3;

    enum class TapAction {
        None,               // the tap only fast-forwarded the running stage
        ShowCoinsAndExp,    // hide the game result, tap sound, start the coins stage
        ShowItemsAndHeroes, // hide the coins, tap sound, start the item stage
        ShowChallenge,      // hide the shown stage, tap sound, start the challenge stage
        Leave,              // leave without the tap sound
        LeaveWithSound,     // tap sound, then leave
    };
    struct Tap {
        TapAction action = TapAction::None;
        int stageAfter = 0;
        bool clearChallengeSuccess = false;
        bool hideCoinsPart = false;  // the coins stage's parts go before a stage is skipped
    };
    // One accepted or refused tap. hasChallengeCells: the challenge stage has a reward to pick;
    // a met challenge on a map without challenge rewards goes the way out instead, since an
    // empty stage could never be claimed and so never left. challengePending: the challenge
    // stage was entered and its claim has been neither revealed nor refused; its taps are
    // refused until then, so a met challenge is never left unclaimed.
    static Tap tap(int stage, bool transitionDone, bool hasRewardCells, bool challengeSuccess, bool hasChallengeCells,
                   bool challengePending);

    // ---- Leaving
    enum class LeaveTo { GoddessDialog, AddFriend, DownloadScene };
    struct LeaveInput {
        bool hasTutorial = false;
        bool finishedBattle = false;   // checkpoint Finished_BATTLE
        std::string currentPhase;
        bool hasLender = false;        // a borrowed hero's player is known
        int lenderFriendStatus = 0;    // UserFriend::FriendStatus; 0 NotFriend
        bool finishStageBattleTuto = false;
    };
    static LeaveTo leaveTo(const LeaveInput& in);

    // ---- Title part
    // "{0}-{1}" of the theme's and the map's localised names for a theme that is not a
    // normal one, the map's name alone otherwise (themeName none).
    static std::string title(const std::optional<std::string>& themeName, const std::string& mapName);
    struct TitleLayout {
        bool achievementShown = false;
        float achievementX = 0, requirementX = 0, explorationX = 0;
        static constexpr float y = -46;
    };
    static TitleLayout titleLayout(int completedAchievementCount);
    // The local y of a block counter row's digits: −50 per 8.1 dice, rounded down.
    static float blockDigitY(int blockSize);
    // The damage record: whether to write `highest` (and show the new-record mark).
    static bool isNewDamageRecord(int storedRecord, int highest) { return storedRecord < highest; }
    // Number of decimal digits (1 for 0; a minus sign does not count).
    static int decimalDigits(int64_t value);

    // ---- Count-ups
    // The damage shown at time t of d (0 < d): ceil(H × 2^(10(t/d − 1))), kept in 0..H.
    static int damageAt(int highest, double t, double d);
    // Every value the damage count-up shows with steps of frameSeconds (the last is H).
    static std::vector<int> damageCountUp(int highest, double frameSeconds, double duration = 0.5);
    // The dice count-up: per tick the one- and two-element counters' values.
    static std::vector<std::pair<int, int>> diceCountUp(int oneElement, int twoElement);
    // The block count-up: per tick each row's value (rows in the dictionary's order).
    static std::vector<std::vector<int>> blockCountUp(const std::vector<int>& counts);

    // ---- Level stacks and fill plans
    // A row lookup: the experience needed to complete a level, none without a row.
    using LevelExp = std::function<std::optional<int>(int level)>;
    struct LevelStack {
        int startLevel = 0;
        int startExp = 0;              // within startLevel
        std::vector<int> rowLevels;    // fill order: the start level first, the present level last
        std::vector<int> rowExps;
        int endExp = 0;                // the present experience, where the present level's row ends
        bool stopped = false;          // level 1 or a missing row ended the walk early (logged)
    };
    // From the present level and experience within it and the gain: the levels the gain
    // passed through. The walk stops at level 1 or at a missing row (logged with `what`);
    // the start experience is then kept at 0 or above.
    static LevelStack levelStack(int presentLevel, int presentExp, int gained, const LevelExp& rowExp,
                                 const std::string& what);
    struct FillStep {
        int level = 0;
        int from = 0, to = 0, rowExp = 0;
        double seconds = 0;
        bool levelUp = false;
    };
    // The player's bar: every row from its start (the first from startExp, later ones from
    // 0), each over 0.8 s × target / row experience. The last row is the present level: it
    // never levels up and ends at the present experience, so the bar shows the real level
    // (the level cap too, whose row needs 0) even for a gain the stack does not cover.
    static std::vector<FillStep> playerFill(const LevelStack& stack, int gained);
    // A hero's skill bar: the same steps, each over `stepSeconds`.
    static std::vector<FillStep> skillFill(const LevelStack& stack, int gained, double stepSeconds);
    static double totalSeconds(const std::vector<FillStep>& steps);

    // ---- Reward rows
    struct Rows {
        int rows = 0;
        int fillers = 0;  // hidden cells that fill the last row
    };
    static Rows packRows(int cells, int perRow);

    // ---- Challenge reveal
    // The reward index of each cell, in cell order: the picked cell gets drawn, every other
    // a position drawn uniformly from the indexes left (presentation stream). None, logged,
    // for a drawn index outside 0..rewardCount−1 or a picked position outside the cells.
    static std::optional<std::vector<int>> revealIndexes(int cellCount, int pickedCell, int drawn, int rewardCount,
                                                         engine::RandomStream& random);
};
