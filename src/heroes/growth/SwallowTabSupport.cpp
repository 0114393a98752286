/*
 * Supplies the non-template helpers of the swallow tabs: starting an effect, handling a failed
 * request and building the button controls. The block panel links the last two: buildControls
 * creates it hidden, and the failure callback runs the caller's function to hide it again.
 */
#include "heroes/growth/SwallowTabSupport.h"

#include <utility>

#include "battle/cutscene/FXLManager.h"
#include "net/ErrorType.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"

namespace swallowtab {

void playFx(engine::GameObject* parent, const char* id) {
    if (!parent) return;
    if (FXLManager* fx = FXLManager::playGFX(id, parent, engine::Layers::nameToLayer("FX_Beyond"))) {
        fx->transform()->setLocalPosition({-320, 267, 0});
        fx->playFX(FXLManager::PlayType::Once);
    }
}

// Sets the action's fail callback, which shows the error and then calls hideBlock. The action must
// be owned by a shared_ptr when it fails, because of shared_from_this, and hideBlock must not be
// empty.
void hideBlockOnFailure(ActionBase& action, std::function<void()> hideBlock) {
    action.actionFailCallback = [hide = std::move(hideBlock)](ActionBase& a, const std::string&, const std::string& errorMsg) {
        a.ShowError(ErrorType::SKIP, errorMsg, a.shared_from_this());
        hide();
    };
}

Controls buildControls(engine::GameObject* panel) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    Controls c;
    engine::GameObject* swallow = child(panel, "SwallowButton");
    swallow->addComponent<engine::BoxCollider>();
    c.swallowButton = swallow->addComponent<gui::UIButton>();
    c.swallowButtonLabel = child(swallow, "Label")->addComponent<gui::UILabel>();
    engine::GameObject* tips = child(panel, "TipsButton");
    tips->addComponent<engine::BoxCollider>();
    c.tipsButton = tips->addComponent<gui::UIButton>();
    c.fxContainer = child(panel, "FX");
    engine::GameObject* block = child(panel, "BlockPanel");
    block->addComponent<engine::BoxCollider>();
    block->setActive(false);
    c.blockPanel = block;
    return c;
}

}  // namespace swallowtab
