#include "battle/view/EndGameOptionPopupController.h"

#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"

std::string EndGameOptionPopupController::description() const { return uiDesc ? uiDesc->text() : _description; }

void EndGameOptionPopupController::setDescription(std::string text) {
    _description = std::move(text);
    if (uiDesc) uiDesc->setText(_description);
}

std::string EndGameOptionPopupController::centerButtonText() const {
    return centerBtnLabel ? centerBtnLabel->text() : LocalizationHelper::GetLocalizedString("[[common_ok_button]]");
}

void EndGameOptionPopupController::reset() { setDescription(std::string()); }

void EndGameOptionPopupController::init() {
    if (centerBtnLabel) centerBtnLabel->setText(LocalizationHelper::GetLocalizedString("[[common_ok_button]]"));
}

void EndGameOptionPopupController::choose(const ClickEvent& event) {
    event.raise(this);
    // The lobby opens whether or not anybody listened (or the handlers took the popup away).
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
}

void EndGameOptionPopupController::onDespawned() {
    reset();
    PopupBaseControllerV2::onDespawned();
}

namespace {

using engine::GameObject;

// A button of the row at the popup's foot, at x, pressed anywhere on its sprite.
gui::UIButton* button(GameObject* parent, const std::string& name, float x, std::function<void()> onClick,
                      gui::UILabel** labelOut = nullptr) {
    GameObject* go = GameObject::create(name, parent->transform());
    go->transform()->setLocalPosition(engine::Vector3(x, -160, 0));
    go->addComponent<gui::UISprite>()->setDimensions(160, 60);
    tapface::give(go);
    auto* b = go->addComponent<gui::UIButton>();
    gui::EventDelegate::add(b->onClick, gui::EventDelegate(std::move(onClick)));
    auto* label = GameObject::create("Label", go->transform())->addComponent<gui::UILabel>();
    if (labelOut) *labelOut = label;
    return b;
}

}  // namespace

void EndGameOptionPopupController::buildTemplate(GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<EndGameOptionPopupController>();
    engine::Ref<EndGameOptionPopupController> self(p);
    p->uiDesc = engine::Ref<gui::UILabel>(GameObject::create("Desc", root->transform())->addComponent<gui::UILabel>());

    GameObject* ok = GameObject::create("OkPanel", root->transform());
    p->okPanel = engine::Ref<GameObject>(ok);
    gui::UILabel* centerLabel = nullptr;
    p->centerBtn = engine::Ref<gui::UIButton>(button(
        ok, "CenterButton", 0,
        [self] {
            if (self) self->onCenterBtnClick();
        },
        &centerLabel));
    p->centerBtnLabel = engine::Ref<gui::UILabel>(centerLabel);

    GameObject* suggestions = GameObject::create("ConfirmPanel", root->transform());
    p->confirmPanel = engine::Ref<GameObject>(suggestions);
    p->upgradeBtn = engine::Ref<gui::UIButton>(button(suggestions, "HeroUpgradeButton", -200, [self] {
        if (self) self->OnHeroUpgradeBtnClick();
    }));
    p->teamBtn = engine::Ref<gui::UIButton>(button(suggestions, "HeroButton", 0, [self] {
        if (self) self->OnHeroBtnClick();
    }));
    p->summonBtn = engine::Ref<gui::UIButton>(button(suggestions, "SummonButton", 200, [self] {
        if (self) self->OnSummonBtnClick();
    }));
}

void EndGameOptionPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("EndGameOptionPopup", &EndGameOptionPopupController::buildTemplate);
}
