/*
 * Works out what the result screen does and shows as plain values, without touching a widget: the
 * outcome of a tap, where to go on leaving, positions, count-ups and reward order. The experience
 * bars take two steps: levelStack walks back from the present level to where the gain began, and
 * playerFill or skillFill turns that stack into timed steps, which totalSeconds adds up. The
 * count-ups return one entry per tick for the caller to play. No state is kept between calls, so
 * the caller stores the stage and passes it in again.
 */
#include "map/MissionResultRules.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

MissionResultRules::Tap MissionResultRules::tap(int stage, bool transitionDone, bool hasRewardCells,
                                                bool challengeSuccess, bool hasChallengeCells, bool challengePending) {
    Tap r;
    r.stageAfter = stage;
    // During a transition the tap is swallowed: the stage stays as it was and the action keeps its
    // default.
    if (!transitionDone) return r;
    // The end of the item stage: the challenge when it was met and has a reward to pick, else
    // the way out.
    auto endOfItems = [&](Tap& t) {
        if (challengeSuccess && hasChallengeCells) {
            t.action = TapAction::ShowChallenge;
            t.stageAfter = kChallengeStage;
        } else {
            t.action = TapAction::Leave;
            t.clearChallengeSuccess = true;
            t.stageAfter = kChallengeStage;
        }
    };
    switch (stage) {
        case kGameResultStage:
            r.action = TapAction::ShowCoinsAndExp;
            r.stageAfter = kCoinsAndExpStage;
            return r;
        case kCoinsAndExpStage:
            if (hasRewardCells) {
                r.action = TapAction::ShowItemsAndHeroes;
                r.stageAfter = kItemAndHeroStage;
                return r;
            }
            // Nothing to show: the item stage's tap is handled at once, then the stage
            // number goes one further (the challenge stage keeps its own number).
            r.hideCoinsPart = true;
            endOfItems(r);
            // Without reward cells a leaving tap ends at kChallengeStage + 1, while the same exit
            // from the item stage ends at kChallengeStage. When the challenge is shown the number
            // is not raised, because the next tap must still find the challenge stage.
            if (r.action == TapAction::Leave) r.stageAfter += 1;
            return r;
        case kItemAndHeroStage:
            endOfItems(r);
            return r;
        default:
            if (challengePending) return r;  // the pick and its reveal come first
            r.action = TapAction::LeaveWithSound;
            r.stageAfter = stage + 1;
            return r;
    }
}

MissionResultRules::LeaveTo MissionResultRules::leaveTo(const LeaveInput& in) {
    // The order is a priority: when both conditions hold, the tutorial dialog wins over the friend
    // request.
    if (in.hasTutorial && in.finishedBattle && in.currentPhase == "5.15") return LeaveTo::GoddessDialog;
    if (in.hasLender && in.lenderFriendStatus == 0 && in.finishStageBattleTuto) return LeaveTo::AddFriend;
    return LeaveTo::DownloadScene;
}

std::string MissionResultRules::title(const std::optional<std::string>& themeName, const std::string& mapName) {
    return themeName ? *themeName + "-" + mapName : mapName;
}

MissionResultRules::TitleLayout MissionResultRules::titleLayout(int completedAchievementCount) {
    TitleLayout l;
    if (completedAchievementCount != 0) {
        l.achievementShown = true;
        l.achievementX = -355;
        l.requirementX = 0;
        l.explorationX = 280;
    } else {
        // Without achievements the two remaining parts are spread evenly around the middle.
        // achievementShown and achievementX keep their defaults.
        l.requirementX = -200;
        l.explorationX = 200;
    }
    return l;
}

float MissionResultRules::blockDigitY(int blockSize) {
    // Dividing by 8.1 instead of 8 keeps a full eight in the first step: 8 / 8.1 rounds down to 0,
    // 9 / 8.1 to 1 and 17 / 8.1 to 2, giving 0, -50 and -100.
    return -50.0f * static_cast<float>(std::floor(static_cast<double>(blockSize) / 8.1));
}

int MissionResultRules::decimalDigits(int64_t value) {
    if (value < 0) value = -value;
    // Starts at one, so 0 counts as one digit. The sign is not counted.
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

int MissionResultRules::damageAt(int highest, double t, double d) {
    if (d <= 0) return highest;
    // The curve starts slowly and doubles with every tenth of the duration. For a highest of 1000,
    // half the time gives 1000 / 32 = 31.25, rounded up to 32, and the full time gives exactly
    // 1000.
    const double v = std::ceil(static_cast<double>(highest) * std::pow(2.0, 10.0 * (t / d - 1.0)));
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(std::max(highest, 0))));
}

std::vector<int> MissionResultRules::damageCountUp(int highest, double frameSeconds, double duration) {
    std::vector<int> shown;
    double t = 0;
    int v = 0;
    // A frame of no length would never end the count: one tick then shows the end.
    const double dt = frameSeconds > 0 ? frameSeconds : duration;
    while (v < highest && t < duration) {
        t = std::min(duration, t + dt);
        v = damageAt(highest, t, duration);
        shown.push_back(v);
    }
    // The exact total always closes the list, so it is never empty, even for a highest of 0. It
    // may repeat the tick before it: 100 with frames of half the duration gives 4, 100, 100.
    shown.push_back(highest);
    return shown;
}

std::vector<std::pair<int, int>> MissionResultRules::diceCountUp(int oneElement, int twoElement) {
    std::vector<std::pair<int, int>> ticks;
    std::pair<int, int> shown{0, 0};
    // Both counters rise together and the smaller one then holds: 2 and 3 give (1,1), (2,2),
    // (2,3). Two zeros give no tick at all.
    for (int i = 1; i <= std::max(oneElement, twoElement); ++i) {
        if (oneElement >= i) shown.first = i;
        if (twoElement >= i) shown.second = i;
        ticks.push_back(shown);
    }
    return ticks;
}

std::vector<std::vector<int>> MissionResultRules::blockCountUp(const std::vector<int>& counts) {
    std::vector<std::vector<int>> ticks;
    // The largest count sets the number of ticks: {3, 1} gives {1,1}, {2,1}, {3,1}. The -1 for an
    // empty list keeps max_element's end iterator from being read, and the loop does not run.
    const int m = counts.empty() ? -1 : *std::max_element(counts.begin(), counts.end());
    std::vector<int> shown(counts.size(), 0);
    for (int k = 1; k <= m; ++k) {
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] >= k) shown[i] = k;
        ticks.push_back(shown);
    }
    return ticks;
}

MissionResultRules::LevelStack MissionResultRules::levelStack(int presentLevel, int presentExp, int gained,
                                                              const LevelExp& rowExp, const std::string& what) {
    LevelStack s;
    s.endExp = std::max(presentExp, 0);
    int level = presentLevel;
    // Taking the whole gain off the present level may go below zero, and each lower level then
    // pays back its row. Level 5 with 30 after a gain of 150 starts at -120; rows of 100 for
    // levels 4 and 3 lead to -20 and then 80, so the bar starts at level 3 from 80.
    int exp = presentExp - gained;
    auto row = rowExp ? rowExp(level) : std::nullopt;
    if (!row) {
        engine::Log::error(what + ": no level row for level " + std::to_string(level) + "; the bar is not filled");
        s.startLevel = level;
        s.startExp = std::max(exp, 0);
        s.stopped = true;
        return s;
    }
    s.rowLevels.push_back(level);
    s.rowExps.push_back(*row);
    while (exp < 0) {
        if (level <= 1) {
            engine::Log::error(what + ": the gain of " + std::to_string(gained) +
                                  " reaches below level 1; the bar starts at level 1 from 0");
            exp = 0;
            s.stopped = true;
            break;
        }
        auto lower = rowExp(level - 1);
        if (!lower) {
            engine::Log::error(what + ": no level row for level " + std::to_string(level - 1) +
                                  "; the bar starts at level " + std::to_string(level) + " from 0");
            exp = 0;
            s.stopped = true;
            break;
        }
        --level;
        exp += *lower;
        s.rowLevels.push_back(level);
        s.rowExps.push_back(*lower);
    }
    // The rows were collected from the present level downwards, but the fill plays upwards. Both
    // lists are reversed together so that an index still means the same level in each.
    std::reverse(s.rowLevels.begin(), s.rowLevels.end());
    std::reverse(s.rowExps.begin(), s.rowExps.end());
    s.startLevel = level;
    s.startExp = exp;
    return s;
}

namespace {
std::vector<MissionResultRules::FillStep> missionResultFill(const MissionResultRules::LevelStack& stack, int gained,
                                                            const std::function<double(int, int)>& seconds) {
    std::vector<MissionResultRules::FillStep> steps;
    int r = gained;
    int e = stack.startExp;
    for (size_t i = 0; i < stack.rowExps.size(); ++i) {
        MissionResultRules::FillStep f;
        f.level = stack.rowLevels[i];
        f.rowExp = stack.rowExps[i];
        f.from = e;
        if (i + 1 == stack.rowExps.size()) {
            // The present level: the player did not leave it.
            f.levelUp = false;
            // The last step ends at the present experience and not at the remaining gain, so the
            // bar finishes on the right value even when the stack was cut short. The inner max
            // keeps the upper bound from falling below the lower one, which std::clamp requires.
            f.to = std::clamp(stack.endExp, f.from, std::max(f.from, f.rowExp));
        } else {
            f.levelUp = r + e >= f.rowExp;
            f.to = std::min(r + e, f.rowExp);
        }
        f.seconds = seconds(f.to, f.rowExp);
        // What this level did not use moves on, and the next level starts from 0. With 150 gained
        // from 80 of 100, the remainder is 150 + 80 - 100 = 130.
        r = r + e - f.to;
        e = 0;
        steps.push_back(f);
    }
    return steps;
}
}  // namespace

std::vector<MissionResultRules::FillStep> MissionResultRules::playerFill(const LevelStack& stack, int gained) {
    return missionResultFill(stack, gained, [](int target, int rowExp) {
        // The time follows the target's share of the row, not the distance covered: a step ending
        // at a full bar takes 0.8 seconds wherever it began. A row of 0 takes no time, which
        // avoids dividing by zero.
        return rowExp > 0 ? 0.8 * static_cast<double>(target) / rowExp : 0.0;
    });
}

std::vector<MissionResultRules::FillStep> MissionResultRules::skillFill(const LevelStack& stack, int gained,
                                                                        double stepSeconds) {
    return missionResultFill(stack, gained, [stepSeconds](int, int) { return stepSeconds; });
}

double MissionResultRules::totalSeconds(const std::vector<FillStep>& steps) {
    double t = 0;
    for (const auto& s : steps) t += s.seconds;
    return t;
}

MissionResultRules::Rows MissionResultRules::packRows(int cells, int perRow) {
    Rows r;
    if (cells <= 0 || perRow <= 0) return r;
    // Rounds up: 7 cells at 3 per row need 3 rows, and 3 * 3 - 7 = 2 fillers complete the last
    // one.
    r.rows = (cells + perRow - 1) / perRow;
    r.fillers = r.rows * perRow - cells;
    return r;
}

std::optional<std::vector<int>> MissionResultRules::revealIndexes(int cellCount, int pickedCell, int drawn,
                                                                  int rewardCount, engine::RandomStream& random) {
    // Both checks come before the first random draw, so a rejected call leaves the stream
    // untouched.
    if (drawn < 0 || drawn >= rewardCount) {
        engine::Log::error("MissionCompleteLayer: the drawn challenge reward " + std::to_string(drawn) +
                              " is not one of the " + std::to_string(rewardCount) + " rewards; nothing is revealed");
        return std::nullopt;
    }
    if (pickedCell < 0 || pickedCell >= cellCount) {
        engine::Log::error("MissionCompleteLayer: the picked challenge cell " + std::to_string(pickedCell) +
                              " is not one of the " + std::to_string(cellCount) + " cells; nothing is revealed");
        return std::nullopt;
    }
    std::vector<int> left;
    for (int i = 0; i < rewardCount; ++i)
        if (i != drawn) left.push_back(i);
    std::vector<int> out;
    for (int c = 0; c < cellCount; ++c) {
        if (c == pickedCell) {
            out.push_back(drawn);
            continue;
        }
        if (left.empty()) {
            engine::Log::error("MissionCompleteLayer: more challenge cells than rewards; cell " + std::to_string(c) +
                                  " stays closed");
            out.push_back(-1);
            continue;
        }
        // The upper bound has to be exclusive, because the result is used directly as an index.
        // Erasing the drawn entry afterwards ensures that no reward appears in two cells.
        const int pos = random.range(0, static_cast<int>(left.size()));
        out.push_back(left[static_cast<size_t>(pos)]);
        left.erase(left.begin() + pos);
    }
    return out;
}
