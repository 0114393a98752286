/*
 * Opens and closes the menu with one tween sequence per direction. show puts the panel and buttons
 * in their folded pose, then moves the panel and after it the buttons; hide plays the steps in
 * reverse and deactivates the panel last. toggle chooses between them by the panel's active flag.
 * Home positions must be recorded before the first show, because show moves the buttons to the
 * anchor.
 */
#include "ui/UI_DropUpButton.h"

#include "foundation/DebugHelper.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

float UI_DropUpButton::duration = 0.1f;

namespace {

tween::TweenPtr panelAlphaTo(gui::UIPanel* p, float end, float seconds) {
    engine::Ref<gui::UIPanel> ref(p);
    return tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                            [ref](float a) {
                                if (ref) ref->setAlpha(a);
                            },
                            end, seconds);
}

}  // namespace

// Call this only while the buttons are at home; during or after a fold it would record the anchor
// as their home.
void UI_DropUpButton::recordHomePositions() {
    _buttonPositionDict.clear();
    for (auto& b : childButtionList)
        if (b) _buttonPositionDict[b->instanceId()] = b->transform()->localPosition();
}

engine::Vector3 UI_DropUpButton::anchorPosition() const {
    // Without an anchor the buttons fold to their parent's origin.
    return startAnchor ? startAnchor->localPosition() : engine::Vector3(0, 0, 0);
}

bool UI_DropUpButton::isShowing() const { return panel && panel->gameObject()->activeSelf(); }

void UI_DropUpButton::toggle() {
    // show gives its sequence this id, so a press does nothing until both opening steps are over,
    // 0.2 s at the default duration.
    if (tween::Tweens::isTweening(tween::TweenId(this))) return;
    if (isShowing())
        hide();
    else
        show();
}

void UI_DropUpButton::show() {
    gui::UIPanel* p = panel.get();
    if (!p) return;
    // The folded pose is set before activation, so the panel does not appear at its old place
    // first.
    p->transform()->setLocalPosition({0, 100, 0});
    p->setAlpha(0.5f);
    p->gameObject()->setActive(true);
    for (auto& b : childButtionList)
        if (b) b->transform()->setLocalPosition(anchorPosition());
    auto seq = tween::Sequence::create();
    seq->insert(0, panelAlphaTo(p, 1, duration));
    seq->insert(0, tween::localMove(p->transform(), {0, 180, 0}, duration));
    for (auto& b : childButtionList) {
        if (!b) continue;
        auto it = _buttonPositionDict.find(b->instanceId());
        engine::Vector3 home = it != _buttonPositionDict.end() ? it->second : b->transform()->localPosition();
        // Inserted at duration, not 0, so the buttons set off as the panel arrives: 0 to 0.1 s
        // panel, 0.1 to 0.2 s buttons.
        seq->insert(duration, tween::localMove(b->transform(), home, duration));
    }
    engine::Ref<UI_DropUpButton> self(this);
    seq->setEase(tween::Ease::Linear);
    seq->setId(tween::TweenId(this));
    seq->onComplete([self] {
        if (self) self->OnToggleShowComplete();
    });
}

void UI_DropUpButton::hide() {
    // Subscribers hear of the hide here, before anything moves and even when there is no panel.
    OnToggleHideStart();
    gui::UIPanel* p = panel.get();
    if (!p) return;
    auto seq = tween::Sequence::create();
    for (auto& b : childButtionList)
        if (b) seq->insert(0, tween::localMove(b->transform(), anchorPosition(), duration));
    seq->insert(duration, panelAlphaTo(p, 0.5f, duration));
    seq->insert(duration, tween::localMove(p->transform(), {0, 100, 0}, duration));
    engine::Ref<gui::UIPanel> ref(p);
    seq->setEase(tween::Ease::Linear);
    seq->onComplete([ref] {
        // The panel stays active until this point, so isShowing remains true while the menu
        // closes.
        if (ref) ref->gameObject()->setActive(false);
    });
}

void UI_DropUpButton::OnToggleShowComplete() {
    DebugHelper::Log("OnToggleShowComplete: " + gameObject()->name());
    toggleShowCompleteCallBack(this);
}

void UI_DropUpButton::OnToggleHideStart() {
    DebugHelper::Log("OnToggleHideStart: " + gameObject()->name());
    toggleHideCompleteCallBack(this);
}
