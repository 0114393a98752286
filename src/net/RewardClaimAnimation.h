#pragma once
// The claim animation of a lobby list cell: the cell's mail or gift icon opens, small icons
// of the bundle pop out around an anchor, the group flies to a point above the cell and
// fades; then the bars' claim effect starts, the top bar shows the stored amounts, the
// bundle's claim callback runs and the cells go back to the UI pool. Presentation only.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "foundation/PoolHelper.h"
#include "net/Reward.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

namespace gui {
class UISprite;
}
class UI_ItemInfo;

class RewardClaimAnimation {
public:
    using Vector3 = engine::Vector3;
    using Slots = std::array<Vector3, 6>;

    static constexpr float kFlyDuration = 0.5f;
    static constexpr float kFadeDuration = 0.8f;

    // Opens the icon, spawns one cell per thing of the bundle under createPos, places endPt
    // and starts the group's flight to it (then its fade).
    static void createFlyingRewardSprite(gui::UISprite* icon, engine::GameObject* endPt, const std::shared_ptr<Reward>& reward,
                                         engine::GameObject* createPos, const std::shared_ptr<engine::PoolTemplate>& itemCellTemplate);
    // Puts cell i under createPos at its slot (the sixth and later ones share the last
    // slot, a negative index stays at the origin), scaled 0.7, its widgets at depth 99 - i.
    static void adjustItemInfo(engine::GameObject* createPos, const Slots& pos, engine::Transform* cellTransform,
                               UI_ItemInfo* itemInfo, int i);
    // The timed second half, run as a routine by the calling screen: `owner` is the bundle
    // whose claim callback runs, `reward` the one shown. The bars' claim effect (pt1..pt3:
    // the coin, experience and gift start points) and the top-bar refresh go through the
    // scene's lobby controller; without one only the callback and the clean-up run.
    static engine::Routine waitForUpdateTopBar(std::shared_ptr<Reward> owner, float startGFX,
                                               std::shared_ptr<Reward> reward, Vector3 pt1, Vector3 pt2, Vector3 pt3,
                                               float timeToWait, engine::Ref<engine::GameObject> parent);

    // The slot positions for a bundle with this many keys.
    static Slots slotPositions(size_t keyCount);
};
