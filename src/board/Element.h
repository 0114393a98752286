#pragma once
// The element of a die face, a hero, an enemy or an attack: the type, its integer code as
// content rows and statistics write it, the element wheel, and the random picks of the board.
// An Element never changes after construction (only the saved-data reader sets it), so
// copies and shared references behave alike.
#include <cstdint>
#include <vector>

#include "foundation/MemberTable.h"

class Element {
public:
    enum class Type : int32_t { Fire = 0, Water = 1, Wood = 2, Thunder = 3, Heart = 4, Chest = 5, Other = 6 };

    static constexpr int fire = 1;
    static constexpr int water = 2;
    static constexpr int wood = 3;
    static constexpr int thunder = 4;
    static constexpr int heart = 5;
    static constexpr int chest = 100;
    static constexpr int other = 999;

    Element() = default;
    explicit Element(Type type) : type_(type) {}
    explicit Element(int intCode) : type_(intCodeToElementType(intCode)) {}

    Type type() const { return type_; }

    // 1..5 give Fire..Heart, 100 Chest, 999 Other; any other code logs and gives Other.
    static Type intCodeToElementType(int code);
    // The code of a type; Other and values outside the table log and give 999.
    static int elementTypeToIntCode(Type elementType);
    // A fresh list Fire, Water, Wood, Thunder.
    static std::vector<Type> getNormalElementTypeList();
    // Uniform among Fire, Water, Wood, Thunder, Heart.
    static Element getRandomElement();
    // Uniform among those five less the first candidate of each excluded type (none when
    // the list is absent). When nothing is left it logs and gives Other.
    static Element getRandomElementExcepts(const std::vector<Element>* exceptionList);
    static Element getRandomElementExcepts(const std::vector<Element>& exceptionList) {
        return getRandomElementExcepts(&exceptionList);
    }
    // The type of a uniformly drawn entry; an absent or empty list logs and gives Other.
    static Element getRandomElementContains(const std::vector<Element>* containList);
    static Element getRandomElementContains(const std::vector<Element>& containList) {
        return getRandomElementContains(&containList);
    }

    // True when this element beats the other on the wheel (Fire > Wood > Thunder > Water > Fire).
    static bool beats(Type left, Type right);

    static const MemberTable<Element>& members();

private:
    Type type_ = Type::Fire;
};

// left beats right.
inline bool operator>(const Element& left, const Element& right) { return Element::beats(left.type(), right.type()); }
// right beats left.
inline bool operator<(const Element& left, const Element& right) { return Element::beats(right.type(), left.type()); }
// Neither beats the other.
inline bool operator^(const Element& left, const Element& right) { return !(left > right) && !(right > left); }
