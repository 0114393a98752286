#pragma once
// A small dictionary that enumerates its pairs in the order they were first added, as the
// run state's dictionaries must (saved pairs, reward texts). Lookups are linear: these
// dictionaries hold a handful of pairs.
#include <algorithm>
#include <utility>
#include <vector>

template <typename K, typename V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return pairs_.begin(); }
    iterator end() { return pairs_.end(); }
    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }
    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    void clear() { pairs_.clear(); }

    iterator find(const K& key) {
        return std::find_if(pairs_.begin(), pairs_.end(), [&](const value_type& p) { return p.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(pairs_.begin(), pairs_.end(), [&](const value_type& p) { return p.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    // The value of a key, added (default-valued, at the end) when missing.
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        pairs_.emplace_back(key, V{});
        return pairs_.back().second;
    }
    const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        pairs_.erase(it);
        return true;
    }
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.pairs_ == b.pairs_; }

private:
    std::vector<value_type> pairs_;
};
