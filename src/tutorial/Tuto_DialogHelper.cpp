/*
 * Turns a script tag into a list of story dialogs, shows them and suspends the caller's routine
 * until they close. The static script holds only keys and numbers; tutoDialogBuild localises them
 * and applies the rules of each entry's form whenever a list is requested. WaitForDialog starts
 * the waiting routine on a component, and that routine shares a flag with the dialog's close
 * callback. Answers to the dialog's buttons go back to the component through a wrapper that first
 * checks that it still exists.
 */
#include "tutorial/Tuto_DialogHelper.h"

#include <optional>
#include <utility>

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "ui/DialogPopup.h"
#include "ui/PopupCallBack.h"

namespace {

using TutoDialogEmotion = DialogData::Emotion;

// A hero speaker of the script: model, name key and side.
struct TutoDialogSpeaker {
    // The key that script entries use to name a speaker; it has to match exactly.
    const char* code;
    const char* nameKey;
    const char* model;
    // Applied only to the Hero form; HeroLeft sets its own side and HeroAsGuide keeps what the
    // dialog factory chose.
    DialogData::Direction side;
};

// Several codes share a model but have their own name key. In these rows hero_157 stands on the
// left and hero_163 on the right, so a conversation between the two faces inward.
constexpr TutoDialogSpeaker kTutoDialogSpeakers[] = {
    {"P17", "[[dialog_tuto_17_paperdoll]]", "#hero_157-spine", DialogData::Direction::Left},
    {"P16", "[[dialog_tuto_16_paperdoll]]", "#hero_163-spine", DialogData::Direction::Right},
    {"P36", "[[dialog_tuto_36_paperdoll]]", "#hero_157-spine", DialogData::Direction::Left},
    {"P45", "[[dialog_tuto_45_paperdoll]]", "#hero_157-spine", DialogData::Direction::Left},
    {"P32", "[[dialog_tuto_32_paperdoll]]", "#hero_163-spine", DialogData::Direction::Right},
    {"P33", "[[dialog_tuto_33_paperdoll]]", "#hero_157-spine", DialogData::Direction::Left},
    {"P46", "[[dialog_tuto_46_paperdoll]]", "#hero_163-spine", DialogData::Direction::Right},
    {"P47", "[[dialog_tuto_47_paperdoll]]", "#hero_157-spine", DialogData::Direction::Left},
};

// Selects the branch in tutoDialogBuild. A new form needs a case there, or its entries build to
// null and drop out of the list.
enum class TutoDialogForm {
    Hero,         // one sentence by a hero speaker, on the speaker's side
    HeroAsGuide,  // a hero line built with the guide's flag: left, no sound key
    HeroLeft,     // a hero line turned to the left with an empty sound key
    Guide,        // a speech of the summon guide, its name shown
    GuideHidden,  // the same with the name "？？？"
    Unnamed,      // one sentence of the unnamed speaker
};

struct TutoDialogLine {
    // Kept as text because it is pasted into the key unchanged.
    std::string number;  // the sentence key's number, as written in the key
    TutoDialogEmotion emotion = TutoDialogEmotion::None;
};

struct TutoDialogEntry {
    TutoDialogForm form;
    const char* speaker = nullptr;  // hero forms only
    // All lines of an entry go into one DialogData, whereas separate entries become separate
    // dialogs in the list.
    std::vector<TutoDialogLine> lines;
    // Read for the Hero form only. Unset keeps the sound key the factory gave; an empty string
    // overwrites it with an empty key. Thus "1.3" clears the key on its first two lines, while
    // "1.5.1" leaves the keys alone.
    std::optional<std::string> sound;  // rows with sound keys give every hero line one
};

struct TutoDialogRow {
    std::string tag;
    std::vector<TutoDialogEntry> entries;
};

// Covers the usual hero entry: one sentence, no emotion, and a sound key only when the caller
// passes one.
TutoDialogEntry tutoHero(const char* speaker, const char* number,
                         std::optional<std::string> sound = std::nullopt) {
    return {TutoDialogForm::Hero, speaker, {{number, TutoDialogEmotion::None}}, std::move(sound)};
}
TutoDialogEntry tutoGuide(std::vector<TutoDialogLine> lines) {
    return {TutoDialogForm::Guide, nullptr, std::move(lines), {}};
}
TutoDialogEntry tutoGuideHidden(std::vector<TutoDialogLine> lines) {
    return {TutoDialogForm::GuideHidden, nullptr, std::move(lines), {}};
}

// Built on first use and then kept. Tags must be unique, since the lookup stops at the first match
// and a second row with the same tag would never be shown. As an example of the grouping, "362_3"
// is one entry of six sentences, while "5.9" is five entries.
const std::vector<TutoDialogRow>& tutoDialogScript() {
    static const std::vector<TutoDialogRow> rows = {
        {"1.2",
         {tutoHero("P17", "94", "sfx_1016"), tutoHero("P16", "95", "sfx_1022"), tutoHero("P17", "96", "")}},
        {"1.3", {tutoHero("P17", "14", ""), tutoHero("P16", "16", ""), tutoHero("P17", "17", "sfx_1017")}},
        {"1.5.1", {tutoHero("P16", "107"), tutoHero("P36", "108"), tutoHero("P16", "109")}},
        {"5.9",
         {{TutoDialogForm::Unnamed, nullptr, {{"114", TutoDialogEmotion::None}}, {}},
          tutoGuideHidden({{"115", TutoDialogEmotion::Angry}}),
          tutoGuideHidden({{"116", TutoDialogEmotion::None}}),
          tutoGuideHidden({{"117", TutoDialogEmotion::None}}),
          tutoGuide({{"118", TutoDialogEmotion::None}})}},
        {"5.12.1",
         {tutoGuide({{"119", TutoDialogEmotion::Shock},
                     {"120", TutoDialogEmotion::None},
                     {"121", TutoDialogEmotion::None}})}},
        {"move_fail", {tutoGuide({{"44", TutoDialogEmotion::Happy}})}},
        {"move_fail_1_3", {{TutoDialogForm::HeroAsGuide, "P17", {{"97", TutoDialogEmotion::None}}, {}}}},
        {"move_fail_1_5_0", {{TutoDialogForm::HeroLeft, "P17", {{"106", TutoDialogEmotion::None}}, {}}}},
        {"game_over", {tutoGuide({{"38", TutoDialogEmotion::Sad}})}},
        {"9.3.4", {tutoHero("P45", "45")}},
        {"9.3.5", {tutoHero("P32", "32", "sfx_1025"), tutoHero("P33", "33", "sfx_1020")}},
        {"9.3.8", {tutoHero("P46", "111"), tutoHero("P47", "112")}},
        {"9.3.9", {tutoHero("P46", "48", "sfx_1026"), tutoHero("P47", "49", "sfx_1021")}},
        {"362_3",
         {tutoGuide({{"137", TutoDialogEmotion::None},
                     {"176", TutoDialogEmotion::None},
                     {"177", TutoDialogEmotion::None},
                     {"178", TutoDialogEmotion::None},
                     {"179", TutoDialogEmotion::None},
                     {"138", TutoDialogEmotion::None}})}},
        {"362_8", {tutoGuide({{"133", TutoDialogEmotion::None}, {"134", TutoDialogEmotion::None}})}},
        {"362_8.2", {tutoGuide({{"135", TutoDialogEmotion::None}})}},
        {"362_8.3", {tutoGuide({{"140", TutoDialogEmotion::None}})}},
        {"362_13", {tutoGuide({{"155", TutoDialogEmotion::None}, {"141", TutoDialogEmotion::None}})}},
        {"363_13", {tutoGuide({{"147", TutoDialogEmotion::None}})}},
        {"364_2", {tutoGuide({{"149", TutoDialogEmotion::None}})}},
        {"364_2.1", {tutoGuide({{"150", TutoDialogEmotion::None}})}},
    };
    return rows;
}

// Returns a pointer into the constant table, so it stays valid; null means no code or an unknown
// one.
const TutoDialogSpeaker* tutoDialogSpeaker(const char* code) {
    if (!code) return nullptr;
    for (const auto& s : kTutoDialogSpeakers)
        if (std::string(s.code) == code) return &s;
    return nullptr;
}

// Number "94" gives the key [[dialog_tuto_94_content]].
std::string tutoDialogSentence(const std::string& number) {
    return DataModelBase::localize("[[dialog_tuto_" + number + "_content]]");
}

// Returns null when a hero entry names an unknown speaker; the caller then leaves that entry out
// and keeps the others.
std::shared_ptr<DialogData> tutoDialogBuild(const TutoDialogEntry& e) {
    // The two lists run in parallel: emotion i belongs to sentence i.
    std::vector<std::string> sentences;
    std::vector<TutoDialogEmotion> emotions;
    for (const auto& line : e.lines) {
        sentences.push_back(tutoDialogSentence(line.number));
        emotions.push_back(line.emotion);
    }
    const auto pos = DialogData::Position::P_3;
    switch (e.form) {
        case TutoDialogForm::Hero:
        case TutoDialogForm::HeroLeft:
        case TutoDialogForm::HeroAsGuide: {
            const TutoDialogSpeaker* s = tutoDialogSpeaker(e.speaker);
            if (!s) return nullptr;
            const bool asGuide = e.form == TutoDialogForm::HeroAsGuide;
            auto d =
                DialogData::__Tuto__setDialogData(asGuide, sentences, emotions, pos, true,
                                                  std::string(s->model), DataModelBase::localize(s->nameKey));
            // The side and sound are set after the factory call so that they replace its choices.
            // HeroAsGuide passes through untouched and keeps them.
            if (e.form == TutoDialogForm::Hero) {
                d->real_Direction = s->side;
                if (e.sound) d->soundAssetKey = *e.sound;
            } else if (e.form == TutoDialogForm::HeroLeft) {
                d->real_Direction = DialogData::Direction::Left;
                d->soundAssetKey.clear();
            }
            return d;
        }
        case TutoDialogForm::Guide:
        case TutoDialogForm::GuideHidden:
            // The two guide forms differ only in the fifth argument: true shows the guide's name,
            // false hides it.
            return DialogData::__Tuto__setDialogData(
                true, sentences, emotions, pos, e.form == TutoDialogForm::Guide, std::nullopt, std::nullopt);
        case TutoDialogForm::Unnamed:
            return DialogData::__Tuto__setDialogData(false, sentences, emotions, pos, true, std::nullopt,
                                                     std::nullopt);
    }
    return nullptr;
}

// The behaviour as the dialog's answer interface, held weakly: a scene component that goes
// away before the dialog closes is simply not answered.
class TutoDialogAnswer : public PopupCallBack {
  public:
    // Both arguments are the same object seen through two types: the component can be watched for
    // destruction, the answer interface cannot.
    TutoDialogAnswer(engine::Component* component, PopupCallBack* answer)
        : component_(component), answer_(answer) {}
    void onLeftBtnClick(std::shared_ptr<Popup> popup) override {
        // The check has to precede the call, because answer_ dangles once the component is gone.
        if (component_) answer_->onLeftBtnClick(std::move(popup));
    }
    void onRightBtnClick(std::shared_ptr<Popup> popup) override {
        if (component_) answer_->onRightBtnClick(std::move(popup));
    }
    void onCenterBtnClick(std::shared_ptr<Popup> popup) override {
        if (component_) answer_->onCenterBtnClick(std::move(popup));
    }

  private:
    engine::Ref<engine::Component> component_;
    PopupCallBack* answer_;
};

}  // namespace

std::vector<std::string> Tuto_DialogHelper::tags() {
    std::vector<std::string> out;
    for (const auto& row : tutoDialogScript()) out.push_back(row.tag);
    return out;
}

std::vector<std::shared_ptr<DialogData>> Tuto_DialogHelper::getDialogDataList(const std::string& tag) {
    std::vector<std::shared_ptr<DialogData>> list;
    for (const auto& row : tutoDialogScript()) {
        // Exact comparison: "362_8" does not match the row "362_8.2".
        if (row.tag != tag) continue;
        for (const auto& e : row.entries)
            if (auto d = tutoDialogBuild(e)) list.push_back(std::move(d));
        break;
    }
    return list;
}

engine::RoutineHandle Tuto_DialogHelper::WaitForDialog(engine::Component* behaviour, const std::string& tag) {
    // Nothing can run the routine without a component, so the caller gets an empty handle and an
    // error in the log.
    if (!behaviour) {
        DebugHelper::LogError("Tuto_DialogHelper: no component to run the dialog \"" + tag + "\" on.");
        return {};
    }
    return behaviour->startRoutine(WaitForDialogDone(engine::Ref<engine::Component>(behaviour), tag));
}

// The parameters are taken by value so that the coroutine's frame owns them after WaitForDialog
// has returned.
engine::Routine Tuto_DialogHelper::WaitForDialogDone(engine::Ref<engine::Component> behaviour,
                                                     std::string tag) {
    // Shared because the close callback may outlive this routine, for instance when the component
    // goes away with the dialog still open; a local bool would dangle.
    auto closed = std::make_shared<bool>(false);
    auto list = getDialogDataList(tag);
    // Also true when the tag exists but none of its entries could be built.
    if (list.empty()) {
        DebugHelper::LogError("Tuto_DialogHelper: the tutorial script has no dialog \"" + tag +
                              "\"; nothing is shown.");
        co_return;
    }
    // Stays empty when the component is already gone or does not implement PopupCallBack; the
    // dialog is still shown and waited for.
    PopupCallBackHandle answer;
    if (engine::Component* c = behaviour.get())
        if (auto* callBack = dynamic_cast<PopupCallBack*>(c))
            answer = PopupCallBackHandle(std::make_shared<TutoDialogAnswer>(c, callBack));
    // The flag must be in place before the dialog is shown, as closing the dialog is what raises
    // it. The list is moved from here on and must not be read again.
    DialogPopup::ShowDialog(
        std::move(list), false, [closed] { *closed = true; }, answer);
    // The flag is polled, so the routine may resume up to half a second after the close. The last
    // argument is what closes the dialog if the time limit runs out first.
    engine::Routine wait = RoutineHelper::WaitForFlagUp([closed] { return *closed; }, 0.5f,
                                                        QB_Setting::inGameDialogMaxShowDuration,
                                                        RoutineHelper::closeStoryDialog());
    co_await wait;
}
