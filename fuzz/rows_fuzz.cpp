// The content rows' own parsing: every row model's init() over the texts of its columns
// (the JSON columns, lists separated by commas or spaces, dates).
//
// Input: byte 0 even: the rest is one text, put into every text column of every row model
// at once; odd: the rest is the JSON of a whole row, set member by member as the content
// reader does (members that do not fit are skipped) before init.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "board/Zone.h"
#include "foundation/ConstellationData.h"
#include "foundation/DecorationData.h"
#include "foundation/DialogData.h"
#include "foundation/EnemyData.h"
#include "foundation/EnemySkillData.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/Item.h"
#include "foundation/Level.h"
#include "foundation/Map.h"
#include "foundation/SkillData.h"
#include "foundation/SummonChipData.h"
#include "foundation/SummonPromoData.h"
#include "foundation/Theme.h"
#include "foundation/TileData.h"

namespace {

template <typename T>
void fromText(const std::string& text) {
    T row;
    for (const auto& e : T::members().entries()) {
        if (!e.set(row, text)) e.set(row, std::optional<std::string>(text));
    }
    row.init(true);
}

template <typename T>
void fromRow(const Value& object) {
    T row;
    for (const auto& e : T::members().entries()) {
        auto it = object.find(e.name());
        if (it == object.end()) continue;
        try {
            e.fromValue(row, *it);
        } catch (const std::invalid_argument&) {
            // the content reader leaves such a member as it was
        }
    }
    row.init(true);
}

template <typename... T>
void everyModel(uint8_t mode, const std::string& text) {
    if ((mode & 1) == 0) {
        (fromText<T>(text), ...);
        return;
    }
    Value object = Value::parse(text, nullptr, false);
    if (!object.is_object()) return;
    (fromRow<T>(object), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    everyModel<ConstellationData, DecorationData, DialogData, EnemyData, EnemySkillData, GameSetting, HeroData,
               HeroEvolveData, HeroLevelData, HeroMergeData, HeroSkillLevel, HeroSwallowData, HeroTalentData,
               HeroTalentLevelData, Item, Level, Map, SkillData, SummonChipData, SummonPromoData, Theme, TileData, Zone>(
        data[0], text);
    return 0;
}
