#pragma once
// A two-way map: keys to values and values back to keys, always holding the same pairs.
// Enumeration runs over the pairs in the order they were added. Both types need
// operator< (handles such as std::shared_ptr compare by identity).
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "foundation/Exceptions.h"

template <typename TKey, typename TValue>
class DoubleLookup {
public:
    DoubleLookup() = default;

    // A key or a value already present raises ArgumentException; nothing is added then,
    // so the two directions never disagree.
    void Add(const TKey& key, const TValue& value) {
        if (keyIndex_.count(key)) throw ArgumentException("An item with the same key has already been added.");
        if (values_.count(value)) throw ArgumentException("An item with the same key has already been added.");
        keyIndex_.emplace(key, pairs_.size());
        pairs_.emplace_back(key, value);
        values_.emplace(value, key);
    }

    // A missing entry raises KeyNotFoundException.
    const TValue& GetValue(const TKey& key) const {
        auto it = keyIndex_.find(key);
        if (it == keyIndex_.end()) throw KeyNotFoundException();
        return pairs_[it->second].second;
    }
    const TKey& GetKey(const TValue& value) const {
        auto it = values_.find(value);
        if (it == values_.end()) throw KeyNotFoundException();
        return it->second;
    }
    const TValue& operator[](const TKey& key) const { return GetValue(key); }

    bool ContainsKey(const TKey& key) const { return keyIndex_.count(key) > 0; }
    bool ContainsValue(const TValue& value) const { return values_.count(value) > 0; }
    size_t Count() const { return pairs_.size(); }

    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        for (auto& p : pairs_) out.push_back(p.first);
        return out;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        for (auto& p : pairs_) out.push_back(p.second);
        return out;
    }

    void ForEach(const std::function<void(const TKey&, const TValue&)>& action) const {
        auto snapshot = pairs_;
        for (auto& p : snapshot) action(p.first, p.second);
    }

    auto begin() const { return pairs_.begin(); }
    auto end() const { return pairs_.end(); }

private:
    std::vector<std::pair<TKey, TValue>> pairs_;
    std::map<TKey, size_t> keyIndex_;
    std::map<TValue, TKey> values_;
};
