#pragma once
// A zodiac sign, built from the server's integer code. A plain value, not a model; a code
// outside 1..12 is kept as it is.
#include <cstdint>

#include "foundation/MemberTable.h"

class Horoscrope {
public:
    enum class HoroscropeType : int32_t {
        Aries = 1,
        Taurus = 2,
        Gemini = 3,
        Cancer = 4,
        Leo = 5,
        Virgo = 6,
        Libra = 7,
        Scorpio = 8,
        Sagittarius = 9,
        Capricornus = 10,
        Aquarius = 11,
        Pisces = 12,
    };

    Horoscrope() = default;
    explicit Horoscrope(int32_t code) : type(static_cast<HoroscropeType>(code)) {}

    HoroscropeType type = static_cast<HoroscropeType>(0);

    static const MemberTable<Horoscrope>& members() {
        static const MemberTable<Horoscrope> table = MemberTable<Horoscrope>("Horoscrope").field("type", &Horoscrope::type);
        return table;
    }
};
