#pragma once
// The price of raising a talent from one level to a higher one, from the talent level table:
// for each level passed, the first row of the talent's rate and that level adds its credit
// (option 2) and its stones for the hero's element (option 1); stones are summed per item id
// in the order the ids were first met. The rows are read once into an index, so a price is a
// walk over plain numbers (the long-press repeater prices once per frame).
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class HeroTalentLevelData;

class TalentUpgradePrice {
public:
    struct Stone {
        int itemId = 0;
        int amount = 0;
        bool operator==(const Stone&) const = default;
    };
    struct Cost {
        int credit = 0;
        std::vector<Stone> stones;  // first-seen order
    };

    TalentUpgradePrice() = default;
    explicit TalentUpgradePrice(const std::vector<std::shared_ptr<HeroTalentLevelData>>& rows);

    // From currentLevel to targetLevel; nothing when the target is not above the current level.
    Cost cost(int rate, int element, int currentLevel, int targetLevel) const;
    bool hasRow(int rate, int level) const { return rows_.count(key(rate, level)) != 0; }

private:
    struct Row {
        int credit = 0;
        std::vector<std::pair<int, std::vector<Stone>>> stonesByElement;
    };
    static int64_t key(int rate, int level) { return (static_cast<int64_t>(rate) << 32) | static_cast<uint32_t>(level); }
    std::map<int64_t, Row> rows_;
};
