#pragma once
// Snaps a scroll view so the child nearest to its centre is centred (inactive children
// count too), pages to the next or previous child of a sorted UIBetterGrid after a long
// enough drag (wrapping round with a wrap-content component), and can make its first
// centring instant.
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIScrollView.h"

class UIBetterCenterOnChild : public gui::UICenterOnChild {
public:
    bool startAnimated = true;
    bool start_ = true;  // the next centring is the first one

    void CenterOn(engine::Transform* target, bool animated);
    void CenterOn(engine::Transform* target, const engine::Vector3& panelCenter, bool animated);
    engine::GameObject* centeredObject() const { return centeredObject_.get(); }
    gui::UIScrollView* mScrollView() const { return scrollView_.get(); }

    void recenter() override;
    void Recenter() { recenter(); }

    void start() override {
        start_ = true;
        recenter();
    }
};
