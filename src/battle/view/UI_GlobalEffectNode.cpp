/*
 * Shows a notice for one kind of global skill effect. init picks the effect type, update turns the
 * effect data into text lines and rotates them on the label, and willShow, show and hide control
 * the notice's visibility. Two independent tween ids are in play: the label's pointer for the text
 * rotation and the node's own pointer for the background fade, so stopping one leaves the other
 * running.
 */
#include "battle/view/UI_GlobalEffectNode.h"

#include <functional>

#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/PresentationPace.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/TweenHelper.h"

namespace {

std::string text(const std::string& key) { return LocalizationHelper::GetLocalizedString(key); }

// A key's text used as a format with one placeholder; a text that is not a valid format
// is shown as it is rather than losing the notice.
std::string fill(const std::string& key, const FormatArg& arg) {
    const std::string fmt = text(key);
    try {
        return StringFormat::formatList(fmt, {arg});
    } catch (const std::exception&) {
        return fmt;
    }
}

}  // namespace

// Dropping the old lines keeps willShow false until update has produced text for the new type.
void UI_GlobalEffectNode::init(Effect::EffectType effectType) {
    _effectType = effectType;
    _textList.clear();
}

// Builds the lines from the data alone, without touching the node. A case adds nothing when its
// list is empty or its combined value is neutral: 1 for the ratios, 0 for the time and pool
// changes. An empty result therefore means there is nothing to announce.
std::vector<std::string> UI_GlobalEffectNode::linesOf(Effect::EffectType type, const InGameGlobalSkillEffectData& data) {
    using T = Effect::EffectType;
    std::vector<std::string> lines;
    switch (type) {
        case T::HealRatioChange:
            if (!data.healRatioFixList.empty() && data.healRatioFix() != 1.0f)
                lines.push_back(fill("[[common_heal_ratio_change]]", StringFormat::toString(data.healRatioFix(), "P0")));
            break;
        case T::InputTimeChange:
            if (!data.inputTimeFixList.empty() && data.inputTimeFix() != 0.0f) {
                const float fix = data.inputTimeFix();
                // A negative fix brings its own minus sign.
                const std::string signedFix = StringFormat::format("{0}{1}", fix > 0 ? "+" : "", fix);
                lines.push_back(fill("[[common_input_time_change]]", signedFix));
            }
            break;
        case T::HeartDropChange:
            if (!data.heartDropFixList.empty() && data.heartDropFix() != 1.0f)
                lines.push_back(fill("[[common_heart_drop_change]]", StringFormat::toString(data.heartDropFix(), "P0")));
            break;
        case T::ElementRegenPoolChange:
            if (!data.elementRegenPoolFixList.empty())
                for (Element::Type e : {Element::Type::Fire, Element::Type::Water, Element::Type::Wood,
                                        Element::Type::Thunder}) {
                    // One line per changed element, so this type can yield up to four. The sign
                    // picks the "up" or "down" text; the amount itself is not passed to it.
                    const int fix = data.getElementRegenPoolFix(e);
                    if (fix == 0) continue;
                    const std::string name =
                        text(StringFormat::format("[[common_dice_element_{0}_name]]", Element::elementTypeToIntCode(e)));
                    lines.push_back(
                        fill(fix > 0 ? "[[common_element_pool_change_up]]" : "[[common_element_pool_change_down]]", name));
                }
            break;
        case T::FullStrikeTrigger:
            // A lasting full strike reports -1 and shows no counter (display only).
            if (!data.fullStrikeTriggerList.empty() && data.fullStrikeTriggerCount() >= 1)
                lines.push_back(fill("[[common_fullstrike_trigger]]", data.fullStrikeTriggerCount()));
            break;
        default: break;
    }
    return lines;
}

// Call it again whenever the data changes. With no lines it returns early and leaves the label's
// text and any running rotation alone, though willShow then reports false.
void UI_GlobalEffectNode::update(const InGameGlobalSkillEffectData& data) {
    _textList = linesOf(_effectType, data);
    gui::UILabel* l = label.get();
    if (!l || _textList.empty()) return;
    // The previous rotation has to stop first, or its callback would keep writing the old lines
    // over the new ones.
    tween::Tweens::kill(tween::TweenId(l));
    // The stopped fade may have left the label partly transparent, and a single line gets no new
    // tween to bring it back.
    l->setAlpha(1);
    l->setText(_textList[0]);
    if (_textList.size() < 2) return;
    engine::Ref<gui::UILabel> labelRef(l);
    std::vector<std::string> lines = _textList;
    TweenHelper::FadeInOutV2(l, 0.5f, 0.1f, 0.2f, [labelRef, lines](int completed) {
        if (labelRef) labelRef->setText(lines[static_cast<size_t>(completed + 1) % lines.size()]);
    });
}

// True only for a hidden notice that has text. During a fade-out the object is still active, so
// this stays false until the fade ends.
bool UI_GlobalEffectNode::willShow() const { return !gameObject()->activeSelf() && !_textList.empty(); }

namespace {

// Fades the background's alpha, tagged with the notice; then runs `done`.
void fadeBackground(engine::Ref<gui::UISprite> bg, float to, const void* id, std::function<void()> done) {
    // The start value is read from the sprite, so a fade that replaces another continues from the
    // current alpha instead of jumping.
    auto t = tween::to<float>([bg] { return bg ? bg->alpha() : 0.0f; },
                              [bg](const float& a) {
                                  if (bg) bg->setAlpha(a);
                              },
                              to, PresentationPace::seconds(UI_GlobalEffectNode::duration));
    t->setId(tween::TweenId(id));
    if (done) t->onComplete(std::move(done));
    PresentationPace::play(t);
}

}  // namespace

void UI_GlobalEffectNode::show() {
    // A fade-out still under way must be stopped here, since its completion would deactivate the
    // notice just shown.
    tween::Tweens::kill(tween::TweenId(this));
    gameObject()->setActive(true);
    if (bgSprite) fadeBackground(bgSprite, 1.0f, this, nullptr);
}

// Deactivation waits for the end of the fade, because an inactive object would vanish at once.
// Without a background there is nothing to fade and it happens immediately.
void UI_GlobalEffectNode::hide() {
    if (!gameObject()->activeSelf()) return;
    tween::Tweens::kill(tween::TweenId(this));
    if (!bgSprite) {
        gameObject()->setActive(false);
        return;
    }
    // The completion callback holds a reference to the object rather than the node and checks it,
    // as the object may be gone by then.
    engine::Ref<engine::GameObject> go(gameObject());
    fadeBackground(bgSprite, 0.0f, this, [go] {
        if (go) go->setActive(false);
    });
}

// Width of the background sprite, or 0 when there is none.
int UI_GlobalEffectNode::width() const { return bgSprite ? bgSprite->width() : 0; }
