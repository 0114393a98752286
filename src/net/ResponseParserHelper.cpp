#include "net/ResponseParserHelper.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/DictReader.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "net/NetworkGManager.h"
#include "net/Promotion.h"
#include "net/Reward.h"
#include "net/ShopProduct.h"
#include "net/SpecialMission.h"
#include "net/StarData.h"
#include "net/ThemeBonus.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserGameStatus.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"
#include "net/UserLoginBonusInfo.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserSideMissionInfo.h"
#include "net/UserStarExtract.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "shell/NotificationGManager.h"

namespace {

InfoController* store() { return InfoController::GetInstance(); }

// The block under the first of the keys that is present, or none.
Value* firstOf(Value& dict, const char* first, const char* second = nullptr) {
    if (!dict.is_object()) return nullptr;
    auto it = dict.find(first);
    if (it != dict.end()) return &*it;
    if (second) {
        it = dict.find(second);
        if (it != dict.end()) return &*it;
    }
    return nullptr;
}

const Value& requireList(const Value& block, const std::string& key) {
    if (!block.is_array()) throw InvalidCastException("The block '" + key + "' is not a list.");
    return block;
}

const Value& requireObject(const Value& element, const std::string& key) {
    if (!element.is_object()) throw InvalidCastException("An element of '" + key + "' is not an object.");
    return element;
}

// Leaves each element of a consumed list (or the consumed object itself) empty, as the
// models that read those blocks clear their sources.
void emptyConsumed(Value& block) {
    if (block.is_array()) {
        for (auto& e : block)
            if (e.is_object()) e = Value::object();
    } else if (block.is_object()) {
        block = Value::object();
    }
}

template <typename M>
std::shared_ptr<ModelList<M>> storedCopy() {
    auto list = store()->getInstanceInfo<ModelList<M>>(true);
    return list ? list : std::make_shared<ModelList<M>>();
}

// One model per element, in list order, each with its source set.
template <typename M>
std::shared_ptr<ModelList<M>> buildList(const Value& block, const std::string& key, std::shared_ptr<Value> M::*source) {
    requireList(block, key);
    auto list = std::make_shared<ModelList<M>>();
    list->reserve(block.size());
    for (const auto& e : block) {
        auto m = std::make_shared<M>();
        (*m).*source = std::make_shared<Value>(requireObject(e, key));
        list->push_back(std::move(m));
    }
    return list;
}

template <typename M>
void replaceList(Value& sourceDict, const char* first, const char* second, std::shared_ptr<Value> M::*source) {
    Value* block = firstOf(sourceDict, first, second);
    if (!block) return;
    store()->setInstanceInfo(buildList<M>(*block, first, source));
}

template <typename M>
void replaceList(const Value* sourceList, const char* key, std::shared_ptr<Value> M::*source) {
    if (!sourceList || sourceList->is_null()) return;
    store()->setInstanceInfo(buildList<M>(*sourceList, key, source));
}

// A single model from an object block; any other value leaves the store as it was.
template <typename M>
std::shared_ptr<M> replaceSingle(Value& sourceDict, const char* first, const char* second,
                                 std::shared_ptr<Value> M::*source, bool consumed) {
    Value* block = firstOf(sourceDict, first, second);
    if (!block || !block->is_object()) return nullptr;
    auto m = std::make_shared<M>();
    (*m).*source = std::make_shared<Value>(*block);
    store()->setInstanceInfo(m);
    if (consumed) emptyConsumed(*block);
    return m;
}


}  // namespace

// --- the login pass ---

void ResponseParserHelper::handleLoginUserData(Value& requestInfo) {
    try {
        auto settings = std::make_shared<LocalSettingData>();
        settings->setupLocalSettingData();
        store()->setInstanceInfo(settings);

        if (!requestInfo.is_object()) throw InvalidCastException("The login data is not an object.");
        Value& info = requestInfo;
        auto has = [&info](const char* key) { return info.contains(key); };

        if (has("us")) updateUserInfo(info);
        if (has("ui")) updateUserItem(info);
        if (has("uh")) {
            Value& block = info["uh"];
            store()->setInstanceInfo(buildList<UserHero>(block, "uh", &UserHero::userHeroDict));
            emptyConsumed(block);
        }
        if (has("ut")) {
            Value& block = info["ut"];
            store()->setInstanceInfo(buildList<UserHeroTeam>(block, "ut", &UserHeroTeam::teamDict));
            emptyConsumed(block);
        }
        if (has("ug")) {
            const Value& block = requireList(info["ug"], "ug");
            if (!block.empty()) {
                auto status = std::make_shared<UserGameStatus>();
                status->userGameStatusDict = std::make_shared<Value>(requireObject(block[0], "ug"));
                store()->setInstanceInfo(status);
            }
        }
        if (has("uf")) updateUserFriend(info, true);
        if (has("uc")) updateHeroCollection(info);
        if (has("se") && info["se"].is_object()) {
            // A bad extraction block is refused on its own: the rest of the login applies.
            try {
                auto extract = std::make_shared<UserStarExtract>();
                extract->userStarExtractDict = std::make_shared<Value>(info["se"]);
                store()->setInstanceInfo(extract);
            } catch (const std::exception& e) {
                engine::Log::error(std::string("The login's extraction block \"se\" is refused: ") + e.what());
            }
        }
        if (has("un") && info["un"].is_object()) {
            const Value& un = info["un"];
            std::vector<NotificationGManager::ReceiveType> types;
            for (const auto& t : requireList(DictReader::require(un, "type"), "type"))
                types.push_back(static_cast<NotificationGManager::ReceiveType>(ObjectExtensions::ToInt(t)));
            int32_t timeRange = DictReader::toInt(un, "time_range");
            engine::MainThread::post([types, timeRange] {
                try {
                    NotificationGManager::GetInstance()->updateNotificationSetting(false, types, timeRange);
                } catch (const std::exception& e) {
                    engine::Log::exception(std::string("Notification settings of the login data: ") + e.what());
                }
            });
        }
        if (has("ul")) updateUserLuckyDrawInfo(info);
        if (has("ub")) updateUserLoginBonusInfo(info);
        if (has("ux")) updateUserSideMissionInfo(info);
        if (has("mp") && info["mp"].is_array()) {
            Value exploration = Value::object();
            for (const auto& e : info["mp"]) {
                std::string mapId = DictReader::text(requireObject(e, "mp"), "map_id");
                if (exploration.contains(mapId))
                    throw ArgumentException("An item with the same key has already been added. Key: " + mapId);
                float percent = DictReader::toFloat(e, "exploration") * 100.0f;
                percent = std::max(std::min(percent, 100.0f), 0.0f);
                // One number type in the file: the percentage as a 32-bit float.
                exploration[mapId] = ObjectExtensions::floatAsDouble(percent);
            }
            UserDefaultGManager::GetInstance()->SaveMapExploration(exploration);
        }
        if (has("tp") && info["tp"].is_array()) {
            Value completion = Value::object();
            for (const auto& e : info["tp"]) {
                const Value& progress = requireList(DictReader::require(requireObject(e, "tp"), "progress"), "progress");
                for (const auto& mapId : progress) {
                    if (mapId.is_null()) throw NullReferenceException("A map id of 'tp' is null.");
                    std::string key = ObjectExtensions::ToString(mapId);
                    if (!completion.contains(key)) completion[key] = true;
                }
            }
            UserDefaultGManager::GetInstance()->SaveMapCompletion(completion);
        }
        if (has("uu")) updateUserUnlockedThemes(info);
        if (has("tb")) updateThemeBonus(info);
        if (has("ts")) {
            const Value& ts = info["ts"];
            if (!ts.is_null()) {
                if (!ts.is_object()) throw InvalidCastException("The block 'ts' is not an object.");
                auto mission = std::make_shared<SpecialMission>();
                mission->missionDict = std::make_shared<Value>(ts);
                store()->setInstanceInfo(mission);
            }
        }
        if (has("pr")) updatePromotion(info);
        if (has("sp")) updateShopProduct(info);
        if (has("st")) {
            try {
                updateSystemStarData(info);
            } catch (const std::exception& e) {
                engine::Log::error(std::string("The login's star block \"st\" is refused: ") + e.what());
            }
        }
    } catch (const std::exception& e) {
        engine::Log::exception(std::string("The login data could not be applied: ") + e.what());
    }
}

// --- single models ---

void ResponseParserHelper::updateUserInfo(Value& sourceDict) {
    replaceSingle<User>(sourceDict, "user_info", "us", &User::userInfo, true);
}

void ResponseParserHelper::updateUserLuckyDrawInfo(Value& sourceDict) {
    replaceSingle<UserLuckyDrawInfo>(sourceDict, "ul", nullptr, &UserLuckyDrawInfo::userLuckyDrawInfoDict, false);
}

void ResponseParserHelper::updateUserLoginBonusInfo(Value& sourceDict) {
    replaceSingle<UserLoginBonusInfo>(sourceDict, "ub", nullptr, &UserLoginBonusInfo::userLoginBonusInfoDict, false);
}

std::shared_ptr<UserSideMissionInfo> ResponseParserHelper::updateUserSideMissionInfo(Value& sourceDict) {
    return replaceSingle<UserSideMissionInfo>(sourceDict, "ux", nullptr, &UserSideMissionInfo::sideMissionDict, false);
}

// --- items ---

void ResponseParserHelper::updateUserItem(Value& sourceDict) {
    Value* block = firstOf(sourceDict, "user_item_list", "ui");
    if (!block || !block->is_array()) return;
    auto list = storedCopy<UserItem>();
    for (const auto& e : *block) {
        auto item = std::make_shared<UserItem>();
        item->userItemDict = std::make_shared<Value>(requireObject(e, "user_item_list"));
        item->userItemId = DictReader::toInt(e, "user_item_id");
        item->qty = DictReader::toInt(e, "qty");
        int32_t id = item->userItemId;
        std::erase_if(*list, [id](const std::shared_ptr<UserItem>& i) { return i && i->userItemId == id; });
        if (item->qty > 0) list->push_back(std::move(item));
    }
    store()->setInstanceInfo(list);
    emptyConsumed(*block);
}

// --- heroes ---

std::shared_ptr<ModelList<UserHeroTeam>> ResponseParserHelper::updateUserHeroes(Value& sourceDict, bool checkNewHero) {
    std::shared_ptr<ModelList<UserHero>> ignored;
    return updateUserHeroes(sourceDict, ignored, checkNewHero);
}

std::shared_ptr<ModelList<UserHeroTeam>> ResponseParserHelper::updateUserHeroes(
    Value& sourceDict, std::shared_ptr<ModelList<UserHero>>& updatedHeroList, bool checkNewHero) {
    updatedHeroList = std::make_shared<ModelList<UserHero>>();
    Value* block = firstOf(sourceDict, "user_hero_list", "uh");
    if (!block || !block->is_array()) return nullptr;

    // The stored heroes themselves, in a new list: the slot is replaced only when every
    // hero of the block has parsed.
    auto stored = store()->getInstanceInfo<ModelList<UserHero>>(false);
    auto heroes = stored ? std::make_shared<ModelList<UserHero>>(*stored) : std::make_shared<ModelList<UserHero>>();
    auto fresh = std::make_shared<ModelList<UserHero>>();
    std::vector<int32_t> newHeroIds;
    for (const auto& e : *block) {
        auto hero = std::make_shared<UserHero>();
        hero->userHeroDict = std::make_shared<Value>(requireObject(e, "user_hero_list"));
        hero->userHeroId = DictReader::toInt(e, "user_hero_id");
        hero->heroId = DictReader::toInt(e, "hero_id");
        if (checkNewHero && HeroCollectionHelper::IsNewHero(hero->heroId) &&
            std::find(newHeroIds.begin(), newHeroIds.end(), hero->heroId) == newHeroIds.end())
            newHeroIds.push_back(hero->heroId);
        int32_t id = hero->userHeroId;
        auto same = [id](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == id; };
        if (std::any_of(heroes->begin(), heroes->end(), same))
            std::erase_if(*heroes, same);
        else
            hero->isNew = true;
        heroes->push_back(hero);
        fresh->push_back(hero);
    }
    store()->setInstanceInfo(heroes);  // parses each new hero; a failure leaves the slot as it was
    emptyConsumed(*block);
    if (checkNewHero && !newHeroIds.empty()) HeroCollectionHelper::SaveHeroes(newHeroIds);
    *updatedHeroList = std::move(*fresh);

    auto teams = store()->getInstanceInfo<ModelList<UserHeroTeam>>(true);
    if (!teams) return std::make_shared<ModelList<UserHeroTeam>>();
    for (auto& team : *teams)
        if (team) team->updateTeamMember(heroes);
    store()->setInstanceInfo(teams);
    return teams;
}

int32_t ResponseParserHelper::updateUserHero(Value& sourceDict, bool checkNewHero) {
    if (!sourceDict.is_object() || !sourceDict.contains("user_hero")) return -1;
    const Value& hero = sourceDict["user_hero"];
    if (!hero.is_object()) throw InvalidCastException("The block 'user_hero' is not an object.");
    int32_t heroId = DictReader::toInt(hero, "hero_id");
    int32_t userHeroId = DictReader::toInt(hero, "user_hero_id");
    if (sourceDict.contains("user_hero_list"))
        throw ArgumentException("An item with the same key has already been added. Key: user_hero_list");
    sourceDict["user_hero_list"] = Value::array({hero});
    updateUserHeroes(sourceDict, true);
    if (checkNewHero && HeroCollectionHelper::IsNewHero(heroId)) HeroCollectionHelper::SaveHero(heroId);
    return userHeroId;
}

// --- friends and the seen-hero record ---

std::shared_ptr<ModelList<UserFriend>> ResponseParserHelper::updateUserFriend(Value& sourceDict, bool save) {
    Value* block = firstOf(sourceDict, "uf", "user_friend_list");
    if (!block) return nullptr;
    return updateUserFriend(static_cast<const Value*>(block), save);
}

std::shared_ptr<ModelList<UserFriend>> ResponseParserHelper::updateUserFriend(const Value* sourceList, bool save) {
    if (!sourceList) return nullptr;
    auto list = buildList<UserFriend>(*sourceList, "user_friend_list", &UserFriend::userFriendDataDict);
    if (save) {
        store()->setInstanceInfo(list);
    } else {
        for (auto& f : *list) f->init(false);
    }
    return list;
}

void ResponseParserHelper::updateHeroCollection(Value& sourceDict) {
    Value* block = firstOf(sourceDict, "uc", "user_collected_hero_list");
    if (!block) return;
    std::vector<int32_t> ids;
    for (const auto& e : requireList(*block, "user_collected_hero_list"))
        ids.push_back(DictReader::toInt(requireObject(e, "user_collected_hero_list"), "hero_id"));
    HeroCollectionHelper::SaveHeroes(ids);
}

// --- themes, bonuses, promotions, products, stars ---

void ResponseParserHelper::updateUserUnlockedThemes(Value& sourceDict) {
    Value* block = firstOf(sourceDict, "user_unlocked_theme_list", "uu");
    if (!block || !block->is_object()) return;
    auto list = storedCopy<UserUnlockedTheme>();
    for (const auto& [key, value] : block->items()) {
        int32_t themeId = ObjectExtensions::ToInt(Value(key));
        int64_t expiry = ObjectExtensions::ToInt64(value);
        auto it = std::find_if(list->begin(), list->end(),
                               [themeId](const std::shared_ptr<UserUnlockedTheme>& t) { return t && t->themeId == themeId; });
        std::shared_ptr<UserUnlockedTheme> theme;
        if (it == list->end()) {
            theme = std::make_shared<UserUnlockedTheme>();
            theme->themeId = themeId;
            list->push_back(theme);
        } else {
            theme = *it;
        }
        theme->dataDict = std::make_shared<Value>(Value{{"theme_id", key}, {"expiry_ts", expiry}});
    }
    store()->setInstanceInfo(list);
}

namespace {
// The bonus list with every bonus whose numbers do not convert left out (logged), so one
// bad event does not take the others with it.
void storeThemeBonusList(const Value& block, const char* key) {
    auto list = buildList<ThemeBonus>(block, key, &ThemeBonus::themeBonusDataDict);
    std::erase_if(*list, [](const std::shared_ptr<ThemeBonus>& b) {
        try {
            b->init(true);
            return false;
        } catch (const std::exception& e) {
            engine::Log::error(std::string("A theme bonus is left out: ") + e.what());
            return true;
        }
    });
    store()->setInstanceInfo(list);
}
}  // namespace

void ResponseParserHelper::updateThemeBonus(Value& sourceDict) {
    if (Value* block = firstOf(sourceDict, "tb", "theme_bonus_list")) storeThemeBonusList(*block, "tb");
}
void ResponseParserHelper::updateThemeBonus(const Value* sourceList) {
    if (sourceList && !sourceList->is_null()) storeThemeBonusList(*sourceList, "theme_bonus_list");
}
void ResponseParserHelper::updatePromotion(Value& sourceDict) {
    replaceList<Promotion>(sourceDict, "pr", "promotion_list", &Promotion::promotionDataDict);
}
void ResponseParserHelper::updatePromotion(const Value* sourceList) {
    replaceList<Promotion>(sourceList, "promotion_list", &Promotion::promotionDataDict);
}
void ResponseParserHelper::updateShopProduct(Value& sourceDict) {
    replaceList<ShopProduct>(sourceDict, "sp", "shop_product_list", &ShopProduct::productDict);
}
void ResponseParserHelper::updateShopProduct(const Value* sourceList) {
    replaceList<ShopProduct>(sourceList, "shop_product_list", &ShopProduct::productDict);
}

namespace {
// Star id -> position in the merged list: one flat table (linear probing over a power of
// two above the number of stored and sent stars together, so it always has a free slot; a
// resent star takes no second one, so it is about half full), so building it costs one
// allocation rather than a node per stored star, and it stays small enough to keep in cache.
class StarSlotIndex {
public:
    // The table is one buffer per thread, kept between merges (tens of kilobytes for
    // thousands of stars), so a merge does not allocate and free a large block each time.
    explicit StarSlotIndex(size_t count) : slots_(scratch()) {
        size_t capacity = 16;
        shift_ = 60;
        while (capacity <= count) {
            capacity <<= 1;
            --shift_;
        }
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    // The position under id; none when absent.
    std::optional<size_t> find(int32_t id) const {
        for (size_t i = home(id);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.positionPlusOne == 0) return std::nullopt;
            if (s.id == id) return s.positionPlusOne - 1;
        }
    }
    // Asks for the line where a lookup of id starts.
    void prefetch(int32_t id) const { __builtin_prefetch(&slots_[home(id)]); }
    // Keeps the first position given for an id: false when the id was there already.
    bool insert(int32_t id, size_t position) {
        for (size_t i = home(id);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.positionPlusOne == 0) {
                s = Slot{id, static_cast<uint32_t>(position + 1)};
                return true;
            }
            if (s.id == id) return false;
        }
    }

private:
    struct Slot {
        int32_t id = 0;
        uint32_t positionPlusOne = 0;  // 0: a free slot
    };
    static std::vector<Slot>& scratch() {
        thread_local std::vector<Slot> slots;
        return slots;
    }
    // Fibonacci hashing: the product's top bits, so ids in a run spread over the table.
    size_t home(int32_t id) const {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::vector<Slot>& slots_;
    size_t mask_ = 0;
    int shift_ = 60;
};

// A reply of thousands of stars and the stored stars it is compared with do not fit in the
// cache, and each star is a chain of small blocks (the element's entries, its long keys and
// texts, its requirement and reward trees; the stored star, its texts and trees), each one
// known only once the one above it has arrived. Merged one by one, every block is a wait
// of its own. So the merge asks for the stars a few elements ahead, one pointer step
// deeper for each element nearer, and the blocks of a star arrive while the ones before
// it are merged.
//
// The stored star an element names is only known once the element's id has arrived and
// been looked up, a chain of its own as long again. The server sends the stars in the
// stored order, so the stored star asked for is the one that follows, in the stored list,
// the star the last element was merged into: its chain starts with the element's, and a
// reply in another order only loses the hint. The id's slot in the table is asked for as
// soon as the id is there, so the lookup itself does not wait either.
class StarPrefetch {
public:
    StarPrefetch(const Value::array_t& elements, const ModelList<StarData>& stored, const StarSlotIndex& index)
        : elements_(elements), stored_(stored), index_(index) {}

    // Called before element i is merged.
    void ahead(size_t i) const {
        // Element i + k (and the stored star guessed for it) gets the blocks kAhead - k
        // steps below it; the ones above were asked for on the elements before.
        for (size_t k = 1; k <= kAhead; ++k) {
            const size_t j = i + k;
            const int depth = static_cast<int>(kAhead - k);
            if (j < elements_.size()) {
                value(elements_[j], depth);
                if (depth == kSlotDepth) slot(elements_[j]);
            }
            const size_t guess = j + offset_;  // wraps to a large number below 0: no star
            if (guess < stored_.size() && stored_[guess]) storedStar(*stored_[guess], depth);
        }
    }
    // Element i was merged into the stored star at position: the next elements are
    // guessed to name the stars after it.
    void merged(size_t i, size_t position) { offset_ = position - i; }

private:
    // Down to the texts and the requirement's and reward's entries.
    static constexpr size_t kAhead = 4;
    // The element's entries (depth 1) arrived a step before: its id can be read.
    static constexpr int kSlotDepth = 2;

    // Every line of the bytes, the last one included when they do not start on a line.
    static void range(const void* data, size_t bytes) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~uintptr_t{63};
        const uintptr_t end = reinterpret_cast<uintptr_t>(data) + bytes;
        for (uintptr_t at = first; at < end; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(at));
    }
    // The blocks `depth` steps below v; the ones above were asked for before.
    static void value(const Value& v, int depth) {
        if (const auto* object = v.get_ptr<const Value::object_t*>()) {
            if (depth == 0) return __builtin_prefetch(object);
            if (depth == 1) return range(object->data(), object->size() * sizeof(*object->data()));
            for (const auto& [key, child] : *object) {
                if (depth == 2 && key.size() > 15) __builtin_prefetch(key.data());  // not held inline
                value(child, depth - 2);
            }
        } else if (const auto* text = v.get_ptr<const Value::string_t*>()) {
            if (depth == 0) return __builtin_prefetch(text);
            if (depth == 1 && text->size() > 15) __builtin_prefetch(text->data());
        }
    }
    static void sharedValue(const std::shared_ptr<Value>& v, int depth) {
        if (v) depth == 0 ? __builtin_prefetch(v.get()) : value(*v, depth - 1);
    }
    // The id's slot in the table, when the element starts with a whole-number id.
    void slot(const Value& element) const {
        const auto* object = element.get_ptr<const Value::object_t*>();
        if (!object || object->empty() || object->front().first != "star_id") return;  // a hint only
        const Value& id = object->front().second;
        if (id.is_number_integer()) index_.prefetch(static_cast<int32_t>(id.get<int64_t>()));
    }
    // The blocks `depth` steps below a stored star.
    static void storedStar(const StarData& star, int depth) {
        if (depth == 0) return range(&star, sizeof(StarData));
        if (depth == 1) {
            __builtin_prefetch(star.valid_from.data());
            __builtin_prefetch(star.valid_to.data());
            if (star.starReward) range(star.starReward.get(), sizeof(Reward));
        }
        sharedValue(star.requirement, depth - 1);
        sharedValue(star.reward, depth - 1);
    }

    const Value::array_t& elements_;
    const ModelList<StarData>& stored_;
    const StarSlotIndex& index_;
    size_t offset_ = 0;  // guessed stored position - element index
};
}  // namespace

std::shared_ptr<ModelList<StarData>> ResponseParserHelper::updateSystemStarData(Value& sourceDict) {
    Value* block = firstOf(sourceDict, "st", "star_list");
    if (!block || !block->is_array()) return std::make_shared<ModelList<StarData>>();
    // The stored list and its stars are only read. The first star the block changes or adds
    // makes a new list over the stored stars (shared, not copied), and a changed star is
    // replaced there by a copy with the block written into it; a bad element (which throws,
    // naming its key) thus leaves the store untouched. A block that only sends the stored
    // stars again, as the regular refresh does, changes nothing: the stored list stays, with
    // no list built, no star initialised again and no old list released.
    auto stored = store()->getInstanceInfo<ModelList<StarData>>();
    const ModelList<StarData> none;
    const ModelList<StarData>& base = stored ? *stored : none;
    std::shared_ptr<ModelList<StarData>> changed;
    auto change = [&]() -> ModelList<StarData>& {
        if (!changed) changed = std::make_shared<ModelList<StarData>>(base);
        return *changed;
    };
    StarSlotIndex index(base.size() + block->size());
    // The stored stars enter the index in the stored order, as the elements reach them: a
    // reply in that order (as the server sends it) finds each star at the next place, with
    // no pass over every stored star before the merge (one more fetch of each, as they do
    // not all stay in the cache). An element found elsewhere completes the index first, so
    // a star is always found at the first place that holds its id, and a star is new only
    // when no stored star has its id.
    size_t indexed = 0;  // base[0, indexed) are in the index
    auto locate = [&](int32_t id) -> std::optional<size_t> {
        if (indexed < base.size() && base[indexed] && base[indexed]->starId == id && index.insert(id, indexed))
            return indexed++;
        for (; indexed < base.size(); ++indexed)
            if (base[indexed]) index.insert(base[indexed]->starId, indexed);
        return index.find(id);
    };
    auto& elements = block->get_ref<Value::array_t&>();
    StarPrefetch prefetch(elements, base, index);
    StarData::SharedTrees trees;
    for (size_t i = 0; i < elements.size(); ++i) {
        prefetch.ahead(i);
        Value& e = elements[i];
        if (!DictReader::has(e, "star_id")) continue;
        const StarData::Block parsed = StarData::readBlock(e);
        if (const auto position = locate(parsed.starId)) {
            prefetch.merged(i, *position);
            // A position past the stored stars is an added star, which only changed holds.
            const StarData& current = changed ? *(*changed)[*position] : *base[*position];
            if (!current.holds(parsed)) {
                auto star = std::make_shared<StarData>(current);
                star->write(parsed);
                trees.share(*star, &current);
                change()[*position] = std::move(star);
            }
        } else {
            auto star = std::make_shared<StarData>();
            star->write(parsed);
            trees.share(*star, nullptr);
            ModelList<StarData>& list = change();
            index.insert(parsed.starId, list.size());
            list.push_back(std::move(star));
        }
        // A consumed block is left empty, as the other parsers leave theirs.
        e = Value::object();
    }
    if (!changed) {
        if (stored) return stored;
        changed = std::make_shared<ModelList<StarData>>();  // nothing stored yet: the empty list is stored
    }
    // The store's forced init derives the written stars' timestamps before anything is
    // stored; for a star kept as it was it derives the same ones again from the same texts.
    store()->setInstanceInfo(changed);
    return changed;
}

// --- load balancer ---

void ResponseParserHelper::updateLoadBalancerInfo(Value& sourceDict) {
    if (!sourceDict.is_object()) return;
    auto it = sourceDict.find("lb");
    if (it == sourceDict.end() || it->is_null()) return;
    if (!it->is_object()) throw InvalidCastException("The block 'lb' is not an object.");
    const Value& lb = *it;
    std::string url = DictReader::text(lb, "url");
    // The same check as every later post decides, so an address taken here is never one
    // that the transport then refuses.
    if (NetworkGManager::isSecureAddress(url)) {
        QB_Setting::setAPP_SERVER_URL(url);
    } else {
        // The token and the password travel to this address: never without TLS.
        engine::Log::error("The load balancer's server address is not an https address with a host; the current one is kept.");
    }
    auto* settings = UserDefaultGManager::GetInstance();
    std::string language = settings->Load<std::string>("language", UserDefaultGManager::FileType::GlobalDefault, "", true);
    if (language.empty() && DictReader::hasValue(lb, "lang"))
        settings->Save(DictReader::text(lb, "lang"), "language", UserDefaultGManager::FileType::GlobalDefault);
}

// --- reward ---

std::shared_ptr<Reward> ResponseParserHelper::updateReward(Value& sourceDict) {
    std::shared_ptr<ModelList<UserHero>> ignored;
    return updateReward(sourceDict, ignored);
}

std::shared_ptr<Reward> ResponseParserHelper::updateReward(Value& sourceDict,
                                                           std::shared_ptr<ModelList<UserHero>>& updatedHeroList) {
    updatedHeroList = nullptr;
    if (!sourceDict.is_object()) return nullptr;
    auto it = sourceDict.find("reward");
    if (it == sourceDict.end() || !it->is_object()) return nullptr;
    auto rewardDict = std::make_shared<Value>(std::move(*it));
    *it = Value::object();
    auto reward = std::make_shared<Reward>(rewardDict);
    try {
        updateUserInfo(*rewardDict);
        updateUserItem(*rewardDict);
        updateUserHeroes(*rewardDict, updatedHeroList, true);
    } catch (...) {
        sourceDict["reward"] = *rewardDict;
        throw;
    }
    // The reply keeps the reward as the models left it (its consumed blocks emptied).
    sourceDict["reward"] = *rewardDict;
    return reward;
}
