#pragma once
// One notice of the battle HUD's effect row: what the battle-wide skill fixes of one
// effect type currently change, as localised lines that take turns once a second. The
// HUD places the shown notices right-aligned in its row and hides those with no line.
#include <string>
#include <vector>

#include "battle/skills/Effect.h"
#include "platform/engine/Component.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

class InGameGlobalSkillEffectData;

class UI_GlobalEffectNode : public engine::MonoBehaviour {
public:
    static constexpr float duration = 0.3f;  // seconds of the show and hide fades

    engine::Ref<gui::UISprite> bgSprite;
    engine::Ref<gui::UILabel> label;

    void init(Effect::EffectType effectType);
    using engine::MonoBehaviour::update;  // the frame hook stays as it is (unused here)
    // Rebuilds the lines from the battle-wide data and starts showing them.
    void update(const InGameGlobalSkillEffectData& data);
    bool willShow() const;
    bool willHide() const { return _textList.empty(); }
    void show();
    void hide();
    int width() const;

    Effect::EffectType effectType() const { return _effectType; }
    const std::vector<std::string>& textList() const { return _textList; }

    // The lines of one effect type for the data, in the order they take turns.
    static std::vector<std::string> linesOf(Effect::EffectType type, const InGameGlobalSkillEffectData& data);

private:
    Effect::EffectType _effectType = Effect::EffectType::None;
    std::vector<std::string> _textList;
};
