#pragma once
// One time-limited bonus event on a theme (an element of the "tb" / "theme_bonus_list"
// block). "bonus" is the text of a JSON object of placeholder name to factor; init takes the
// factor and the localised description with the percentage filled in. A bonus of type 3
// scales the energy cost of the theme's maps by its factor.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class ThemeBonus : public DataModelBase {
public:
    static constexpr int kEnergyBonusType = 3;

    std::shared_ptr<Value> themeBonusDataDict;  // the source element
    int32_t themeBonusId = 0;
    int32_t themeId = 0;
    int32_t type = 0;
    std::string bonus;
    std::optional<std::string> validFrom;  // "yyyy-MM-dd HH:mm:ss" (UTC); none when absent
    std::optional<std::string> validTo;
    float eventValue = 0;
    std::string eventText;

    // Throws (the conversion's "Value is not a int." / "Value is not a float.") when a
    // number does not convert; the reply parser then leaves the bonus out.
    void init(bool forceInit) override;

    // Whether the event runs at server now; eventValidAt for a given server time.
    bool eventValid() const;
    bool eventValidAt(int64_t serverNow) const;

    // |1 - value| x 100 in single precision, to the nearest integer, halves to even
    // (0.8 gives 20, 0.333 gives 67).
    static int bonusPercentage(float value);
    // An energy cost times the factor, to the nearest integer, halves to even.
    static int scaledEnergy(int energy, float factor);

    static const MemberTable<ThemeBonus>& members();
};

QB_INFO_SLOT(ModelList<ThemeBonus>, 8, "themeBonusList")
