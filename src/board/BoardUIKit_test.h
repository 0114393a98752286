#pragma once
// The battle's UI controller as the board test kits run it: the headless one or the real
// one (every kit's test runs with both), each noting the calls the board makes on it and
// passing them on. The kit's zone stands where the kit's camera looks from, so the real
// controller's re-centring brings the camera back to the view the touches are aimed in.
#include <gtest/gtest.h>

#include <string>

#include "battle/view/UIController.h"
#include "board/ZoneController.h"
#include "platform/engine/GameObject.h"

namespace boardui {

enum class UIKind { Null, Real };

inline std::string nameOf(const ::testing::TestParamInfo<UIKind>& info) {
    return info.param == UIKind::Null ? "NullUI" : "RealUI";
}

// What the board asked of the UI controller.
struct UICalls {
    int zoomOuts = 0;
    int zoomBacks = 0;
    int cdUpFx = 0;
    float lastCentreMove = -1;  // the duration of the last re-centring (0: not animated)
};

template <typename Base>
class Recording : public Base {
public:
    UICalls calls;
    void doubleTapZoomOut() override {
        ++calls.zoomOuts;
        Base::doubleTapZoomOut();
    }
    void singleTapZoomBack(bool force) override {
        ++calls.zoomBacks;
        Base::singleTapZoomBack(force);
    }
    void moveCameraToCentre(bool animated, float duration) override {
        calls.lastCentreMove = animated ? duration : 0;
        Base::moveCameraToCentre(animated, duration);
    }
    void playCDUpFx() override {
        ++calls.cdUpFx;
        Base::playCDUpFx();
    }
};

// The UI controller of that kind on a new object; `calls` points at its notes.
inline UIController* makeUI(UIKind kind, engine::Transform* parent, UICalls*& calls) {
    auto* go = engine::GameObject::create("UIController", parent);
    if (kind == UIKind::Null) {
        auto* ui = go->addComponent<Recording<NullUIController>>();
        calls = &ui->calls;
        return ui;
    }
    auto* ui = go->addComponent<Recording<UIController>>();
    calls = &ui->calls;
    return ui;
}

// A zone whose centre, as the game camera sees it, is a given point.
class KitZone : public ZoneController {
public:
    engine::Vector3 centre{0, 0, 0};
    engine::Vector3 getZoneCentreWorldPosInGameCamera() override { return centre; }
};

}  // namespace boardui
