#pragma once
// The board's cell map: cell key ("x|z") -> GridInfo, kept in the order the cells were
// added (x from the zone's xMin up, within one x z from zMin up). Every walk over the
// board, every random pick by index and every selection of the skill operations follow
// this order, so it is part of the behaviour and a sorted map would not do ("10|1" sorts
// before "2|1").
#include <algorithm>
#include <cstdint>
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
        } catch (const std::exception&) {
        }
        entries_.emplace_back(key, std::move(info));
        entryPoints_.push_back(point);
        if (point) placePoint(*point, entries_.size() - 1);
    }
    GridInfo* find(IntVector2 cell) {
        const size_t i = positionOf(cell);
        return i == kNone ? nullptr : &entries_[i].second;
    }
    const GridInfo* find(IntVector2 cell) const {
        const size_t i = positionOf(cell);
        return i == kNone ? nullptr : &entries_[i].second;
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
        boxCells_.clear();
        boxX_ = boxZ_ = 0;
        boxW_ = boxH_ = 0;
        farPoints_.clear();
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
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // A board's cells fill a small rectangle: up to this many cells the points are found in
    // a table over their bounding rectangle (every pass over the board looks up each cell's
    // neighbours, and a hash lookup was most of a pass). A point that would stretch the
    // rectangle past it (a stray key far away) goes to farPoints_ instead, and stays there
    // when the rectangle grows over it later.
    static constexpr int64_t kMaxBoxCells = 1 << 16;

    // Inline (the far points' search stays out of line): every board pass asks it per neighbour.
    [[gnu::always_inline]] size_t positionOf(IntVector2 cell) const {
        const int64_t dx = int64_t{cell.x} - boxX_, dz = int64_t{cell.z} - boxZ_;
        if (dx >= 0 && dz >= 0 && dx < boxW_ && dz < boxH_) {
            const int32_t at = boxCells_[static_cast<size_t>(dx * boxH_ + dz)];
            if (at >= 0) return static_cast<size_t>(at);
        }
        return farPoints_.empty() ? kNone : farPositionOf(cell);
    }
    [[gnu::noinline]] size_t farPositionOf(IntVector2 cell) const {
        auto it = farPoints_.find(cell);
        return it == farPoints_.end() ? kNone : it->second;
    }
    // Makes the point findable; the first entry of a point keeps it (two keys may name one point).
    void placePoint(IntVector2 p, size_t position) {
        if (positionOf(p) != kNone) return;
        const int64_t dx = int64_t{p.x} - boxX_, dz = int64_t{p.z} - boxZ_;
        if (!(dx >= 0 && dz >= 0 && dx < boxW_ && dz < boxH_)) {
            const bool first = boxW_ == 0;
            const int64_t x0 = first ? p.x : std::min<int64_t>(boxX_, p.x);
            const int64_t z0 = first ? p.z : std::min<int64_t>(boxZ_, p.z);
            const int64_t x1 = first ? p.x : std::max<int64_t>(boxX_ + boxW_ - 1, p.x);
            const int64_t z1 = first ? p.z : std::max<int64_t>(boxZ_ + boxH_ - 1, p.z);
            if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxBoxCells) {
                farPoints_.emplace(p, position);
                return;
            }
            growBox(x0, z0, x1 - x0 + 1, z1 - z0 + 1);
        }
        boxCells_[static_cast<size_t>((int64_t{p.x} - boxX_) * boxH_ + (int64_t{p.z} - boxZ_))] =
            static_cast<int32_t>(position);
    }
    // Rebuilds the table over the larger rectangle, keeping every point it held.
    void growBox(int64_t x0, int64_t z0, int64_t w, int64_t h) {
        std::vector<int32_t> cells(static_cast<size_t>(w * h), -1);
        for (int64_t dx = 0; dx < boxW_; ++dx)
            for (int64_t dz = 0; dz < boxH_; ++dz)
                cells[static_cast<size_t>((boxX_ + dx - x0) * h + (boxZ_ + dz - z0))] =
                    boxCells_[static_cast<size_t>(dx * boxH_ + dz)];
        boxCells_ = std::move(cells);
        boxX_ = x0;
        boxZ_ = z0;
        boxW_ = w;
        boxH_ = h;
    }

    std::vector<Entry> entries_;
    std::vector<std::optional<IntVector2>> entryPoints_;  // beside entries_, by position
    std::unordered_map<std::string, size_t> index_;
    // Cell point -> position, by (x - boxX_) * boxH_ + (z - boxZ_); -1 for none.
    std::vector<int32_t> boxCells_;
    int64_t boxX_ = 0, boxZ_ = 0, boxW_ = 0, boxH_ = 0;
    std::unordered_map<IntVector2, size_t> farPoints_;
};
