/*
 * Reads, merges and summarises a reward bundle kept as one JSON-like dictionary, rewardDict. The
 * TryGet readers look up a key and turn its value into a number, a map or rows of the
 * LocalSettingData cache; their bool result tells whether the key was present. addReward folds a
 * second bundle into this one by summing amounts and appending lists. TryGetInfo first asks
 * ContainMultipleRewards, then tries the readers in turn to fill one icon, sprite name and
 * quantity text.
 */
#include "net/Reward.h"

#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/UIAtlasManager.h"
#include "net/InfoController.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UISprite.h"
#include "net/DictReader.h"

namespace {

// The result points into the dictionary, so it is valid only while dict lives and the entry stays
// in place. A null or non-object dict reads as a missing key, which spares the readers a check of
// their own.
const Value* find(const std::shared_ptr<Value>& dict, const std::string& key) {
    if (!dict || !dict->is_object()) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &*it;
}

void requireRewardObject(const Value& v, const std::string& key) {
    if (!v.is_object()) throw InvalidOperationException("Reward \"" + key + "\" is not a dictionary.");
}

void requireRewardList(const Value& v, const std::string& key) {
    if (!v.is_array()) throw InvalidOperationException("Reward \"" + key + "\" is not a list.");
}

std::shared_ptr<LocalSettingData> settingsCache() {
    return InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
}

// Scans in table order, so the first of several matching rows wins. Null rows are skipped before
// pred runs, which lets pred take a plain reference. The result shares ownership of the row.
template <typename T, typename Pred>
std::shared_ptr<T> firstRow(const LocalSettingData::RowList<T>& rows, Pred pred) {
    if (!rows) return nullptr;
    for (const auto& r : *rows)
        if (r && pred(*r)) return r;
    return nullptr;
}

// For example, 2000000000 + 2000000000 is stored as 4000000000 instead of wrapping.
Value intSum(const Value& a, const Value& b) {
    // 64 bits: two 32-bit amounts never overflow; a later read reports a sum beyond 32 bits.
    return static_cast<int64_t>(ObjectExtensions::ToInt(a)) + static_cast<int64_t>(ObjectExtensions::ToInt(b));
}

}  // namespace

bool Reward::tryGetInt(const std::string& key, int32_t& amount) const {
    // Cleared first, so a missing key leaves 0 and not the caller's old value. A stored 0 still
    // returns true.
    amount = 0;
    const Value* v = find(rewardDict, key);
    if (!v) return false;
    amount = ObjectExtensions::ToInt(*v);
    return true;
}

// True means only that the key exists. The list is filled only from an array, so callers test the
// optional as well; other shapes do not throw here.
bool Reward::TryGetMergeHero(std::optional<Value>& mergeHeroList) const {
    mergeHeroList.reset();
    const Value* v = find(rewardDict, kMergeHero);
    if (!v) return false;
    if (v->is_array()) mergeHeroList = *v;
    return true;
}

bool Reward::TryGetHeroActiveSkill(std::optional<std::map<int32_t, int32_t>>& heroExp) const {
    heroExp.reset();
    const Value* v = find(rewardDict, kHeroActiveSkillExp);
    if (!v) return false;
    requireRewardObject(*v, kHeroActiveSkillExp);
    std::map<int32_t, int32_t> out;
    // Dictionary keys are text, so each is wrapped in a Value to be converted: {"3": 50} becomes
    // out[3] = 50.
    for (const auto& [k, e] : v->items()) out[ObjectExtensions::ToInt(Value(k))] = ObjectExtensions::ToInt(e);
    heroExp = std::move(out);
    return true;
}

// Ids without a settings row are logged and left out, and without a settings cache that is each
// id. The result can therefore be true with an empty vector.
bool Reward::TryGetItem(std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>>& items) const {
    items.reset();
    const Value* v = find(rewardDict, kItem);
    if (!v) return false;
    requireRewardObject(*v, kItem);
    auto settings = settingsCache();
    std::vector<std::pair<std::shared_ptr<Item>, int32_t>> out;
    for (const auto& [key, qty] : v->items()) {
        int32_t id = ObjectExtensions::ToInt(Value(key));
        int32_t amount = ObjectExtensions::ToInt(qty);
        auto row = settings ? firstRow(settings->itemList, [&](const Item& i) { return i.item_id == id; }) : nullptr;
        if (row) out.emplace_back(row, amount);
        else DebugHelper::LogError("Item " + std::to_string(id) + " not found");
    }
    items = std::move(out);
    return true;
}

// Each list entry stands for one hero, so a repeated hero_id yields its row again. Unknown ids are
// logged and skipped, while an entry lacking "hero_id" throws.
bool Reward::TryGetHero(std::optional<std::vector<std::shared_ptr<HeroData>>>& heroes) const {
    heroes.reset();
    const Value* v = find(rewardDict, kHero);
    if (!v) return false;
    requireRewardList(*v, kHero);
    auto settings = settingsCache();
    std::vector<std::shared_ptr<HeroData>> out;
    for (const auto& e : *v) {
        if (!e.is_object() || !e.contains("hero_id")) throw KeyNotFoundException("Reward hero entry without \"hero_id\".");
        int32_t id = ObjectExtensions::ToInt(e.at("hero_id"));
        auto row = settings ? firstRow(settings->heroDataList, [&](const HeroData& h) { return h.hero_id == id; }) : nullptr;
        if (row) out.push_back(row);
        else DebugHelper::LogError("Hero " + std::to_string(id) + " not found");
    }
    heroes = std::move(out);
    return true;
}

void Reward::addReward(const std::shared_ptr<Reward>& reward) {
    if (reward) addReward(*reward);
}

// Only the keys named in the two loops are merged; a new kind of reward must join one of them or
// it is dropped here.
void Reward::addReward(const Reward& reward) {
    if (!reward.rewardDict || !reward.rewardDict->is_object()) return;
    // Copy first: merging a bundle into itself then doubles it, and nothing is shared after.
    const Value copy = *reward.rewardDict;
    if (!rewardDict || !rewardDict->is_object()) rewardDict = std::make_shared<Value>(Value::object());
    // An existing dictionary is changed in place, so other holders of the same pointer see the
    // merged values.
    Value& mine = *rewardDict;
    for (const std::string* key : {&kCredit, &kCoin, &kExp, &kEnergy, &kPower, &kFriendLimit, &kHeroLimit}) {
        auto it = copy.find(*key);
        if (it == copy.end()) continue;
        if (mine.contains(*key)) mine[*key] = intSum(mine[*key], *it);
        else mine[*key] = *it;
    }
    for (const std::string* key : {&kItem, &kHero, &kMergeHero, &kHeroActiveSkillExp}) {
        auto it = copy.find(*key);
        if (it == copy.end()) continue;
        if (!mine.contains(*key)) {
            mine[*key] = *it;
            continue;
        }
        Value& target = mine[*key];
        if (*key == kItem || *key == kHeroActiveSkillExp) {
            requireRewardObject(target, *key);
            requireRewardObject(*it, *key);
            // Amounts add up per id: {"7": 2} merged with {"7": 3, "9": 1} gives {"7": 5, "9": 1}.
            for (const auto& [id, amount] : it->items()) {
                if (target.contains(id)) target[id] = intSum(target[id], amount);
                else target[id] = amount;
            }
        } else {
            // Lists are appended without removing duplicates, since each entry counts as a reward
            // of its own.
            requireRewardList(target, *key);
            requireRewardList(*it, *key);
            for (const auto& e : *it) target.push_back(e);
        }
    }
}

// Counts distinct entries, not amounts: an item dictionary {"7": 5} is one reward, {"7": 1, "9":
// 1} is several. Two top-level keys are enough, whatever they hold.
bool Reward::ContainMultipleRewards() const {
    if (!rewardDict || !rewardDict->is_object()) return false;
    if (rewardDict->size() > 1) return true;
    if (const Value* items = find(rewardDict, kItem)) {
        requireRewardObject(*items, kItem);
        if (items->size() > 1) return true;
    }
    for (const std::string* key : {&kHero, &kMergeHero}) {
        if (const Value* list = find(rewardDict, *key)) {
            requireRewardList(*list, *key);
            if (list->size() > 1) return true;
        }
    }
    return false;
}

namespace {

std::string times(int64_t n) { return "x" + std::to_string(n); }

std::string upperLimit(int32_t amount) {
    return LocalizationHelper::GetLocalizedString("[[common_upper_limit]]") + "+" + std::to_string(amount);
}

void setAtlas(gui::UISprite* icon, gui::UIAtlas* atlas) {
    if (icon) icon->setAtlas(atlas);
}

// The sprite of an item row; none for a type or subtype without its own sprite.
std::optional<std::string> itemSprite(const Item& item) {
    // When no sprite is returned, TryGetInfo leaves the caller's spriteName as it was.
    switch (item.itemType) {
        case Item::ItemType::Chip:
            return item.itemDisplay() == Item::ItemDisplay::Gold ? "item3" : "item4";
        case Item::ItemType::Stone:
            if (item.subtype == 6) return "item6";
            if (item.subtype == 5) return "item5";
            return std::nullopt;
        case Item::ItemType::ThemeKey:
            if (item.subtype == 2) return "IconKeyGold";
            if (item.subtype == 1) return "IconKeySilver";
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

// On false, the icon, spriteName and qty are untouched. Exp, power and hero skill exp have no
// branch, so a bundle holding just one of them returns false.
bool Reward::TryGetInfo(gui::UIAtlas* mailAtlas, gui::UIAtlas* icon1Atlas, gui::UISprite* icon, std::string& spriteName,
                        std::string& qty) const {
    // Must come first: the branches below return at the first match and would show a mixed bundle
    // as just one of its kinds. Past this point the dictionary has at most one key.
    if (ContainMultipleRewards()) {
        setAtlas(icon, mailAtlas);
        spriteName = "MailGift001";
        qty = "x1";
        return true;
    }
    int32_t amount = 0;
    struct Simple {
        bool (Reward::*get)(int32_t&) const;
        gui::UIAtlas* atlas;
        const char* sprite;
        bool limit;
    };
    const Simple simple[] = {{&Reward::TryGetCredit, mailAtlas, "item1", false},
                             {&Reward::TryGetCoin, mailAtlas, "item2", false},
                             {&Reward::TryGetEnergy, icon1Atlas, "ShopIcon001", false},
                             {&Reward::TryGetHeroLimit, icon1Atlas, "ShopIcon002", true},
                             {&Reward::TryGetFriendLimit, icon1Atlas, "ShopIcon003", true}};
    for (const auto& c : simple) {
        if (!(this->*c.get)(amount)) continue;
        setAtlas(icon, c.atlas);
        spriteName = c.sprite;
        qty = c.limit ? upperLimit(amount) : times(amount);
        return true;
    }

    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (TryGetItem(items)) {
        setAtlas(icon, mailAtlas);
        // An empty object or an id without a row shows the atlas only.
        if (!items->empty()) {
            // At most one item id gets this far, so the front row is the whole reward: {"7": 5}
            // shows "x5".
            const auto& [row, count] = items->front();
            if (auto sprite = itemSprite(*row)) spriteName = *sprite;
            qty = times(count);
        }
        return true;
    }

    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    if (TryGetHero(heroes)) {
        if (heroes->empty()) {
            // Nothing to show: the hero ids had no row (logged by TryGetHero) or the list is empty.
            DebugHelper::LogError("Reward: no hero row to show for " + find(rewardDict, kHero)->dump());
            return false;
        }
        // An asset_key of "abc" gives "#abc-atlasicon".
        spriteName = "#" + heroes->front()->asset_key + "-atlasicon";
        QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(spriteName, icon);
        qty = times(static_cast<int64_t>(heroes->size()));
        return true;
    }

    std::optional<Value> mergeHeroes;
    if (TryGetMergeHero(mergeHeroes)) {
        spriteName = "IconHeroGold_s";
        QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(spriteName, icon);
        // Zodiac entries, if present, replace the total as the quantity. Entries that are not
        // objects count towards the total only, and an empty list shows "x0".
        int64_t zodiac = 0, total = 0;
        if (mergeHeroes) {
            total = static_cast<int64_t>(mergeHeroes->size());
            for (const auto& e : *mergeHeroes) {
                if (!e.is_object()) continue;
                auto id = e.find("merge_hero_id");
                if (id != e.end() && ObjectExtensions::ToString(*id) == "zodiac") ++zodiac;
            }
        }
        qty = times(zodiac > 0 ? zodiac : total);
        return true;
    }
    return false;
}

const MemberTable<Reward>& Reward::members() {
    // Built on the first call and shared by later ones; the returned reference stays valid until
    // program exit.
    static const MemberTable<Reward> table = MemberTable<Reward>("Reward").field("rewardDict", &Reward::rewardDict);
    return table;
}

// Returns null when no dictionary can be obtained from v, so callers must test the result.
std::shared_ptr<Reward> Reward::fromObjectOrText(const Value& v) {
    auto dict = DictReader::objectOf(v);
    return dict ? std::make_shared<Reward>(dict) : nullptr;
}
