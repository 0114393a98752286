#pragma once
// One star of a constellation's sky (an element of the "st" / "star_list" block, or a
// star built from the running extraction): its grade, position, the chip reward it holds,
// the power an extraction costs, the extractions left and its validity window. System
// stars are merged into the stored list by starId, so a re-parse keeps what a new block
// leaves out (requirement, power, reward, starReward).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Clone.h"
#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class StarData : public DataModelBase {
public:
    enum class StarType : int32_t { SYSTEM = 1, MANUAL = 2 };

    std::shared_ptr<Value> requirement;  // {"power": n}, or null
    std::shared_ptr<Value> reward;       // the reward dictionary, or null
    StarType starType = StarType::SYSTEM;
    std::shared_ptr<Reward> starReward;  // built over reward whenever reward is set
    int64_t validFrom = 0;               // Unix seconds of valid_from
    int64_t validTo = 0;                 // Unix seconds of valid_to
    std::shared_ptr<Value> starDict;     // the raw block until init parses it
    int32_t starId = 0;
    int32_t constellationId = 0;
    int32_t type = 0;
    int32_t rate = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t reward_chip_rate = 0;
    int32_t extract_count = 0;
    int32_t extract_limit = 0;
    std::optional<std::string> extra;
    std::string valid_from;
    std::string valid_to;
    int32_t power = 0;

    // Parses starDict when set (then drops it) and derives validFrom/validTo from the
    // texts. A missing required key or a value that is not an integer throws, naming the
    // key, and leaves the record as it was.
    void init(bool forceInit) override;

    // starReward holds at least one entry.
    bool isDetermined() const;
    // validFrom <= server now <= validTo.
    bool isTimeValid() const;
    // server now > validTo.
    bool isExpired() const;
    // extract_limit - extract_count, not clamped.
    int32_t GetRemainExtractCount() const { return extract_limit - extract_count; }

    // The tutorial constellation's star: manual, grade 1, 10 power, 9999 extractions,
    // undetermined, visible for a day from server now.
    static std::shared_ptr<StarData> createStarDataForTutorial();

    static const MemberTable<StarData>& members();

    // Shared with UserStarExtract, which carries the extracted star's fields.
    // "requirement"/"reward" by the record rule: a dictionary is kept, anything else
    // nulls the field; an absent key leaves it. Returns true when "reward" was a dictionary.
    static bool readRequirement(const Value& block, std::shared_ptr<Value>& requirement);
    static bool readReward(const Value& block, std::shared_ptr<Value>& reward, std::shared_ptr<Reward>& starReward);
    // A date text as Unix seconds (UTC); a text that does not parse gives
    // DataModelBase::MinDateUnixSeconds.
    static int64_t dateSeconds(const std::string& text) { return parseServerDate(text); }
    // A required 32-bit integer: a whole number is taken as it is, anything else (texts
    // included) goes through ObjectExtensions, with its errors naming the key.
    static int32_t requiredInt(const Value& block, const char* key);
    // A block's fields, read and checked before any of them is written: what a merge
    // compares with the stored star and then writes. The pointers name values in the block.
    struct Block {
        int32_t starId = 0;
        int32_t constellationId = 0;
        int32_t type = 0;
        int32_t rate = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t rewardChipRate = 0;
        int32_t extractCount = 0;
        int32_t extractLimit = 0;
        Value* requirement = nullptr;  // absent key: none
        std::optional<int32_t> power;
        Value* reward = nullptr;  // absent key: none
        Value* extra = nullptr;
        Value* validFrom = nullptr;
        Value* validTo = nullptr;
    };
    // Every read that can refuse the block, in the record's key order; a missing required
    // key or a value that is not an integer throws, naming the key. The block is not changed.
    static Block readBlock(Value& d);
    // True when writing the block would leave this record as it is, so a merge can keep
    // the stored star itself rather than a copy.
    bool holds(const Block& b) const;
    // Writes the block's fields. Its requirement, reward and texts move out of the block,
    // unless the record already holds the same value (then the record's own is kept, with
    // the starReward built over it).
    void write(const Block& b);
    // Equal requirements and rewards of the stars one merge writes, held once. A sky's stars
    // name a few requirements and rewards between them, and each star's own trees were most
    // of the bytes a refresh reads of the stored stars. A merge never writes a stored star in
    // place (it replaces a changed one by a copy), and the model store hands out deep copies,
    // so trees the merge made itself can be shared. A screen does grow its stars' rewards in
    // place (a determination) and may store its list back: a tree a star held before it was
    // written may be such a screen's, and is left to the stars that held it.
    class SharedTrees {
    public:
        // Replaces star's requirement, and its reward with the starReward over it, by an
        // equal one an earlier star of this merge holds; before: the stored star it was
        // copied from, if any.
        void share(StarData& star, const StarData* before);

    private:
        struct Tree {
            size_t hash;
            std::shared_ptr<Value> dict;
            std::shared_ptr<Reward> reward;  // over dict; none for a requirement
        };
        // Past this many distinct trees a sky is not one of few rewards: new ones are no
        // longer kept, so a merge never pays more than this per written star.
        static constexpr size_t kMaxTrees = 32;
        static const Tree* find(const std::vector<Tree>& trees, size_t hash, const Value& dict);
        std::vector<Tree> requirements_;
        std::vector<Tree> rewards_;
    };
    // A copy whose dictionaries and reward are its own (what the model store hands out).
    std::shared_ptr<StarData> deepCopy() const;
    // "yyyy-MM-dd HH:mm:ss" of Unix seconds, UTC.
    static std::string dateText(int64_t seconds);
    // Server now, as every time rule of the constellation records reads it.
    static int64_t serverNow();

private:
    void parseBlock(Value& d);
};

// The model store's copy of a star (every star-map opening copies the whole list): the
// star's own deepCopy rather than the save scheme's round trip of its member table.
template <>
std::shared_ptr<StarData> Clone<StarData>(const std::shared_ptr<StarData>& source);

QB_INFO_SLOT(ModelList<StarData>, 11, "starDataList")
