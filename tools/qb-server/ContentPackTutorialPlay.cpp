// The tutorial's play content beyond the fixture's bundle: the story character of map 35,
// the dialogs' speakers and emotion bubble, the tutorial battle's heroes and enemies, and
// the effects, sounds, music and icon its maps, battles and reward screens play.
#include <string>

#include "TutorialPlayContent.h"
#include "platform/engine/AssetBundle.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"
#include "ui/DialogPopupController.h"
#include "BundleFixture.h"
#include "TutorialFixture.h"

namespace qbserver {

const char* const kTutorialPlayBundle = "tutorial_play";

namespace {

// The dialogs' speakers, the tutorial team's heroes and the lesson's enemies.
const char* const kTutorialPlayModels[] = {"#npc_002-spine",  "#npc_003-spine",   "#hero_154-spine",
                                           "#hero_157-spine", "#hero_163-spine",  "#enemy_2001-spine",
                                           "#enemy_2002-spine"};
const char* const kTutorialPlayEffects[] = {
    "#gfx_0000", "#gfx_0001", "#gfx_0002", "#gfx_0003", "#gfx_0007",
    "#gfx_0035", "#gfx_0036", "#gfx_0057", "#gfx_0058", "#gfx_0062",
    "#gfx_0063", "#gfx_0066", "#gfx_0067", "#gfx_0074", "#gfx_0075",
    "#gfx_0103", "#gfx_0104", "#gfx_0106", "#gfx_0109", "#gfx_0115",
    "#gfx_0117", "#gfx_0127", "#gfx_0128", "#gfx_0130", "#gfx_0155",
    "#gfx_0182", "#gfx_0186", "#gfx_0400", "#gfx_0401"};
const char* const kTutorialPlaySounds[] = {
    "#sfx_004", "#sfx_005", "#sfx_023", "#sfx_027", "#sfx_028",
    "#sfx_029", "#sfx_031", "#sfx_032", "#sfx_033", "#sfx_035",
    "#sfx_036", "#sfx_041", "#sfx_048", "#sfx_1004", "#sfx_1016",
    "#sfx_1017", "#sfx_1020", "#sfx_1021", "#sfx_1022", "#sfx_1025",
    "#sfx_1026", "#sfx_1028", "#sfx_1029", "#sfx_1030", "#sfx_1031",
    "#sfx_1033", "#sfx_1035"};
const char* const kTutorialPlayMusic[] = {"#bgm_4", "#bgm_5", "#bgm_6"};
const char* const kTutorialPlayIcons[] = {"#hero_004-icon", "#enemy_2002-icon"};
// The lesson enemy's skill: its graph holder's template.
const char* const kTutorialPlayEnemySkill = "pcs_enemy_skill_7";

// One animation per emotion a dialog line shows, as the dialog names them.
void addEmotionAnimations(engine::SkeletonDataAsset& a) {
    for (auto e : {DialogData::Emotion::Happy, DialogData::Emotion::Shock, DialogData::Emotion::Angry,
                   DialogData::Emotion::Sad, DialogData::Emotion::Sweat, DialogData::Emotion::Question,
                   DialogData::Emotion::Evil})
        a.animations.push_back(
            qbtest::TutorialFixture::animationRecord(DialogPopupController::emotionAnimationName(e).c_str(), 0.5f));
}

// The dialogs' emotion bubble.
engine::SkeletonDataAsset tutorialEmotionBubble() {
    engine::SkeletonDataAsset a = *qbtest::modelRecord(DialogPopupController::emotionBubbleAssetKey, 40, 40, false, 0);
    addEmotionAnimations(a);
    return a;
}

// The dialogs' speakers act each line's emotion too, beside the bubble.
bool isTutorialSpeaker(const std::string& key) { return key == "#npc_002-spine" || key == "#npc_003-spine"; }

}  // namespace

void addTutorialPlayAssetMappingRows(std::vector<Value>& rows, int firstId) {
    Value assets = Value::object();
    int n = 0;
    auto put = [&](const std::string& name) {
        assets[std::to_string(++n)] = Value{{"name", name}, {"bid", kTutorialPlayBundle}};
    };
    put(Tuto_MapSceneController::StoryModelKey);
    put(DialogPopupController::emotionBubbleAssetKey);
    for (const char* k : kTutorialPlayModels) put(k);
    for (const char* k : kTutorialPlayEffects) put(k);
    for (const char* k : kTutorialPlaySounds) put(k);
    for (const char* k : kTutorialPlayMusic) put(k);
    for (const char* k : kTutorialPlayIcons) put(k);
    put(kTutorialPlayEnemySkill);
    rows.push_back(Value{{"asset_mapping_id", firstId}, {"category", "gfx"}, {"key", kTutorialPlayBundle},
                         {"asset_bundle_info", assets.dump()}});
}

void addTutorialPlayBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle) {
    engine::AssetBundleWriter w;
    w.add(*qbtest::TutorialFixture::storyModelRecord());
    w.add(tutorialEmotionBubble());
    for (const char* k : kTutorialPlayModels) {
        engine::SkeletonDataAsset model = *qbtest::modelRecord(k, 100, 200, true, 10);
        if (isTutorialSpeaker(k)) addEmotionAnimations(model);
        w.add(model);
    }
    for (const char* k : kTutorialPlayEffects) w.addParticleEffect(k, 0.5f, false);
    for (const char* k : kTutorialPlaySounds) w.addAudioClip(k, 0.5f);
    for (const char* k : kTutorialPlayMusic) w.addAudioClip(k, 60.0f);
    for (const char* k : kTutorialPlayIcons) w.addTexture(k, 128, 128);
    w.addTemplate(kTutorialPlayEnemySkill, std::string(kTutorialPlayEnemySkill) + "_holder");
    addBundle(kTutorialPlayBundle, w);
}

}  // namespace qbserver
