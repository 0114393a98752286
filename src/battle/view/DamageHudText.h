#pragma once
// The floating number over a unit that takes a hit, over the heroes' HP bar when they
// heal, and over the walking team when a map trap hurts or heals it: coloured by
// element, it pops, rises and fades, then returns itself to the UI pool. A pooled label
// starts clean on every spawn, and every init sets all the flags its animation reads.
#include <optional>
#include <string>

#include "board/Element.h"
#include "platform/engine/Component.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIWidget.h"

class DamageHudText : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UILabel> damageLabel;
    engine::Ref<gui::UIWidget> labelContainer;

    void init(bool isForEnemy, int damageValue, std::optional<Element> damageElement, bool isCritical, bool isBreak,
              bool isBroken);
    void initForHealing(int healingValue);
    void initForMapTrap(bool add, int value, std::optional<Element> element);
    // White top gradient; bottom gradient and outline by element (grey tones for none).
    static void setLabelColor(gui::UILabel* label, std::optional<Element> requireElement);

    bool isForEnemy() const { return _isForEnemy; }
    bool isCritical() const { return _isCritical; }
    bool isBreak() const { return _isBreak; }
    bool isBroken() const { return _isBroken; }
    float finalScale() const { return _finalScale; }
    // The upward rise of the label's current animation (200 critical, else 100).
    float riseHeight() const { return _isCritical ? 200.0f : 100.0f; }

    void awake() override;
    void onSpawned() override;

private:
    void show(float finalScale);
    static engine::Routine doShowDamageLabel(engine::Ref<DamageHudText> self);
    void resetState();

    bool _isForEnemy = false;
    bool _isCritical = false;
    bool _isBreak = false;
    bool _isBroken = false;
    float _finalScale = 1.5f;
};
