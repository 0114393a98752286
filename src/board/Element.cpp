/*
 * Maps element types to integer codes and back, draws random elements and decides which element
 * beats which. Both draws take an index from engine::Random and fold it into their list, so a
 * forced draw still lands on an entry. Bad codes, bad types and empty draws are logged and
 * answered with a fallback value, so callers get a result either way.
 */
#include "board/Element.h"

#include "foundation/DebugHelper.h"
#include "platform/engine/Random.h"

namespace {
void logError(const char* message) { DebugHelper::LogError(message); }

// The order counts: a drawn index is a position in this list, and exclusions close the gaps
// without reordering.
const Element::Type kCandidates[] = {Element::Type::Fire, Element::Type::Water, Element::Type::Wood,
                                     Element::Type::Thunder, Element::Type::Heart};
}  // namespace

Element::Type Element::intCodeToElementType(int code) {
    // Codes start at 1 and the enum at 0, so code 3 becomes value 2, Wood.
    if (code >= 1 && code <= 5) return static_cast<Type>(code - 1);
    if (code == chest) return Type::Chest;
    if (code == other) return Type::Other;
    logError("Inacceptable int code!!!!");
    return Type::Other;
}

int Element::elementTypeToIntCode(Type elementType) {
    // Indexed by the enum's value, so the entries must follow the order of Type: Chest is 5 and
    // gives 100.
    static const int codes[] = {fire, water, wood, thunder, heart, chest};
    const int v = static_cast<int>(elementType);
    if (v >= 0 && v <= 5) return codes[v];
    logError("Inacceptable element type!!!!");
    return other;
}

std::vector<Element::Type> Element::getNormalElementTypeList() {
    return {Type::Fire, Type::Water, Type::Wood, Type::Thunder};
}

Element Element::getRandomElement() { return getRandomElementExcepts(nullptr); }

Element Element::getRandomElementExcepts(const std::vector<Element>* exceptionList) {
    std::vector<Type> candidates(std::begin(kCandidates), std::end(kCandidates));
    if (exceptionList) {
        for (const Element& e : *exceptionList) {
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                // Leaving the loop right after the erase matters, since the erase invalidates the
                // iterator. A repeated exclusion finds no second match.
                if (*it == e.type()) {
                    candidates.erase(it);
                    break;
                }
            }
        }
    }
    if (candidates.empty()) {
        logError("getRandomElementExcepts: every element is excluded");
        return Element(Type::Other);
    }
    const int n = static_cast<int>(candidates.size());
    int i = engine::Random::range(0, n);
    // The remainder keeps its sign in C++, hence the added n: with five candidates, -1 becomes 4
    // and 7 becomes 2.
    if (i < 0 || i >= n) i = (i % n + n) % n;  // a forced draw outside the range still picks a candidate
    return Element(candidates[static_cast<size_t>(i)]);
}

Element Element::getRandomElementContains(const std::vector<Element>* containList) {
    if (!containList || containList->empty()) {
        logError("containList cannot be null or empty");
        return Element(Type::Other);
    }
    const int n = static_cast<int>(containList->size());
    int i = engine::Random::range(0, n);
    if (i < 0 || i >= n) i = (i % n + n) % n;
    // Repeated entries add weight: Fire, Fire, Water gives Fire two times in three.
    return Element((*containList)[static_cast<size_t>(i)].type());
}

bool Element::beats(Type left, Type right) {
    // Heart, Chest and Other stand in no pair, so they neither win nor lose.
    return (left == Type::Fire && right == Type::Wood) || (left == Type::Wood && right == Type::Thunder) ||
           (left == Type::Thunder && right == Type::Water) || (left == Type::Water && right == Type::Fire);
}

const MemberTable<Element>& Element::members() {
    // A plain field: a save writes every face of every die through this table, and a field is
    // written straight from its address, a property through two function objects.
    static const MemberTable<Element> table = MemberTable<Element>("Element").field("type", &Element::type_);
    return table;
}
