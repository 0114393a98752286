#pragma once
// What the four task records (daily missions, payment bonuses, newbie missions and
// achievement steps) share: the reward read that never fails on a non-object, the go
// redirect inside "extra", the shown progress and the one list order of the task tabs.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class TaskRecord {
public:
    // A bundle over the value when it is an object; an empty bundle for anything else (an
    // empty list, a text, null): a task without a usable reward still lists.
    static std::shared_ptr<Reward> rewardOf(const Value& value);
    // The "incomplete_redirect" object of the "extra" text; none for an empty text, a text
    // that is no JSON, no such key or a value that is not an object.
    static std::shared_ptr<Value> redirectOf(const std::string& extra);
    // "{0} / {1}": step when progress passes it, else progress as a whole number.
    static std::string progressText(float progress, int32_t step);

    // Claimable records by id ascending, then open ones, then claimed ones, the last two in
    // the list's order. Every record appears once.
    template <typename T>
    static ModelList<T> ordered(const ModelList<T>& list, int32_t T::*id, bool T::*done) {
        ModelList<T> claimable, open, claimed;
        for (const auto& r : list) {
            if (!r) continue;
            if ((*r).claimed)
                claimed.push_back(r);
            else if ((*r).*done)
                claimable.push_back(r);
            else
                open.push_back(r);
        }
        std::stable_sort(claimable.begin(), claimable.end(), [id](const auto& a, const auto& b) { return (*a).*id < (*b).*id; });
        claimable.insert(claimable.end(), open.begin(), open.end());
        claimable.insert(claimable.end(), claimed.begin(), claimed.end());
        return claimable;
    }
};
