#pragma once
// Centres a scroll view on one of this object's children: when a dragged press ends the
// scroll view asks recenter(), which picks the child nearest to where the view is
// heading and springs the panel to it.
//
// recenter(): finds the scroll view above (none: the component disables itself with a
// warning), registers with it (the scroll view calls recenter() when a press ends) and
// listens to its scroll bars' drag-finished notices. The picking point is the centre of the panel's world corners minus
// 0.01 * springDampen(currentMomentum * momentumAmount, 9, 2): where the glide would
// carry the content. The nearest active child to it wins (the first one on a tie). With
// nextPageThreshold > 0 a drag longer than it (UI units, along the scroll view's
// movement) during a touch pages from the centred child to the next or previous one of
// a sorted UIGrid on this object instead.
//
// centerOn(target): springs the panel (SpringPanel, springStrength, onFinished handed
// to it) so that the target sits at the panel's centre on the axes the scroll view can
// move along; onCenter runs at once with the new centred object.
#include <functional>

#include "platform/engine/Event.h"
#include "platform/gui/UIRect.h"

namespace gui {

class UIScrollView;
class UIPanel;

class UICenterOnChild : public engine::Behaviour {
public:
    float springStrength = 8;
    float nextPageThreshold = 0;
    std::function<void()> onFinished;
    std::function<void(engine::GameObject*)> onCenter;

    engine::GameObject* centeredObject() const { return centeredObject_.get(); }
    UIScrollView* scrollView() const { return scrollView_.get(); }

    virtual void recenter();
    void centerOn(engine::Transform* target);

    void start() override { recenter(); }
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { unhook(); }

protected:
    // Springs so that the target sits at panelCenter (world).
    void centerOn(engine::Transform* target, const Vector3& panelCenter);
    // Finds and registers with the scroll view; false (and disabled) without one.
    bool findScrollView();
    void hook();
    void unhook();
    void onDragFinishedNotice();

    engine::Ref<UIScrollView> scrollView_;
    engine::Ref<engine::GameObject> centeredObject_;

private:
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> tokens_;
    engine::Ref<UIScrollView> hookedTo_;
};

}  // namespace gui
