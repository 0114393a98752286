#pragma once
// The tap area over an enemy by which the player picks the heroes' target, with a
// visible part that shows the chosen enemy. The touch area follows the enemy's world
// position on screen; the visible part hangs under the enemy's model.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIWidget.h"

class Enemy;
class InGame_Enemy;

class TargetMarker : public engine::MonoBehaviour {
public:
    using OnClick = std::function<void(TargetMarker*)>;
    struct Pair {
        std::shared_ptr<InGame_Enemy> enemy;
        engine::Ref<Enemy> view;
    };
    struct MarkerPair {
        std::shared_ptr<InGame_Enemy> enemy;
        engine::Ref<TargetMarker> marker;
    };

    std::shared_ptr<engine::PoolTemplate> targetMarkerDisplayPartTemplate;
    engine::Ref<gui::UIFollowTarget> followTarget;
    engine::Ref<gui::UIWidget> touchWidget;
    engine::Ref<gui::UIButton> button;

    // One marker per enemy, in the given order, each from the in-game pool under root.
    static std::vector<MarkerPair> initTargetMarkerForAllEnemies(const std::vector<Pair>& enemies,
                                                                 const std::shared_ptr<engine::PoolTemplate>& tpl,
                                                                 engine::Transform* targetMarkerRoot,
                                                                 OnClick onTargetMarkerClick);
    void init(Enemy* enemy, float width, float height, float offset, OnClick onTargetMarkerClick);
    // After the enemy's model was swapped (a story map's disguise or its reveal): the visible
    // part moves under the model shown now and the touch area takes its size, so neither
    // stays with the old model in its pool.
    void followModel(Enemy* enemy);
    void onTargetMarkerClick();
    void enabledTargetMarkerDisplay(bool enabled);
    void enableTargetMarker();
    void disableTargetMarker();

    engine::Transform* displayPart() const { return _displayPartTrans.get(); }
    bool displayShown() const;
    bool touchActive() const;

    void awake() override;

private:
    void fit(float width, float height, float offset);
    engine::Ref<engine::Transform> _displayPartTrans;
    OnClick _onTargetMarkerClick;
};
