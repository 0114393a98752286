#pragma once
// A button that unfolds a small menu of child buttons upward: the panel rises and fades
// in, then the buttons fly from the start anchor to their places (0.1 s each step);
// closing runs the other way. A press while the menu is opening is ignored.
#include <map>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"

class UI_DropUpButton : public engine::MonoBehaviour {
public:
    using onToggleShowCompleteCallBack = engine::Event<UI_DropUpButton*>;
    using onToggleHideCompleteCallBack = engine::Event<UI_DropUpButton*>;
    static float duration;

    engine::Ref<gui::UIPanel> panel;
    std::vector<engine::Ref<engine::GameObject>> childButtionList;
    engine::Ref<engine::Transform> startAnchor;
    onToggleShowCompleteCallBack toggleShowCompleteCallBack;
    onToggleHideCompleteCallBack toggleHideCompleteCallBack;

    void show();
    void hide();
    void toggle();
    bool isShowing() const;
    // Records every child button's home position (done when the component is created).
    void recordHomePositions();

    void awake() override { recordHomePositions(); }

private:
    void OnToggleShowComplete();
    void OnToggleHideStart();
    engine::Vector3 anchorPosition() const;

    std::map<uint64_t, engine::Vector3> _buttonPositionDict;
};
