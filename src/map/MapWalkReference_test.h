#pragma once
// The shortest walk as the walk scene first wrote it: a recursion over every simple path,
// a copy of the path per branch, and its own quicksort by length. Kept as the reference the
// walk's search is checked against, by the tests and the fuzz target alike.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace walkreference {

inline void sortByLength(std::vector<std::vector<int>>& a, int low0, int high0) {
    int low = low0, high = high0;
    if (high0 <= low0) return;
    const size_t mid = a[static_cast<size_t>(low0 + (high0 - low0) / 2)].size();
    while (low <= high) {
        while (low < high0 && a[static_cast<size_t>(low)].size() < mid) ++low;
        while (high > low0 && mid < a[static_cast<size_t>(high)].size()) --high;
        if (low <= high) {
            std::swap(a[static_cast<size_t>(low)], a[static_cast<size_t>(high)]);
            ++low;
            --high;
        } else {
            break;
        }
    }
    if (low0 < high) sortByLength(a, low0, high);
    if (low < high0) sortByLength(a, low, high0);
}

inline bool holds(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// `neighbours(key)` is the district's neighbour list, or null for an id without a district
// (which ends only its branch); `explored(key)` says whether the district is explored;
// `goOn()` is asked at every call and a false gives the whole search up (false).
template <class Neighbours, class Explored, class GoOn>
bool transcribed(int startKey, int targetKey, std::vector<int>& path, const Neighbours& neighbours,
                 const Explored& explored, GoOn& goOn) {
    if (!goOn()) return false;
    if (startKey == targetKey) {
        path.push_back(startKey);
        return true;
    }
    if (holds(path, startKey)) return true;
    const auto* next = neighbours(startKey);
    if (!next) return true;
    std::vector<std::vector<int>> candidates;
    for (int n : *next) {
        if (!explored(startKey)) continue;
        std::vector<int> l = path;
        l.push_back(startKey);
        if (!transcribed(n, targetKey, l, neighbours, explored, goOn)) return false;
        if (!l.empty() && holds(l, targetKey)) candidates.push_back(l);
    }
    if (candidates.empty()) return true;
    sortByLength(candidates, 0, static_cast<int>(candidates.size()) - 1);
    path = candidates[0];
    return true;
}

}  // namespace walkreference
