/*
 * Plays the onboarding one frame at a time: a frame goes to the battle player when there is a
 * battle, and otherwise to the dialog, the hero choice and the player creation, in that order,
 * until one takes it. A step returns true when it takes the frame, even if it only waits. The Ref
 * members remember screens already dealt with, and a time of -1 means not yet seen. Dialog and
 * hero choice share lastTapAt_, which keeps their taps apart.
 */
#include "tutorial/onboarding/TutoOnboardingPlayer.h"

#include "battle/GameController.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "tutorial/onboarding/ChooseStartHeroLayer.h"
#include "ui/DialogPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupQueueController.h"

namespace {

// A dialog that is still opening or already being closed counts as none, so it gets no taps.
DialogPopupController* tutoOnboardingDialog() {
    auto* queue = PopupQueueController::GetInstance();
    auto* d = queue ? dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()) : nullptr;
    return d && d->popStatus == PopupStatus::POPUP_STATUS_NORMAL && !d->killPopupStarted() ? d : nullptr;
}

// The screen of type T that is on screen and settled, or none.
template <typename T>
T* tutoOnboardingScreen() {
    auto* stack = LayerController::GetInstance();
    T* s = stack ? stack->GetLayer<T>() : nullptr;
    if (!s || !s->gameObject()->activeInHierarchy() || s->getLayerState() != Layer::LayerState::STATIC) return nullptr;
    return s;
}

void tutoOnboardingPress(gui::UIButton* b) {
    if (b && b->isEnabled()) gui::EventDelegate::execute(b->onClick);
}

}  // namespace

void TutoOnboardingPlayer::afterStep(GameController* battle) {
    if (battle) {
        battle_.afterStep(*battle);
        return;
    }
    const double now = engine::Time::time();
    if (readDialog(now)) return;
    if (chooseHero(now)) return;
    createPlayer(now);
}

bool TutoOnboardingPlayer::readDialog(double now) {
    DialogPopupController* dialog = tutoOnboardingDialog();
    if (!dialog) {
        // Forgets the time, so the next dialog gets a settle of its own.
        dialogSeenAt_ = -1;
        return false;
    }
    if (dialogSeenAt_ < 0) dialogSeenAt_ = now;
    // With a settle of 0.3, a dialog first seen at 10.0 is tapped at 10.3 and its next sentence at
    // 10.6 at the earliest.
    if (now - dialogSeenAt_ >= options_.settle && now - lastTapAt_ >= options_.settle) {
        dialog->onDialogClick();
        lastTapAt_ = now;
        actions.push_back("dialog");
    }
    // True also while waiting, so a screen beneath an open dialog is left alone.
    return true;
}

bool TutoOnboardingPlayer::chooseHero(double now) {
    ChooseStartHeroLayer* s = tutoOnboardingScreen<ChooseStartHeroLayer>();
    if (!s || okOn_ == s) return false;
    if (seenAt_ < 0) seenAt_ = now;
    if (now - seenAt_ < options_.settle || now - lastTapAt_ < options_.settle) return true;
    lastTapAt_ = now;
    if (chosenOn_ != s) {
        int slot = 0;
        // Slot 0 stays chosen when heroId is 0 or is not among the displayed heroes.
        for (int i = 0; i < static_cast<int>(s->displayHero.size()); ++i)
            if (options_.heroId != 0 && ObjectExtensions::ToInt(Value(s->displayHero[i])) == options_.heroId) slot = i;
        // If that slot has no node, the first slot that has one is used.
        if (!s->nodeOfSlot(slot))
            for (int i = 0; i < ChooseStartHeroLayer::kSlotCount; ++i)
                if (s->nodeOfSlot(i)) {
                    slot = i;
                    break;
                }
        gui::UIWidget* w = slot < static_cast<int>(s->heroNodeContainer.size()) ? s->heroNodeContainer[slot].get() : nullptr;
        if (auto* trigger = w ? w->gameObject()->getComponent<gui::UIEventTrigger>() : nullptr)
            gui::EventDelegate::execute(trigger->onClick);
        chosenOn_ = engine::Ref<ChooseStartHeroLayer>(s);
        actions.push_back("hero " + std::to_string(s->selectedNewbieHeroId));
        return true;
    }
    // OK; a stack still moving refuses it, and the next frame presses again.
    tutoOnboardingPress(s->okButton.get());
    // The creation layer on the stack is the proof that OK was accepted. Clearing seenAt_ then
    // gives that screen its own settle, as both screens share the field.
    if (LayerController::GetInstance()->GetLayer<CreateUserLayer>()) {
        okOn_ = engine::Ref<ChooseStartHeroLayer>(s);
        seenAt_ = -1;
        actions.push_back("ok");
    }
    return true;
}

bool TutoOnboardingPlayer::createPlayer(double now) {
    CreateUserLayer* s = tutoOnboardingScreen<CreateUserLayer>();
    if (!s || confirmedOn_ == s) return false;
    if (seenAt_ < 0) seenAt_ = now;
    if (now - seenAt_ < options_.settle) return true;
    if (auto* field = s->inputName.get()) field->setValue(options_.name);
    // Each box is set on or off, so a gender selected beforehand does not stay on.
    for (auto& box : s->genderCheckBoxes)
        if (auto* t = box.uiToggle.get()) t->setValue(box.gender == options_.gender);
    if (auto* grid = s->horoscropeGrid.get())
        for (int i = 0; i < grid->transform()->childCount(); ++i) {
            engine::Transform* c = grid->transform()->getChild(i);
            if (auto* t = c ? c->gameObject()->getComponent<gui::UIToggle>() : nullptr)
                if (c->gameObject()->name() == options_.zodiac) t->setValue(true);
        }
    // Reads the name back from the field, so the entry shows what the field kept.
    actions.push_back("create " + (s->inputName ? s->inputName->value() : std::string()));
    tutoOnboardingPress(s->confirmBtn.get());
    confirmedOn_ = engine::Ref<CreateUserLayer>(s);
    actions.push_back("confirm");
    return true;
}
