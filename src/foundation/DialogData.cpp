/*
 * Turns a dialog row into the form that is shown: localised names, typed enums and two parallel
 * lists of sentences and emotions parsed from the JSON in content. The two builders fill the same
 * derived fields directly and leave the row fields at their defaults. Readers can use the derived
 * fields alike, whichever way the object was made.
 */
#include "foundation/DialogData.h"

#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"

void DialogData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    assetKey = paper_doll_asset_key;
    displayName = localize(paper_doll_name);
    // The casts do no range check: a number outside the enum is kept as it is, so code that
    // switches on these values can meet one without a name.
    real_Direction = static_cast<Direction>(direction);
    real_Position = static_cast<Position>(position);
    backgroundDim = background_dim != 0;
    soundAssetKey = sound_asset_key;
    // Cleared before parsing, so a forced second init replaces the lines instead of adding them
    // again, and content that is not a JSON array leaves both lists empty.
    sentenceList.clear();
    emotionList.clear();
    auto lines = parseJson(content);
    if (!lines || !lines->is_array()) return;
    for (const auto& line : *lines) {
        if (!line.is_object()) continue;
        // A line whose emotion is not a number is kept with no emotion, so the lists stay paired.
        std::string sentence;
        auto s = line.find("sentence");
        // A sentence that is not a string is kept as its JSON text, so the number 12 becomes "12";
        // a missing one stays an empty string.
        if (s != line.end()) sentence = s->is_string() ? s->get<std::string>() : std::string(s->dump());
        Emotion emotion = Emotion::None;
        auto e = line.find("emotion");
        if (e != line.end())
            safely("DialogData " + std::to_string(dialog_id) + " emotion", [&] { emotion = static_cast<Emotion>(ObjectExtensions::ToInt(*e)); });
        // Both lists grow by one for each object, so the same index gives a sentence and its
        // emotion; entries that are not objects add to neither.
        sentenceList.push_back(localize(sentence));
        emotionList.push_back(emotion);
    }
}

std::shared_ptr<DialogData> DialogData::setDialogData(const std::string& assetKey, const std::string& displayName,
                                                      std::vector<std::string> sentenceList, std::vector<Emotion> emotionList,
                                                      bool isLeft, Position pos, bool backgroundDim) {
    // The row fields stay blank here. If init later ran past its guard on this object, it would
    // overwrite these values with ones derived from the blank fields.
    auto d = std::make_shared<DialogData>();
    d->assetKey = assetKey;
    d->displayName = displayName;
    d->sentenceList = std::move(sentenceList);
    d->emotionList = std::move(emotionList);
    d->real_Direction = isLeft ? Direction::Left : Direction::Right;
    d->real_Position = pos;
    d->backgroundDim = backgroundDim;
    return d;
}

std::shared_ptr<DialogData> DialogData::__Tuto__setDialogData(bool isGaCha, std::vector<std::string> sentenceList,
                                                              std::vector<Emotion> emotionList, Position pos, bool showGachaName,
                                                              const std::optional<std::string>& heroAssetKey,
                                                              const std::optional<std::string>& displayName) {
    // Only an absent optional takes the default; a key or name given as an empty string is used as
    // it is.
    const std::string key = heroAssetKey ? *heroAssetKey : (isGaCha ? QB_Setting::gachaNPC_assetKey : std::string("#hero_154-spine"));
    const std::string name =
        displayName ? *displayName : ((isGaCha && showGachaName) ? localize("[[common_gacha]]") : std::string("？？？"));
    return setDialogData(key, name, std::move(sentenceList), std::move(emotionList), isGaCha, pos, true);
}

const MemberTable<DialogData>& DialogData::members() {
    using C = DialogData;
    static const MemberTable<C> table = MemberTable<C>("DialogData")
        .inherit(DataModelBase::members())
        .field("dialog_id", &C::dialog_id)
        .field("paper_doll_name", &C::paper_doll_name)
        .field("paper_doll_asset_key", &C::paper_doll_asset_key)
        .field("direction", &C::direction)
        .field("position", &C::position)
        .field("background_dim", &C::background_dim)
        .field("content", &C::content)
        .field("sound_asset_key", &C::sound_asset_key)
        .field("assetKey", &C::assetKey)
        .field("displayName", &C::displayName)
        .field("real_Direction", &C::real_Direction)
        .field("real_Position", &C::real_Position)
        .field("backgroundDim", &C::backgroundDim)
        .field("soundAssetKey", &C::soundAssetKey)
        .field("sentenceList", &C::sentenceList)
        .field("emotionList", &C::emotionList);
    return table;
}
