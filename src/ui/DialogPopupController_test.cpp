// The story dialog on the real popup queue: sentences, change types, skip, voices, the end
// report (also for a dialog without entries), the back key and the time-out of a wait.
#include "ui/DialogPopupController.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineFixture.h"
#include "battle/GameController.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "foundation/SerializationHelper.h"
#include "map/MapSceneController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Tweens.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "ui/DialogPopup.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"

using engine::GameObject;
using engine::Vector3;
using Emotion = DialogData::Emotion;
using Position = DialogData::Position;

namespace {

// Compares each axis within 0.01, because tweened positions reach their targets through float
// arithmetic and exact equality would be too strict.
bool near(const Vector3& a, const Vector3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-2f)); }

// The order matters: SetUp drops the last name from this list to build the bubble, so emo_evil has
// to stay at the end.
const std::vector<std::string> kEmotions = {"emo_happy", "emo_scare", "emo_angry", "emo_sad",
                                            "emo_sweat", "emo_question", "emo_evil"};

// Builds a skeleton in memory and puts it in the bundle cache under its key, so the dialog can
// load a speaker without a real bundle. groundY is the height of the Ground bone, which decides
// how far the model is lifted when it is placed.
void cacheModel(const std::string& key, std::vector<std::string> animations, float groundY) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    a->bones = {{"root", -1, 0, 0}, {"Ground", 0, 0, groundY}};
    a->animations.push_back({"idle00", 1.0f, {}});
    // Half a second is long enough for a check at 0.25 s to catch an emotion that began at 0.2 s
    // still playing, and short enough for 60 more frames to complete it.
    for (auto& name : animations) a->animations.push_back({name, 0.5f, {}});
    a->width = 100;
    a->height = 200;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "spine"}});
    bundles->AddCache(key, a, true);
}

void cacheClip(const std::string& key) {
    auto a = std::make_shared<engine::AudioClipAsset>();
    a->name = key;
    // Much longer than a test steps, so a voice that was started is still playing when its audio
    // source is examined.
    a->length = 30;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "sound"}});
    bundles->AddCache(key, a, true);
}

// Hears the end: records "closed" (onDialogClose) and "left" (the callback) in order.
class Caller : public PopupCallBack {
public:
    // The close callback passed by show() writes into this same list, so one comparison checks
    // both which notifications came and their order. A wrong button would show up as "right" or
    // "center".
    std::vector<std::string> heard;
    void onLeftBtnClick(std::shared_ptr<Popup>) override { heard.push_back("left"); }
    void onRightBtnClick(std::shared_ptr<Popup>) override { heard.push_back("right"); }
    void onCenterBtnClick(std::shared_ptr<Popup>) override { heard.push_back("center"); }
};

// One dialog entry, built by chained setters: Entry().say({"Hi"}).right().at(Position::P_3).
struct Entry {
    // The defaults describe a plain entry: left side, P_1, no dim, one sentence without emotion.
    // An empty sound leaves the voice to be chosen from the speaker's emotion. A test names just
    // what differs.
    std::string assetKey = "#npc_002-spine";
    std::vector<std::string> sentences = {"Hello"};
    std::vector<Emotion> emotions = {Emotion::None};
    bool left = true;
    Position pos = Position::P_1;
    bool dim = false;
    std::string sound;
    int id = 0;
    // The comma operator does the assignment first and then yields *this, which lets the setters
    // chain in one return statement.
    Entry& speaker(std::string key) { return assetKey = std::move(key), *this; }
    Entry& say(std::vector<std::string> s) { return sentences = std::move(s), *this; }
    Entry& feel(std::vector<Emotion> e) { return emotions = std::move(e), *this; }
    Entry& right() { return left = false, *this; }
    Entry& at(Position p) { return pos = p, *this; }
    Entry& dimmed() { return dim = true, *this; }
    Entry& voice(std::string key) { return sound = std::move(key), *this; }
    Entry& dialogId(int n) { return id = n, *this; }
};

// Turns the test description into real dialog data. The factory call takes neither sound nor id,
// so both are set on the result afterwards.
std::shared_ptr<DialogData> make(const Entry& e) {
    auto d = DialogData::setDialogData(e.assetKey, "Guide", e.sentences, e.emotions, e.left, e.pos, e.dim);
    d->soundAssetKey = e.sound;
    d->dialog_id = e.id;
    return d;
}

// Prepares a UI root, cached models and clips, the popup queue and a listening caller. Tests open
// a dialog with show(), move time on with step(), and then read the controller, the log and
// caller->heard.
class DialogTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        // sounds() and the check for "remove listener" read their evidence from the log, so debug
        // logging is switched on before any dialog opens.
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The root must exist before a dialog is shown, because the dialog is expected to hang
        // under the first UIRoot.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        cacheModel("#npc_002-spine", kEmotions, -10);
        cacheModel("#npc_003-spine", kEmotions, -4);
        // This speaker knows idle00 and emo_happy alone, which lets a test ask it for an emotion
        // it lacks.
        cacheModel("#hero_1-spine", {"emo_happy"}, 0);
        cacheModel(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey), {}, 0);
        // The bubble has every emotion but Evil.
        cacheModel(DialogPopupController::emotionBubbleAssetKey,
                   std::vector<std::string>(kEmotions.begin(), kEmotions.end() - 1), 0);
        // Clips are cached with the leading "#", while entries and the log name them without it.
        for (const char* s : {"#sfx_voice", "#sfx_voice2", "#sfx_1028", "#sfx_1029", "#sfx_1030", "#sfx_1031",
                              "#sfx_1033", "#sfx_1034", "#sfx_1035", "#sfx_1036"})
            cacheClip(s);
        SoundGManager::GetInstance();
        queue = PopupQueueController::GetInstance();
        caller = std::make_shared<Caller>();
    }
    // Opens a dialog the way the game does and returns its controller, or null when ShowDialog
    // returns null, as it does for an empty list. The close callback records "closed" in the
    // caller's list, next to the button callbacks.
    DialogPopupController* show(std::vector<std::shared_ptr<DialogData>> entries, bool skip = true) {
        auto* p = DialogPopup::ShowDialog(std::move(entries), skip, [this] { caller->heard.push_back("closed"); }, caller);
        return dynamic_cast<DialogPopupController*>(p);
    }
    // The sounds the dialog played, in order (their keys without "#").
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        // rfind with start position 0 tests for the prefix without searching further. The prefix
        // has five characters, so "SFX: sfx_voice" becomes "sfx_voice".
        for (const auto& e : logs.entries())
            if (e.text.rfind("SFX: ", 0) == 0) out.push_back(e.text.substr(5));
        return out;
    }
    // Names the animation on track 0. A missing skeleton and an empty track both give "", so a
    // comparison fails cleanly instead of dereferencing null.
    static std::string animationOf(skeleton::SkeletonAnimation* a) {
        auto entry = a ? a->state().getCurrent(0) : nullptr;
        return entry ? entry->animationName() : "";
    }
    // Takes "not spawned" in the UI pool to mean returned. It would also be true for an object
    // that never came from that pool, so use it on pooled objects.
    static bool inPool(engine::Component* c) {
        return !PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(c->transform());
    }
    PopupQueueController* queue = nullptr;
    std::shared_ptr<Caller> caller;
};

TEST_F(DialogTest, TheQueueShowsTheRealDialogLaidOutForItsFirstEntry) {
    // The right side and P_4 differ from the defaults, so mirrored positions and the height are
    // really tested: P_4 puts the container at -605, where P_1 gives -805.
    auto* d = show({make(Entry().say({"Hello"}).right().at(Position::P_4).dimmed())});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(queue->getCurrentPopup(), d);
    EXPECT_EQ(d->transform()->parent(), gui::UIRoot::first()->transform());
    const int dialogLayer = engine::Layers::nameToLayer("Dialog");
    EXPECT_EQ(d->gameObject()->layer(), dialogLayer);
    EXPECT_EQ(d->contentLabel->gameObject()->layer(), dialogLayer);
    EXPECT_EQ(d->displayNameLabel->text(), "Guide:");
    EXPECT_EQ(d->contentLabel->text(), "Hello");
    EXPECT_TRUE(d->skipBtnContainer->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(d->heightContainer->localPosition().y, -605);
    // Right side: mirrored model coming in from the right, text box from the left.
    EXPECT_TRUE(near(d->skeletonContainer->localPosition(), Vector3(815, -125, 0)));
    // Before any frame has run, both parts stand at the start of their slides: the model 400
    // beyond its home at 415, the text box 1000 beyond its home at -76.
    EXPECT_TRUE(near(d->dialogContainer->localPosition(), Vector3(-1076, 0, 0)));
    EXPECT_EQ(d->skeletonContainer->localScale(), Vector3(-1, 1, 1));
    ASSERT_TRUE(d->dimBG->gameObject()->activeSelf());
    // The dim is active from the start but transparent, since it fades in during the show
    // transition.
    EXPECT_FLOAT_EQ(d->dimBG->alpha(), 0);
    EXPECT_TRUE(near(d->downArrowSprite->transform()->localPosition(), Vector3(336, -72, 0)));
    // The speaker stands on the container's origin; the bubble hangs under it, both at order 11.
    ASSERT_NE(d->characterSkeleton(), nullptr);
    engine::Transform* model = d->characterLoader->Skeleton();
    // The cached model has its Ground bone at -10 and is drawn at scale 45, so raising it by 10 *
    // 45 = 450 brings the ground to the container's origin.
    EXPECT_TRUE(near(model->localPosition(), Vector3(0, 10 * 45, 0)));
    EXPECT_EQ(d->characterLoader->sortingOrder(), 11);
    ASSERT_NE(d->emotionTrans(), nullptr);
    EXPECT_EQ(d->emotionTrans()->parent(), d->skeletonContainer.get());
    // Half the cached height of 200, at scale 45, gives an offset of -4500.
    EXPECT_TRUE(near(d->emotionTrans()->localPosition(), Vector3(0, -0.5f * 200 * 45, 0)));
    EXPECT_EQ(d->emotionTrans()->gameObject()->getComponent<engine::MeshRenderer>()->sortingOrder(), 11);
    EXPECT_EQ(animationOf(d->characterSkeleton()), "idle00");

    // 30 frames of 0.01 s make 0.3 s, enough for the slides and the fade to finish and the popup
    // to reach its normal state.
    step(30, 0.01f);
    EXPECT_EQ(d->popStatus, PopupStatus::POPUP_STATUS_NORMAL);
    EXPECT_NEAR(d->dimBG->alpha(), 100 / 255.0f, 1e-3f);
    EXPECT_TRUE(near(d->skeletonContainer->localPosition(), Vector3(415, -125, 0)));
    EXPECT_TRUE(near(d->dialogContainer->localPosition(), Vector3(-76, 0, 0)));
    float y0 = d->downArrowSprite->transform()->localPosition().y;
    step(25, 0.01f);
    EXPECT_LT(d->downArrowSprite->transform()->localPosition().y, y0);  // the arrow bobs
}

TEST_F(DialogTest, SentencesReplayTheEntrysSoundAndTheLastTapEndsTheDialog) {
    // Emotions pair with sentences by index: "One" is Happy, "Two" has none, "Three" is Sad. The
    // middle one shows that a sentence without emotion falls back to idle00.
    auto* d = show({make(Entry()
                          .say({"One", "Two", "Three"})
                          .feel({Emotion::Happy, Emotion::None, Emotion::Sad})
                          .dimmed()
                          .voice("sfx_voice"))});
    ASSERT_NE(d, nullptr);
    step(25, 0.01f);  // the show transition plays the sound and the first emotion after 0.2 s
    EXPECT_EQ(sounds(), std::vector<std::string>{"sfx_voice"});
    EXPECT_EQ(animationOf(d->characterSkeleton()), "emo_happy");
    EXPECT_EQ(animationOf(d->emotionSkeleton()), "emo_happy");

    d->onDialogClick();
    EXPECT_EQ(d->contentLabel->text(), "Two");
    EXPECT_EQ(sounds().size(), 2u);  // at once, on every sentence
    EXPECT_EQ(animationOf(d->characterSkeleton()), "idle00");  // the tap cut the emotion
    // Moving to the next sentence of the same entry changes the text in place, without a slide.
    EXPECT_FALSE(tween::Tweens::isTweening(d->dialogContainer.get()));
    d->onDialogClick();
    EXPECT_EQ(d->contentLabel->text(), "Three");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_voice", "sfx_voice", "sfx_voice"}));
    EXPECT_EQ(animationOf(d->characterSkeleton()), "emo_sad");

    d->onDialogClick();  // past the last sentence of the last entry: the slide out
    // The kill flag is set at once, while the popup itself stays up until its closing animation is
    // over.
    EXPECT_TRUE(d->killPopupStarted());
    d->onDialogClick();  // ignored from now on
    // Each accepted tap so far added a sound, so an unchanged count shows that the extra tap did
    // nothing.
    EXPECT_EQ(sounds().size(), 3u);
    step(25, 0.01f);
    EXPECT_TRUE(caller->heard.empty());  // the dim fades first
    // The full dim is 100 / 255, about 0.392, so a value below 0.39 shows that the fade has begun.
    EXPECT_LT(d->dimBG->alpha(), 0.39f);
    step(25, 0.01f);
    // The close callback must run before the button callback, and each exactly once. By then the
    // queue is empty and the popup is back in its pool.
    EXPECT_EQ(caller->heard, (std::vector<std::string>{"closed", "left"}));
    EXPECT_EQ(queue->getCurrentPopup(), nullptr);
    EXPECT_TRUE(inPool(d));
}

// Taps through the engine's input and the UI camera on the shown dialog, over a screen with a
// button of its own.
class DialogTouchTest : public DialogTest {
protected:
    void SetUp() override {
        // The base SetUp creates the UI root that the camera and the screen below are attached to,
        // so it has to run first.
        DialogTest::SetUp();
        gui::UIRoot* root = gui::UIRoot::first();
        gui::testing::UITestScene::pixelScreen(root);
        camera = gui::testing::UITestScene::addCamera(root->transform());
        GameObject* screen = GameObject::create("Screen", root->transform());
        screen->addComponent<gui::UIPanel>()->setDepth(5);
        screenButton = GameObject::create("ScreenButton", screen->transform());
        screenButton->transform()->setLocalPosition(engine::Vector3(-500, 300, 0));
        screenButton->addComponent<gui::UISprite>()->setDimensions(120, 60);
        // The collider has the sprite's size, so a tap on the visible button is also a hit for the
        // touch handling.
        screenButton->addComponent<engine::BoxCollider>()->size = engine::Vector3(120, 60, 1);
        screenButton->addComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([this] { ++screenClicks; }));
    }
    // The callback lets the tap helper run frames of 0.01 s itself, so that the engine sees the
    // finger's input in the course of normal updates.
    void tapAt(engine::Vector2 at) {
        gui::testing::UITestScene::tapAt(at, [this] { step(1, 0.01f); });
    }
    // Converts the object's world position into the screen coordinates that a tap is given in.
    void tap(GameObject* go) { tapAt(engine::Vector2(camera->worldToScreenPoint(go->transform()->position()))); }
    engine::Camera* camera = nullptr;
    GameObject* screenButton = nullptr;
    int screenClicks = 0;
};

TEST_F(DialogTouchTest, ATapAnywhereReadsOnTheSkipButtonSkipsAndTheScreenUnderItHearsNothing) {
    // This first tap proves that the button can be reached. Without it, an unchanged count under
    // the dialog could just mean that the tap had missed.
    tap(screenButton);
    ASSERT_EQ(screenClicks, 1) << "with no dialog up the screen answers";
    // With three sentences, two taps can read on without ending the dialog.
    auto* d = show({make(Entry().say({"One", "Two", "Three"}))});
    ASSERT_NE(d, nullptr);
    // Taps begin once the show transition is over and the popup is in its normal state.
    step(30, 0.01f);
    ASSERT_EQ(d->popStatus, PopupStatus::POPUP_STATUS_NORMAL);
    tap(screenButton);
    EXPECT_EQ(screenClicks, 1) << "the dialog covers the screen";
    EXPECT_EQ(d->contentLabel->text(), "Two") << "a tap over the screen's button reads on";
    tapAt(engine::Vector2(1200, 60));
    EXPECT_EQ(d->contentLabel->text(), "Three") << "so does a tap in a corner";
    EXPECT_FALSE(d->killPopupStarted());
    GameObject* skip = d->skipBtnContainer->find("SkipButton")->gameObject();
    tap(skip);
    EXPECT_TRUE(d->killPopupStarted()) << "the skip button ends the dialog";
    EXPECT_EQ(d->contentLabel->text(), "Three");
    step(60, 0.01f);
    EXPECT_EQ(caller->heard, (std::vector<std::string>{"closed", "left"}));
    tap(screenButton);
    EXPECT_EQ(screenClicks, 2) << "once the dialog is gone the screen answers again";
}

// Compares positions right after the tap with those after the slides. A part that slides jumps to
// its start position first, and a part that stays is already at home. The expected movement
// depends on whether speaker, side or height changes between two entries.
TEST_F(DialogTest, TheChangeTypeDecidesWhatSlides) {
    struct Case {
        const char* name;
        Entry second;
        bool modelSlides, dialogSlides;
        Vector3 dialogAfterTap, modelAfterTap, dialogHome, modelHome;
        float height;
    };
    const Entry first = Entry().voice("sfx_voice");
    const Vector3 dialogL{76, 0, 0}, modelL{-415, -125, 0};
    // Rows change one thing against the first entry, which is left at P_1. For another height, the
    // text box restarts at 1076 and slides to 76, while the model goes from -815 to -415. When
    // only the side changes, the text box moves from where it is, 76 to -76, and the model enters
    // afresh from 815.
    const Case cases[] = {
        {"same speaker, same place and side", Entry().say({"Again"}).voice("sfx_voice2"), false, false, dialogL, modelL,
         dialogL, modelL, -805},
        {"other speaker, same place and side", Entry().speaker("#npc_003-spine").say({"Hi"}), true, false, dialogL,
         {-815, -125, 0}, dialogL, modelL, -805},
        {"same height, other side", Entry().say({"Over here"}).right(), true, true, dialogL, {815, -125, 0},
         {-76, 0, 0}, {415, -125, 0}, -805},
        {"other height", Entry().say({"Up here"}).at(Position::P_3), true, true, {1076, 0, 0}, {-815, -125, 0}, dialogL,
         modelL, -190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* d = show({make(first), make(c.second)});
        ASSERT_NE(d, nullptr);
        step(30, 0.01f);
        // Drops the first entry's voice from the log, so that sounds() reports the second entry
        // alone.
        logs.clear();
        // The first entry has a single sentence, so one tap moves on to the second entry.
        d->onDialogClick();
        EXPECT_EQ(d->currentDialogData()->sentenceList.front(), c.second.sentences.front());
        EXPECT_EQ(d->contentLabel->text(), c.second.sentences.front());
        // The height is set immediately and is not part of the slide.
        EXPECT_FLOAT_EQ(d->heightContainer->localPosition().y, c.height);
        EXPECT_TRUE(near(d->dialogContainer->localPosition(), c.dialogAfterTap)) << d->dialogContainer->localPosition().x;
        EXPECT_TRUE(near(d->skeletonContainer->localPosition(), c.modelAfterTap)) << d->skeletonContainer->localPosition().x;
        EXPECT_EQ(tween::Tweens::isTweening(d->skeletonContainer.get()), c.modelSlides);
        EXPECT_EQ(tween::Tweens::isTweening(d->dialogContainer.get()), c.dialogSlides);
        EXPECT_EQ(d->skeletonContainer->localScale().x, c.second.left ? 1 : -1);
        EXPECT_EQ(d->characterLoader->SkeletonName(), c.second.assetKey);
        if (!c.modelSlides) {
            EXPECT_EQ(sounds(), std::vector<std::string>{"sfx_voice2"});  // at once, no slide
        }
        step(30, 0.01f);
        EXPECT_TRUE(near(d->dialogContainer->localPosition(), c.dialogHome));
        EXPECT_TRUE(near(d->skeletonContainer->localPosition(), c.modelHome));
        // Takes the dialog down before the next row, so each row starts from a newly shown popup.
        queue->Clear();
    }
}

TEST_F(DialogTest, SkipMarksTheMapRunElseTheBattleRunAndEndsTheDialog) {
    auto battleRun = std::make_shared<InGameData>();
    GameObject::create("Battle")->addComponent<GameController>()->inGameData = battleRun;
    // A second entry and an unread sentence remain, so the test shows that skipping ends the whole
    // dialog and not just the current entry. The id 42 must reappear in the analytics label.
    auto* d = show({make(Entry().say({"A", "B"}).dialogId(42)), make(Entry())});
    // Cleared after the dialog is shown, so the events examined below come from the skip.
    GoogleAnalyticsGManager::clearSentEvents();
    d->onSkipBtnClick();
    EXPECT_TRUE(battleRun->skipped_dialog);
    EXPECT_TRUE(DialogPopupController::storyDialogsSkipped());
    bool found = false;
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        if (e.action == "Skip") {
            found = true;
            EXPECT_EQ(e.label, "Dialog Id: 42");
            EXPECT_EQ(e.category, GA_Contents::CATEGORY_DEFAULT());
            EXPECT_FALSE(e.value.has_value());
        }
    EXPECT_TRUE(found);
    step(30, 0.01f);
    // Skipping reports the end in the same order as reading to the end does.
    EXPECT_EQ(caller->heard, (std::vector<std::string>{"closed", "left"}));

    // The flag travels with the saved run state.
    auto back = SerializationHelper::decode<InGameData>(SerializationHelper::encode(*battleRun));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->skipped_dialog);

    // With the map scene up, its run state is the one marked.
    auto mapRun = std::make_shared<InGameData>();
    GameObject::create("Map")->addComponent<MapSceneController>()->inGameData = mapRun;
    // Resetting the battle flag matters: if the skip below wrongly marked the battle run, the
    // change would be visible.
    battleRun->skipped_dialog = false;
    // The answer is read from the current run state, not remembered from the earlier skip: the new
    // map run has not been marked yet.
    EXPECT_FALSE(DialogPopupController::storyDialogsSkipped());
    show({make(Entry())})->onSkipBtnClick();
    EXPECT_TRUE(mapRun->skipped_dialog);
    EXPECT_FALSE(battleRun->skipped_dialog);
    EXPECT_TRUE(DialogPopupController::storyDialogsSkipped());

    auto* noSkip = show({make(Entry())}, false);
    EXPECT_FALSE(noSkip->skipBtnContainer->gameObject()->activeSelf());
}

// An entry's own sound wins over the emotion's. Without one, the voice depends on the pair of
// speaker and emotion, and some pairs are silent: the goddess with Sweat, the hero with Happy, and
// Emotion::None.
TEST_F(DialogTest, VoicesComeFromTheEntryOrElseFromTheSpeakersEmotion) {
    struct Case {
        std::string assetKey;
        std::string sound;
        Emotion emotion;
        std::vector<std::string> heard;
    };
    const std::string gacha = QB_Setting::gachaNPC_assetKey, goddess = QB_Setting::goddessNPC_assetKey;
    // Ties the setting to a model cached in SetUp. If the key changed, the rows below would test a
    // speaker that has no model here.
    ASSERT_EQ(gacha, "#npc_002-spine");
    const Case cases[] = {
        {gacha, "", Emotion::Happy, {"sfx_1028"}},
        {gacha, "sfx_voice", Emotion::Happy, {"sfx_voice"}},
        {gacha, "", Emotion::Sad, {"sfx_1029"}},
        {gacha, "", Emotion::Shock, {"sfx_1031"}},
        {goddess, "", Emotion::Happy, {"sfx_1033"}},
        {goddess, "", Emotion::Angry, {"sfx_1035"}},
        {goddess, "", Emotion::Sad, {"sfx_1036"}},
        {goddess, "", Emotion::Sweat, {}},
        {gacha, "", Emotion::None, {}},
        {"#hero_1-spine", "", Emotion::Happy, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assetKey + " " + DialogPopupController::emotionName(c.emotion));
        logs.clear();
        show({make(Entry().speaker(c.assetKey).feel({c.emotion}).voice(c.sound))});
        // The voice starts 0.2 s into the show transition, so 0.25 s is enough to have it in the
        // log.
        step(25, 0.01f);
        EXPECT_EQ(sounds(), c.heard);
        for (const auto& s : c.heard) {
            bool playing = false;
            // A log line shows that a sound was requested; this looks for a source really playing
            // that clip. Entries of the list and their clips may be null, hence the checks.
            for (const auto& src : SoundGManager::GetInstance()->sfxList)
                if (src && src->clip && src->clip->name() == "#" + s && src->isPlaying()) playing = true;
            EXPECT_TRUE(playing) << s;
        }
        queue->Clear();
    }
}

TEST_F(DialogTest, AnEmotionEndsBackInIdleAndAMissingOneHidesOnlyTheBubble) {
    auto* d = show({make(Entry().speaker("#hero_1-spine").say({"a", "b"}).feel({Emotion::Happy, Emotion::Evil}))});
    step(25, 0.01f);
    EXPECT_EQ(animationOf(d->characterSkeleton()), "emo_happy");
    // Keeps the entry of the running emotion, so its listeners can still be counted after idle00
    // has replaced it on the track.
    auto entry = d->characterSkeleton()->state().getCurrent(0);
    EXPECT_EQ(entry->complete.size(), 1u);
    step(60, 0.01f);  // the half-second emotion completes
    EXPECT_EQ(animationOf(d->characterSkeleton()), "idle00");
    EXPECT_EQ(animationOf(d->emotionSkeleton()), "idle00");
    // The completion listener is removed once it has run; one left behind could fire again for an
    // animation that is over.
    EXPECT_EQ(entry->complete.size(), 0u);
    EXPECT_TRUE(logs.contains("remove listener"));

    d->onDialogClick();  // Evil: the bubble has no such animation, nor has this speaker
    EXPECT_FALSE(d->emotionTrans()->gameObject()->activeSelf());
    EXPECT_EQ(animationOf(d->characterSkeleton()), "idle00");
    // Remembered here because emotionTrans() is null once the queue is cleared and the bubble has
    // gone back to its pool.
    engine::Transform* bubble = d->emotionTrans();
    queue->Clear();
    EXPECT_TRUE(inPool(bubble->gameObject()->getComponent<skeleton::SkeletonAnimation>()));
    EXPECT_EQ(d->emotionTrans(), nullptr);
    // The hidden bubble comes back shown with the next dialog.
    auto* again = show({make(Entry())});
    EXPECT_EQ(again->emotionTrans(), bubble);
    EXPECT_TRUE(bubble->gameObject()->activeInHierarchy());
    queue->Clear();

    // An unknown speaker shows the unknown-hero model.
    auto* u = show({make(Entry().speaker("#nobody-spine"))});
    // The requested model failed to load, yet a skeleton is present: the fallback does not count
    // as success.
    EXPECT_FALSE(u->characterLoader->success());
    ASSERT_NE(u->characterSkeleton(), nullptr);
}

TEST_F(DialogTest, ADialogWithoutEntriesTellsItsCallerThatItClosed) {
    // Nothing can be shown, so ShowDialog returns null, but the caller still gets both
    // notifications. Otherwise game code waiting for the dialog's end would hang. Neither the
    // queue nor the pool may keep a trace of the attempt.
    EXPECT_EQ(show({}), nullptr);
    EXPECT_TRUE(logs.contains("Dialog: currentDialogData is null!", engine::LogLevel::Error));
    EXPECT_EQ(caller->heard, (std::vector<std::string>{"closed", "left"}));
    EXPECT_EQ(queue->getCurrentPopup(), nullptr);
    EXPECT_TRUE(queue->popupControllers.empty());
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount("DialogPopup"), 0);

    // A caller waiting for the end is released at once.
    bool closed = false;
    // Also covers a null button callback: the close function alone must still be called, before
    // ShowDialog returns.
    DialogPopup::ShowDialog({}, true, [&] { closed = true; }, nullptr);
    EXPECT_TRUE(closed);
}

TEST_F(DialogTest, TheBackKeyAdvancesLikeATap) {
    auto* d = show({make(Entry().say({"One", "Two"}))});
    step(30, 0.01f);
    // The key is held for one frame and released in the next. "Two" afterwards means a single
    // advance, since a second one would have ended this two-sentence dialog.
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    step(1);
    engine::Input::injectKeyUp(engine::KeyCode::Escape);
    step(1);
    EXPECT_EQ(d->contentLabel->text(), "Two");
}

TEST_F(DialogTest, ATimedOutWaitForTheDialogClosesIt) {
    auto* owner = GameObject::create("Battle")->addComponent<engine::MonoBehaviour>();
    bool closed = false;
    auto* d = DialogPopup::ShowDialog({make(Entry())}, true, [&] { closed = true; }, caller);
    ASSERT_NE(d, nullptr);
    // The flag is raised by the dialog's close callback, which nobody triggers here, so the wait
    // has to run out and apply its time-out action, closing the story dialog.
    auto wait = RoutineHelper::WaitForFlagUp(owner, [&] { return closed; }, 0.5f, 1.0f, RoutineHelper::closeStoryDialog());
    // 1.2 s in total, longer than either time given to the wait.
    step(120, 0.01f);
    EXPECT_TRUE(wait.isDone());
    EXPECT_EQ(queue->getCurrentPopup(), nullptr);
    EXPECT_TRUE(inPool(d));
    // Closing by time-out bypasses the close callback, so code after such a wait must not rely on
    // that callback having run.
    EXPECT_FALSE(closed);
}

// The pool hands back the same controller, so sentence index, text and kill flag must be reset on
// show; otherwise "A" and "B" would start at the index left by the first dialog.
TEST_F(DialogTest, APooledDialogStartsTheNextOneAtItsFirstSentence) {
    auto* first = show({make(Entry().say({"1", "2", "3"}))});
    first->onDialogClick();
    EXPECT_EQ(first->contentLabel->text(), "2");
    auto* second = show({make(Entry().say({"A", "B"}))});  // closes the first: back to the pool
    EXPECT_EQ(second, first);                                  // the same instance, reused
    EXPECT_EQ(second->currentSentenceIdx(), 0);
    EXPECT_EQ(second->contentLabel->text(), "A");
    EXPECT_FALSE(second->killPopupStarted());
}

}  // namespace

namespace {

// The next dialog opens while the first is still finishing its close, and the pool returns the
// same instance. The rest of the first close must therefore not take down the popup that now shows
// "Next".
TEST_F(DialogTest, ANextDialogShownFromTheCloseNotificationIsLeftStanding) {
    std::shared_ptr<DialogData> next = make(Entry().say({"Next"}));
    DialogPopupController* second = nullptr;
    // Calls ShowDialog directly, since show() would record "closed" and the list is expected to
    // stay empty.
    auto* first = dynamic_cast<DialogPopupController*>(DialogPopup::ShowDialog(
        {make(Entry())}, true,
        [&] { second = dynamic_cast<DialogPopupController*>(DialogPopup::ShowDialog({next}, true, nullptr, caller)); },
        caller));
    ASSERT_NE(first, nullptr);
    step(30, 0.01f);
    // One sentence in one entry, so this tap starts the close. Without a dim to fade, 30 frames
    // are enough to reach the notification.
    first->onDialogClick();
    step(30, 0.01f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(queue->getCurrentPopup(), second);
    EXPECT_EQ(second->contentLabel->text(), "Next");
    EXPECT_EQ(second, first);  // the same instance, back from the pool
    // More frames give any leftover step of the first close the chance to run, and the second
    // dialog must survive them.
    step(30, 0.01f);
    EXPECT_EQ(queue->getCurrentPopup(), second);
    EXPECT_EQ(second->popStatus, PopupStatus::POPUP_STATUS_NORMAL);
    EXPECT_TRUE(caller->heard.empty());  // the first was closed by the queue, silently
}

}  // namespace
