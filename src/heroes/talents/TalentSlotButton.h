#pragma once
// The state both talent slot button forms keep alike: the slot's talent, a staged override,
// sealed and chosen, the tap, and the arrow. Each form draws it its own way through
// updateButtonState and updateBorder.
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetSet.h"

class UserHeroTalentData;

template <class Button>
class TalentSlotButton : public engine::MonoBehaviour {
public:
    using ClickCallback = std::function<void(Button*)>;

    engine::Ref<gui::UIButton> talentButton;
    engine::Ref<gui::UISprite> animSlot;
    engine::Ref<gui::UISprite> border;
    engine::Ref<gui::UISprite> pointer;

    // Seals the slot again (an opened one is redrawn), hides the border and the arrow, and
    // takes the tap (the button is enabled exactly when there is one).
    void init(ClickCallback clickCallback) {
        if (!_sealed) {
            _sealed = true;
            form().updateButtonState();
        }
        WidgetSet::setActive(border, false);
        WidgetSet::setActive(pointer, false);
        _clickCallback = std::move(clickCallback);
        if (gui::UIButton* b = talentButton.get()) b->setIsEnabled(_clickCallback != nullptr);
    }

    bool isSealed() const { return _sealed; }
    void isSealed(bool value) {
        if (value == _sealed) return;
        _sealed = value;
        form().updateButtonState();
    }
    bool isSelected() const { return _selected; }
    void isSelected(bool value) {
        if (value == _selected) return;
        _selected = value;
        form().updateBorder();
    }
    bool isEmpty() const { return !_currentTalent && !_overrideTalent && !_sealed; }
    bool isOverrided() const { return _overrideTalent != nullptr; }
    const std::shared_ptr<UserHeroTalentData>& currentTalent() const { return _currentTalent; }
    // A slot given a talent is open.
    void currentTalent(std::shared_ptr<UserHeroTalentData> talent) {
        if (talent == _currentTalent) return;
        _currentTalent = std::move(talent);
        if (_currentTalent) _sealed = false;
        form().updateButtonState();
    }
    const std::shared_ptr<UserHeroTalentData>& overrideTalent() const { return _overrideTalent; }
    void overrideTalent(std::shared_ptr<UserHeroTalentData> talent) {
        if (talent == _overrideTalent) return;
        _overrideTalent = std::move(talent);
        form().updateButtonState();
        form().updateBorder();
    }

    bool arrowShown() const {
        gui::UISprite* p = pointer.get();
        return p && p->gameObject()->activeSelf();
    }
    void toggleArrow(bool flag) {
        WidgetSet::setActive(pointer, flag);
        form().updateBorder();
    }

    // A sealed slot takes no tap.
    void onSelectTalent() {
        if (_sealed) return;
        onSelectTalent_v2();
    }
    void onSelectTalent_v2() {
        if (_clickCallback) _clickCallback(&form());
    }

protected:
    // Clears the state (sealed, not chosen, no talents) and hides the slot's sprites; the form
    // redraws itself after.
    void clearState() {
        _sealed = true;
        _selected = false;
        _currentTalent.reset();
        _overrideTalent.reset();
    }

    bool _sealed = false;
    bool _selected = false;
    std::shared_ptr<UserHeroTalentData> _currentTalent;
    std::shared_ptr<UserHeroTalentData> _overrideTalent;
    ClickCallback _clickCallback;

private:
    Button& form() { return static_cast<Button&>(*this); }
};
