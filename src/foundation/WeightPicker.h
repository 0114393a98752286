#pragma once
// Weighted random choice: each element is drawn with probability weight / totalWeight,
// from the shared random source.
#include <cstdint>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/MemberTable.h"
#include "platform/engine/Random.h"

template <typename T>
class WeightedElement {
public:
    WeightedElement() = default;
    WeightedElement(int32_t w, T e) : weight(w), element(std::move(e)) {}
    int32_t weight = 0;
    T element{};

    // Saved with the boss zones' minion pools.
    static const MemberTable<WeightedElement>& members() {
        static const MemberTable<WeightedElement> table = MemberTable<WeightedElement>("WeightedElement")
                                                              .field("weight", &WeightedElement::weight)
                                                              .field("element", &WeightedElement::element);
        return table;
    }
};

template <typename T>
class WeightPicker {
public:
    std::vector<WeightedElement<T>> weightedElements;
    int32_t totalWeight = 0;

    void Add(int32_t weight, T element) {
        weightedElements.emplace_back(weight, std::move(element));
        totalWeight += weight;
    }

    // Removes the first entry holding this element (compared with ==, so handles compare
    // by identity); nothing happens when there is none.
    void Remove(const T& element) {
        for (auto it = weightedElements.begin(); it != weightedElements.end(); ++it) {
            if (it->element == element) {
                totalWeight -= it->weight;
                weightedElements.erase(it);
                return;
            }
        }
    }

    // r drawn from 0 <= r < totalWeight.
    T GetRandomElement() const { return GetElementAtWeight(engine::Random::range(0, totalWeight)); }

    // Walks the entries, taking the first whose weight exceeds what is left of weight.
    // When none is chosen, logs "Get Element Weight Algorithm fail." and gives the last
    // entry's element, or T's default (none) for an empty picker.
    T GetElementAtWeight(int32_t weight) const {
        for (const auto& e : weightedElements) {
            if (weight < e.weight) return e.element;
            weight -= e.weight;
        }
        DebugHelper::LogError("Get Element Weight Algorithm fail.");
        if (weightedElements.empty()) return T{};
        return weightedElements.back().element;
    }

    static const MemberTable<WeightPicker>& members() {
        static const MemberTable<WeightPicker> table = MemberTable<WeightPicker>("WeightPicker")
                                                           .field("weightedElements", &WeightPicker::weightedElements)
                                                           .field("totalWeight", &WeightPicker::totalWeight);
        return table;
    }
};
