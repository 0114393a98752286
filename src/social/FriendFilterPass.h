#pragma once
// The friend lists' side of the flat list pass (FilterBaseController::runListPass): rows whose
// leader hero fails the element filter are parked in the holder and the others sorted in
// one grid, by the hero comparers or by the player's level or last activity. After the
// pass the grid's sorting is back to none (its comparer stays installed).
#include <functional>
#include <optional>

#include "heroes/FilterBaseController.h"

namespace engine {
class Transform;
}
namespace gui {
class UIScrollView;
}
class UIBetterGrid;
class UserFriend;
class UserHero;

namespace FriendFilterPass {

using SortMode = FilterViewController::SortMode;

// What the comparers read of a row: its player and that player's leader hero (either may
// be none).
struct RowKey {
    const UserFriend* player = nullptr;
    const UserHero* hero = nullptr;
};
// The key of a grid child: nullopt when it is not a row of the list.
using RowOf = std::function<std::optional<RowKey>(engine::Transform*)>;
using RowComparer = int (*)(const RowKey& a, const RowKey& b);
// Writes a passing row's info text.
using Labeler = std::function<void(engine::Transform*, const RowKey&, SortMode)>;

// The comparers of the friend lists: the hero ones of the hero lists over the rows'
// heroes, the player ones over the players (a row without a player goes first, two such
// rows are equal; ties go by the heroes' elements). A Type outside 1-4 sorts after every
// hero of a listed type.
int SortByUserLevel(const RowKey& a, const RowKey& b);
int SortByUserLastPlay(const RowKey& a, const RowKey& b);
int SortByType(const RowKey& a, const RowKey& b);
// The comparer of a sort mode; none for None and MergeMaterial.
RowComparer comparerOf(SortMode mode);

// The element step, the comparer, the layout and OnComplete (the controller has run the
// base Filter already).
void run(FilterBaseController& controller, FilterViewController::ElementType elements, SortMode mode,
         UIBetterGrid* grid, gui::UIScrollView* scrollView, const RowOf& rowOf, const Labeler& labeler);

}  // namespace FriendFilterPass
