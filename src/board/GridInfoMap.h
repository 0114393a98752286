#pragma once
// The board's cell map: cell key ("x|z") -> GridInfo, kept in the order the cells were
// added (x from the zone's xMin up, within one x z from zMin up). Every walk over the
// board, every random pick by index and every selection of the skill operations follow
// this order, so it is part of the behaviour and a sorted map would not do ("10|1" sorts
// before "2|1").
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/GridInfo.h"
#include "foundation/IntVector2.h"

class GridInfoMap {
public:
    using Entry = std::pair<std::string, GridInfo>;

    // Adds the cell at the end, or replaces the cell of a key already held (keeping its place).
    void set(const std::string& key, GridInfo info) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(info);
            return;
        }
        index_.emplace(key, entries_.size());
        // Cell keys ("x|z") are also found by their point, without building the text.
        std::optional<IntVector2> point;
        try {
            point = IntVector2(key);
            points_.emplace(*point, entries_.size());
        } catch (const std::exception&) {
        }
        entries_.emplace_back(key, std::move(info));
        entryPoints_.push_back(point);
    }
    GridInfo* find(IntVector2 cell) {
        auto it = points_.find(cell);
        return it == points_.end() ? nullptr : &entries_[it->second].second;
    }
    const GridInfo* find(IntVector2 cell) const {
        auto it = points_.find(cell);
        return it == points_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(const std::string& key) const { return index_.count(key) != 0; }
    // None for a key that is not a cell of the map.
    GridInfo* find(const std::string& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const GridInfo* find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        entryPoints_.clear();
        index_.clear();
        points_.clear();
    }
    // The entry at a position of the order.
    Entry& at(size_t i) { return entries_.at(i); }
    const Entry& at(size_t i) const { return entries_.at(i); }
    // The point of the entry at a position of the order, none for a key that is not a cell
    // key: a walk over the board reads it instead of parsing the key text again.
    const std::optional<IntVector2>& pointAt(size_t i) const { return entryPoints_.at(i); }

    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::vector<std::optional<IntVector2>> entryPoints_;  // beside entries_, by position
    std::unordered_map<std::string, size_t> index_;
    std::unordered_map<IntVector2, size_t> points_;
};
