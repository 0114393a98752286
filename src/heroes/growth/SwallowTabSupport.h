#pragma once
// What the former and the current swallow tab do alike: the feeding icons' flight into the
// hero panel, its effects, the wait for every flight, a refused swallow, and the panel's
// buttons in the template.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Shortcuts.h"
#include "ui/SoundGManager.h"

namespace gui {
class UIButton;
class UILabel;
}  // namespace gui

namespace swallowtab {

// A one-shot growth effect under parent, at the hero panel's place.
void playFx(engine::GameObject* parent, const char* id);

// Whether every flight routine has ended.
inline bool allLanded(const std::vector<engine::RoutineHandle>& flights) {
    return std::all_of(flights.begin(), flights.end(), [](const engine::RoutineHandle& h) { return h.isDone(); });
}

// A refused swallow shows its error and takes the block panel down again (the tab's own
// handling; the request base would leave it up).
void hideBlockOnFailure(ActionBase& action, std::function<void()> hideBlock);

// After delay, one feeding icon flies into the hero panel's model holder (or stays where it is
// when there is none) with the swallow sounds; on landing the effect plays and the icon hides.
// Ends early once the tab or the icon is gone.
template <class Tab, class Icon>
engine::Routine flyIconIn(engine::Ref<Tab> self, engine::Ref<Icon> icon, float delay, float flight) {
    engine::WaitForSeconds pause(delay);
    co_await pause;
    if (!self || !icon) co_return;
    auto* panel = self->heroSwallowContainer.get();
    engine::GameObject* holder = panel && panel->modelHolder ? panel->modelHolder.get() : nullptr;
    const engine::Vector3 goal = holder ? holder->transform()->position() : icon->transform()->position();
    SoundGManager::Play("#sfx_008");
    auto move = tween::move(icon->transform(), goal, flight);
    move->setEase(tween::Ease::InBack);
    engine::WaitUntil moved([move] { return move->isDone(); });
    co_await moved;
    if (!self || !icon) co_return;
    SoundGManager::Play("#sfx_009");
    playFx(self->fxContainer.get(), "GFX0068");
    icon->gameObject()->setActive(false);
    engine::NextFrame frame;
    co_await frame;
}

// The panel's controls below the material slots.
struct Controls {
    engine::Ref<gui::UIButton> swallowButton, tipsButton;
    engine::Ref<gui::UILabel> swallowButtonLabel;
    engine::Ref<engine::GameObject> fxContainer, blockPanel;
};
Controls buildControls(engine::GameObject* panel);

}  // namespace swallowtab
