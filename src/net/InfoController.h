#pragma once
// The model store: one slot per model type (the record below), holding the player's state
// as the server last sent it, the battle's run state and result, the tutorial flags, the
// game-settings cache and the tables of downloaded content files.
//
// A stored object is shared: setInstanceInfo hands the object itself to the store (after
// its forced init), getInstanceInfo(false) gives that same object back and
// getInstanceInfo(true) a deep copy (through the class's member table when it has one,
// else its copy constructor; lists element by element). The settings cache
// (localSettingData) is never copied. Types without a slot are logged as errors and yield
// nothing; the store itself never throws, while an exception from a model's init reaches
// the caller and leaves the slot as it was.
#include <array>
#include <concepts>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>

#include "foundation/Clone.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PlainSingleton.h"
#include "net/InfoSlot.h"

class InfoController : public PlainSingleton<InfoController> {
public:
    // The slot record, in declaration order.
    static constexpr int kSlotCount = 26;
    static constexpr std::array<const char*, kSlotCount> kSlotNames = {
        "dbFileNames",         "abFileNames",           "textFileNames",          "user",
        "notice",              "userHeroList",          "userItemList",           "userHeroTeamList",
        "themeBonusList",      "promotionList",         "userFriendList",         "starDataList",
        "productDataList",     "ShopPaymentProductList", "missionAchievementList", "specialMission",
        "inGameData",          "tutoData",              "endGameTempData",        "userStarExtract",
        "localSettingData",    "userGameStatus",        "userLuckyDrawInfo",      "userUnlockedThemeList",
        "userLoginBonusInfo",  "userSideMissionInfo"};
    static constexpr int kLocalSettingDataSlot = 20;

    InfoController() { init(); }

    // An empty record.
    void init();
    // Every slot empty again (logout).
    void resetInfoController() { init(); }
    void clearAll() { init(); }

    // Stores the model (or list of models) in T's slot, after init(true) on it (on every
    // element of a list, in order). A null value stores nothing.
    template <typename T>
    void setInstanceInfo(std::shared_ptr<T> value) {
        int slot = slotOf<T>();
        if (slot < 0) {
            DebugHelper::LogError("Error:Setting invalid info");
            return;
        }
        if (!value) return;
        initModel(*value);
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[slot] = Slot{std::type_index(typeid(T)), std::move(value)};
    }

    // T's slot: the stored object itself, or a deep copy when clone is true; none when
    // the slot is empty or T has no slot.
    template <typename T>
    std::shared_ptr<T> getInstanceInfo(bool clone = false) {
        int slot = slotOf<T>();
        if (slot < 0) {
            DebugHelper::LogError("Error:Getting invalid info - haven't implement this field");
            return nullptr;
        }
        std::shared_ptr<T> stored;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const Slot& s = slots_[slot];
            if (!s.value || s.type != std::type_index(typeid(T))) return nullptr;
            stored = std::static_pointer_cast<T>(s.value);
        }
        if (!clone || slot == kLocalSettingDataSlot) return stored;
        return cloneModel(stored);
    }

    template <typename T>
    void resetInstanceInfo() {
        int slot = slotOf<T>();
        if (slot < 0) {
            DebugHelper::LogError("Error:Setting invalid info");
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[slot] = Slot{};
    }

    // Runs a content-database query and prepares its rows (init(true) on each, in order).
    // NULL_ENUM is refused with a logged error and gives none; a query that fails or
    // matches nothing gives an empty list (the database logs its failures).
    template <typename T>
    std::shared_ptr<ModelList<T>> getDBInfoList(DatabaseGManager::QueryEnum queryEnum,
                                                const std::vector<DBParam>& paramList = {}) {
        if (queryEnum == DatabaseGManager::QueryEnum::NULL_ENUM) {
            DebugHelper::LogError("queryEnum cannot be NULL_ENUM.");
            return nullptr;
        }
        return getInfoFromDB<T>(queryEnum, paramList);
    }
    // The first row of getDBInfoList, or none.
    template <typename T>
    std::shared_ptr<T> getDBInfo(DatabaseGManager::QueryEnum queryEnum, const std::vector<DBParam>& paramList = {}) {
        auto rows = getDBInfoList<T>(queryEnum, paramList);
        if (!rows || rows->empty()) return nullptr;
        return rows->front();
    }

    // Deep copy of a model or a list of models (null stays null).
    template <typename T>
    static std::shared_ptr<T> cloneModel(const std::shared_ptr<T>& value) {
        if (!value) return nullptr;
        if constexpr (IsModelList<T>::value) {
            auto out = std::make_shared<T>();
            out->reserve(value->size());
            for (const auto& e : *value) out->push_back(cloneModel(e));
            return out;
        } else if constexpr (requires {
                                 { T::members() } -> std::same_as<const MemberTable<T>&>;
                             } && std::is_default_constructible_v<T>) {
            // The class's own member table: the save scheme's round trip.
            return Clone(value);
        } else {
            static_assert(std::is_copy_constructible_v<T>, "a stored model must be copyable or have a member table");
            return std::make_shared<T>(*value);
        }
    }

    template <typename T>
    static constexpr bool hasSlot() {
        return requires { InfoSlot<T>::index; };
    }

private:
    template <typename X>
    struct IsModelList : std::false_type {};
    template <typename M>
    struct IsModelList<ModelList<M>> : std::true_type {};

    template <typename T>
    static int slotOf() {
        if constexpr (hasSlot<T>()) {
            static_assert(InfoSlot<T>::index >= 0 && InfoSlot<T>::index < kSlotCount, "slot index out of the record");
            return InfoSlot<T>::index;
        } else {
            return -1;
        }
    }

    template <typename T>
    static std::shared_ptr<ModelList<T>> getInfoFromDB(DatabaseGManager::QueryEnum queryEnum,
                                                       const std::vector<DBParam>& paramList) {
        auto rows = std::make_shared<ModelList<T>>(DatabaseGManager::GetInstance()->getDataFromDB<T>(queryEnum, paramList));
        for (auto& row : *rows)
            if (row) row->init(true);
        return rows;
    }

    template <typename T>
    static void initModel(T& value) {
        if constexpr (IsModelList<T>::value) {
            for (auto& e : value)
                if (e) initModel(*e);
        } else if constexpr (requires { value.init(true); }) {
            value.init(true);
        }
    }

    struct Slot {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> value;
    };
    std::mutex mutex_;
    std::array<Slot, kSlotCount> slots_;
};
