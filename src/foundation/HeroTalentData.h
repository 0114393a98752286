#pragma once
// A hero talent ("tbl_hero_talent"), with the sprite names of talents.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroTalentData : public DataModelBase {
public:
    int hero_talent_id = 0;
    int type = 0;
    int group = 0;
    int rate = 0;
    std::string name;
    std::string description;
    std::string extra;

    void init(bool forceInit) override;
    // "Talent00{type}_{rate}".
    static std::string getTalentSpriteName(int type, int rate);
    // "Talent" + type with at least three digits; a negative type gives the empty text.
    static std::string getTalentTypeSpriteName(int type);
    // "TalentBG" + rate with at least three digits.
    static std::string getTalentRateSpriteName(int rate);

    static const MemberTable<HeroTalentData>& members();
};
