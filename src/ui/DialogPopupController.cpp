/*
 * Plays a story dialog out of the payload's list of entries, driven by taps. init copies the
 * payload into members, spawns the emotion bubble, lays out the first entry and starts
 * showTransition; onDialogClick then advances the sentence and entry indices and lets
 * changeTransition slide in what differs. The last tap and the skip button both set
 * _killPopupStarted and run hideTransition, which ends in onDialogClose. The transitions are
 * static routines that hold a Ref to the popup and test it again after waiting, since the popup
 * can go away in between. Slides and fades carry their object as tween id, which is how a later
 * one or onDespawned finds and kills them.
 */
#include "ui/DialogPopupController.h"

#include <cmath>
#include <utility>

#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "map/MapSceneController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "ui/DialogPopup.h"
#include "ui/PopupBlocker.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

namespace {

// Both the character models and the emotion bubble are sent back to this animation, so each needs
// one of this name.
constexpr const char* kIdle = "idle00";
constexpr int kSkipButtonWidth = 160;
constexpr int kSkipButtonHeight = 70;
constexpr int kSkipButtonDepth = 10;  // over the tap area

// Kills the tweens of the object and moves its local x at the dialog's speed: to x, or by
// x when relative.
void slideX(engine::Transform* t, float x, bool relative) {
    // Callers pass what a Ref holds, which may be null when the template lacks that part.
    if (!t) return;
    // The kill does not complete the old tween, so the object stays where it is and the new slide
    // starts from there unless the caller has placed it first.
    tween::Tweens::kill(tween::TweenId(t), false);
    // With setSpeedBased the third argument is a speed, not a duration: at 5000 units per second
    // the text box's 1000 units take 0.2 s and the model's 400 units take 0.08 s.
    tween::localMoveX(t, x, DialogPopupController::c_speed)->setSpeedBased()->setRelative(relative)->setId(t);
}

// Fades from whatever alpha the sprite has when the tween starts, so a caller who wants a fade
// from nothing sets alpha 0 first. Getter and setter go through a Ref and do nothing once the
// sprite is destroyed.
tween::TweenPtr fadeWidget(gui::UISprite* sprite, float to, float duration) {
    engine::Ref<gui::UISprite> s(sprite);
    auto t = tween::to<float>([s] { return s ? s->alpha() : 0.0f; },
                              [s](const float& a) {
                                  if (s) s->setAlpha(a);
                              },
                              to, duration);
    // The id is what Tweens::kill(TweenId(sprite)) looks for; without it init, hideTransition and
    // onDespawned could not stop a running fade.
    t->setId(sprite);
    t->setTarget(sprite);
    return t;
}

}  // namespace

// Fills the voice table once per instance from the two NPC asset keys. The part after the colon
// has to match emotionName letter for letter, because playEmotion builds its lookup key from that
// function.
DialogPopupController::DialogPopupController() {
    const std::string& gacha = QB_Setting::gachaNPC_assetKey;
    const std::string& goddess = QB_Setting::goddessNPC_assetKey;
    soundMap = {
        {gacha + ":Happy", "sfx_1028"},   {gacha + ":Sad", "sfx_1029"},     {gacha + ":Angry", "sfx_1030"},
        {gacha + ":Shock", "sfx_1031"},   {goddess + ":Happy", "sfx_1033"}, {goddess + ":Shock", "sfx_1034"},
        {goddess + ":Angry", "sfx_1035"}, {goddess + ":Sad", "sfx_1036"},
    };
}

// The result is part of the soundMap keys, so changing a spelling here silences the matching
// voices. A value without a case comes back as its number in text form.
std::string DialogPopupController::emotionName(Emotion emotion) {
    switch (emotion) {
        case Emotion::None: return "None";
        case Emotion::Happy: return "Happy";
        case Emotion::Shock: return "Shock";
        case Emotion::Angry: return "Angry";
        case Emotion::Sad: return "Sad";
        case Emotion::Sweat: return "Sweat";
        case Emotion::Question: return "Question";
        case Emotion::Evil: return "Evil";
    }
    return std::to_string(static_cast<int>(emotion));
}

// These names belong to the skeleton content and do not follow emotionName: Shock, for one, plays
// "emo_scare". None and unknown values give an empty name.
std::string DialogPopupController::emotionAnimationName(Emotion emotion) {
    switch (emotion) {
        case Emotion::Happy: return "emo_happy";
        case Emotion::Shock: return "emo_scare";
        case Emotion::Angry: return "emo_angry";
        case Emotion::Sad: return "emo_sad";
        case Emotion::Sweat: return "emo_sweat";
        case Emotion::Question: return "emo_question";
        case Emotion::Evil: return "emo_evil";
        default: return "";
    }
}

// The heights do not follow the numbering: P_1 at -805 is the lowest and P_3 at -190 the highest,
// while P_4 at -605 lies between P_1 and P_2. An unlisted value gives 0.
float DialogPopupController::heightOf(DialogData::Position position) {
    switch (position) {
        case DialogData::Position::P_1: return -805;
        case DialogData::Position::P_2: return -500;
        case DialogData::Position::P_3: return -190;
        case DialogData::Position::P_4: return -605;
        case DialogData::Position::P_5: return -305;
    }
    return 0;
}

// Multiplies the home positions, which are written for a Left entry: the text box's x of 76 stays
// 76 for Left and becomes -76 otherwise. A null entry counts as not Left.
float DialogPopupController::directionFactor(const std::shared_ptr<DialogData>& entry) const {
    return entry && entry->real_Direction == DialogData::Direction::Left ? 1.0f : -1.0f;
}

// ---------------------------------------------------------------- template

std::shared_ptr<engine::PoolTemplate> DialogPopupController::emotionBubbleTemplateOf() {
    // The factory builds a bare object with a skeleton and a renderer; init sets the renderer's
    // sorting order after each spawn.
    return engine::PoolTemplate::fromFactory("EmotionBubble", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("EmotionBubble", parent);
        auto* anim = go->addComponent<skeleton::SkeletonAnimation>();
        go->addComponent<engine::MeshRenderer>();
        std::shared_ptr<engine::SkeletonDataAsset> asset;
        if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
            asset = bundles->Load<engine::SkeletonDataAsset>(emotionBubbleAssetKey, true);
        // A missing asset is logged and the object is still returned, so init then gets a bubble
        // whose SkeletonAnimation was never initialized.
        if (asset)
            anim->initialize(skeleton::SkeletonData::fromAsset(*asset));
        else
            DebugHelper::LogError(std::string("Dialog: no emotion bubble model ") + emotionBubbleAssetKey);
        return go;
    });
}

// Builds the object tree in code and stores the parts in the public Refs that the other methods
// read. The nesting matters: HeightContainer carries the vertical position, DialogContainer and
// SkeletonContainer below it slide sideways on their own, and the dim, tap area and skip button
// sit outside it so that they stay put.
void DialogPopupController::buildTemplate(engine::GameObject* root) {
    auto* rootPanel = root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<DialogPopupController>();
    // The click handlers capture this Ref instead of the raw pointer and test it, so a click after
    // the popup is destroyed does nothing.
    engine::Ref<DialogPopupController> self(p);
    p->popupPanel = engine::Ref<gui::UIPanel>(rootPanel);
    p->emotionBubbleTemplate = emotionBubbleTemplateOf();

    auto child = [](engine::Transform* parent, const std::string& name) {
        return engine::GameObject::create(name, parent);
    };
    auto onClick = [](engine::GameObject* go, std::function<void()> fn) {
        gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(std::move(fn)));
    };

    p->dimBG = engine::Ref<gui::UISprite>(child(root->transform(), "DimBG")->addComponent<gui::UISprite>());
    // A tap anywhere on the screen reads on: the tap area covers it, under the skip button.
    engine::GameObject* tapArea = child(root->transform(), "TapArea");
    auto* tapWidget = tapArea->addComponent<gui::UIWidget>();
    tapWidget->setDimensions(PopupBlocker::kCoverSize, PopupBlocker::kCoverSize);
    // Keeps the oversized tap area out of bounds calculations, which would otherwise take its size
    // for that of the popup.
    tapWidget->setCountsInBounds(false);
    tapArea->addComponent<engine::BoxCollider>()->size =
        engine::Vector3(float(PopupBlocker::kCoverSize), float(PopupBlocker::kCoverSize), 1);
    onClick(tapArea, [self] {
        if (self) self->onDialogClick();
    });
    engine::GameObject* height = child(root->transform(), "HeightContainer");
    p->heightContainer = engine::Ref<engine::Transform>(height->transform());
    engine::GameObject* dialog = child(height->transform(), "DialogContainer");
    p->dialogContainer = engine::Ref<engine::Transform>(dialog->transform());
    p->displayNameLabel = engine::Ref<gui::UILabel>(child(dialog->transform(), "DisplayName")->addComponent<gui::UILabel>());
    p->contentLabel = engine::Ref<gui::UILabel>(child(dialog->transform(), "Content")->addComponent<gui::UILabel>());
    p->downArrowSprite = engine::Ref<gui::UISprite>(child(dialog->transform(), "DownArrow")->addComponent<gui::UISprite>());
    engine::GameObject* modelPanel = child(height->transform(), "SkeletonContainerPanel");
    // The model gets a panel of its own because setCharacterSkeleton gives it a sorting order
    // apart from that of the root panel.
    p->skeletonContainerPanel = engine::Ref<gui::UIPanel>(modelPanel->addComponent<gui::UIPanel>());
    // This is the node that is scaled by -1 to mirror the speaker; the labels hang under
    // DialogContainer and so are never mirrored with it.
    engine::GameObject* models = child(modelPanel->transform(), "SkeletonContainer");
    p->skeletonContainer = engine::Ref<engine::Transform>(models->transform());
    p->characterLoader = engine::Ref<SkeletonLoader>(child(models->transform(), "CharacterLoader")->addComponent<SkeletonLoader>());
    engine::GameObject* skip = child(root->transform(), "SkipBtnContainer");
    p->skipBtnContainer = engine::Ref<engine::Transform>(skip->transform());
    engine::GameObject* skipButton = child(skip->transform(), "SkipButton");
    auto* skipFace = skipButton->addComponent<gui::UISprite>();
    skipFace->setDimensions(kSkipButtonWidth, kSkipButtonHeight);
    skipFace->setDepth(kSkipButtonDepth);
    skipButton->addComponent<engine::BoxCollider>()->size =
        engine::Vector3(float(kSkipButtonWidth), float(kSkipButtonHeight), 1);
    onClick(skipButton, [self] {
        if (self) self->onSkipBtnClick();
    });
}

// ---------------------------------------------------------------- set-up

void DialogPopupController::init() {
    _killPopupStarted = false;
    // A popup from the pool starts again at the first sentence, whatever the last dialog
    // shown in it reached.
    _currentSentenceIdx = 0;
    _previousDialogData.reset();
    // A negative index means there is no such layer, and the popup then keeps the layer it has.
    int dialogLayer = engine::Layers::nameToLayer("Dialog");
    if (dialogLayer >= 0) WidgetHelper::setLayerRecursively(transform(), dialogLayer);

    // A payload that is missing or of another type ends up as an empty list and takes the same
    // path as a dialog without entries.
    auto payload = std::dynamic_pointer_cast<DialogPopup>(popupObject);
    _onDialogClose = payload ? payload->onDialogClose : nullptr;
    _dialogDataList = payload ? payload->dialogDataList : std::vector<std::shared_ptr<DialogData>>{};
    _currentDialogIdx = 0;
    _currentDialogData = _dialogDataList.empty() ? nullptr : _dialogDataList.front();
    // Also reached when the list has entries but the first one is null.
    if (!_currentDialogData) {
        DebugHelper::LogError("Dialog: currentDialogData is null!");
        endWithoutEntries();
        return;
    }

    // payload cannot be null here: without it the list is empty and init has already returned.
    if (skipBtnContainer) skipBtnContainer->gameObject()->setActive(payload->enableSkipBtn);

    if (gui::UISprite* dim = dimBG.get()) {
        tween::Tweens::kill(tween::TweenId(dim), false);
        // The first entry alone decides on the dim for the whole dialog; later entries'
        // backgroundDim is not looked at.
        dim->gameObject()->setActive(_currentDialogData->backgroundDim);
        if (_currentDialogData->backgroundDim) {
            dim->setAlpha(0);
            // Fades up to dimAlpha, 100/255 or about 0.39, over 0.2 s, the time the text box needs
            // to slide in.
            fadeWidget(dim, dimAlpha, c_duration);
        }
    }

    // Has to come before setupUI, because setCharacterSkeleton places the bubble through
    // _emotionTrans. This popup holds the bubble until onDespawned gives it back to the pool.
    if (engine::Transform* bubble = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, emotionBubbleTemplate)) {
        _emotionTrans = engine::Ref<engine::Transform>(bubble);
        _emotionSkeleton = engine::Ref<skeleton::SkeletonAnimation>(
            bubble->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true));
        // Under the skeleton container the bubble slides and mirrors together with the model.
        if (skeletonContainer) WidgetHelper::AddChild(skeletonContainer->gameObject(), bubble->gameObject());
        if (auto* mr = bubble->gameObject()->getComponentInChildren<engine::MeshRenderer>(true))
            mr->setSortingOrder(c_sortingOrder);
    }

    if (gui::UISprite* arrow = downArrowSprite.get()) {
        tween::Tweens::kill(tween::TweenId(arrow), false);
        engine::Transform* t = arrow->transform();
        // The bob moves relative to where the arrow stands, so a start from a half-finished bob
        // would leave it off its place for good.
        t->setLocalPosition(downArrowLocalPos);
        // One loop takes a second: y goes from -72 to -87 and back to -72, so the restart shows no
        // jump.
        auto bob = tween::Sequence::create();
        bob->append(tween::localMoveY(t, -15, 0.5f)->setRelative());
        bob->append(tween::localMoveY(t, 15, 0.5f)->setRelative());
        bob->setLoops(-1, tween::LoopType::Restart);
        bob->setId(arrow);
        bob->setTarget(arrow);
    }

    // setupUI puts everything at its home position first; showTransition then moves the containers
    // out and slides them back in.
    setupUI();
    startRoutine(showTransition(engine::Ref<DialogPopupController>(this), false));
}

// A dialog without entries shows nothing; its caller still hears the end, in the usual
// order, so that a wait for it is released at once.
void DialogPopupController::endWithoutEntries() {
    popStatus = PopupStatus::POPUP_GENERAL_CLOSING;
    PopupCallBackHandle cb = callBack;
    std::shared_ptr<Popup> payload = popupObject;
    // Callback, payload and close notification are taken into locals before the despawn, since
    // onDespawned clears _onDialogClose and the instance may be handed out again.
    std::function<void()> closed = std::move(_onDialogClose);
    _onDialogClose = nullptr;
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, gameObject());
    if (closed) closed();
    if (cb) cb->onLeftBtnClick(payload);
}

// init has already despawned a popup without entries, so the base's show is passed over and the
// show is reported complete at once.
void DialogPopupController::ShowPopUp() {
    if (_currentDialogData)
        PopupBaseController::ShowPopUp();
    else
        OnShowComplete();
}

// Lays out the current entry at rest: for Left the text box is at x 76 and the model at x -415
// with scale 1, otherwise they are at -76 and 415 with scale -1.
void DialogPopupController::setupUI() {
    if (!_currentDialogData) return;
    if (heightContainer) heightContainer->setLocalPosition(Vector3(0, heightOf(_currentDialogData->real_Position), 0));
    bool left = _currentDialogData->real_Direction == DialogData::Direction::Left;
    // Negating the whole vector mirrors x alone only because the text box's y and z are 0. The
    // model's home has y -125, so there just x is flipped.
    if (dialogContainer) dialogContainer->setLocalPosition(left ? defaultDialogContainerLocalPos : -defaultDialogContainerLocalPos);
    if (engine::Transform* models = skeletonContainer.get()) {
        Vector3 home = defaultSkeletonContainerLocalPos;
        if (!left) home.x = -home.x;
        models->setLocalPosition(home);
        models->setLocalScale(Vector3(left ? 1 : -1, 1, 1));
    }
    setLabel();
    setCharacterSkeleton();
}

// An index outside the list shows an empty text, so an entry without sentences still appears with
// its speaker's name.
void DialogPopupController::setLabel() {
    if (!_currentDialogData) return;
    if (gui::UILabel* name = displayNameLabel.get()) name->setText(_currentDialogData->displayName + ":");
    const auto& sentences = _currentDialogData->sentenceList;
    std::string text;
    if (_currentSentenceIdx >= 0 && static_cast<size_t>(_currentSentenceIdx) < sentences.size())
        text = sentences[static_cast<size_t>(_currentSentenceIdx)];
    if (gui::UILabel* content = contentLabel.get()) content->setText(text);
}

// Loads the current entry's model and needs _currentDialogData to be switched already. Without a
// model or its animation it stops before placing anything, and the bubble stays where it was.
void DialogPopupController::setCharacterSkeleton() {
    SkeletonLoader* loader = characterLoader.get();
    if (!_currentDialogData || !loader) return;
    engine::Transform* model = loader->Load(_currentDialogData->assetKey, skeletonContainer.get());
    _characterSkeleton = engine::Ref<skeleton::SkeletonAnimation>(loader->skeletonAnimation());
    if (gui::UIPanel* panel = skeletonContainerPanel.get()) panel->setSortingOrder(c_sortingOrder);
    loader->setSortingOrder(c_sortingOrder);
    skeleton::SkeletonAnimation* anim = _characterSkeleton.get();
    if (!model || !anim) return;
    // The model's feet stand on the container's origin.
    skeleton::Bone* ground = nullptr;
    SkeletonHelper::tryGetBone(anim, "Ground", ground);
    // The bone's y is in the model's own units, so it is scaled first: a Ground at y 50 in a model
    // scaled by 2 moves the model to y -100. A model without that bone stays at 0.
    float groundOffset = (ground ? ground->y : 0.0f) * model->localScale().y;
    model->setLocalPosition(Vector3(0, -groundOffset, 0));
    if (engine::Transform* bubble = _emotionTrans.get()) {
        const auto& data = anim->skeletonData();
        float height = data ? data->height * data->scale : 0.0f;
        // Puts the bubble half the model's height below the container's origin: a height of 800
        // with data scale 0.5 and model scale 1 gives 400, so y is -200. fabs keeps the sign the
        // same for a model with a negative scale.
        bubble->setLocalPosition(Vector3(0, -0.5f * std::fabs(height * model->localScale().y), 0));
    }
    SkeletonHelper::runSkeletonAnimation(anim, kIdle, true);
}

// ---------------------------------------------------------------- transitions

engine::Routine DialogPopupController::showTransition(engine::Ref<DialogPopupController> self, bool skeletonOnly) {
    // Runs after the new entry's model and labels are in place. With skeletonOnly the text box is
    // left to whatever slide it is on.
    if (!self || !self->_currentDialogData) co_return;
    std::shared_ptr<DialogData> entry = self->_currentDialogData;
    float f = self->directionFactor(entry);
    const Vector3 modelHome = defaultSkeletonContainerLocalPos;
    const Vector3 dialogHome = defaultDialogContainerLocalPos;
    engine::Transform* models = self->skeletonContainer.get();
    engine::Transform* dialog = self->dialogContainer.get();
    // For Left the model starts at -415 - 400 = -815 and the text box at 76 + 1000 = 1076; for the
    // other side both signs flip. Each then slides to its home.
    if (models) models->setLocalPosition(Vector3((modelHome.x + c_skeletonContainerOffset) * f, modelHome.y, modelHome.z));
    if (!skeletonOnly && dialog) dialog->setLocalPosition(f * (dialogHome + Vector3(c_dialogContainerOffset, 0, 0)));
    slideX(models, f * modelHome.x, false);
    if (!skeletonOnly) slideX(dialog, f * dialogHome.x, false);
    if (models) models->setLocalScale(Vector3(f > 0 ? 1 : -1, 1, 1));

    // Sound and emotion are picked before the wait, so a tap during the slide does not change
    // which ones this transition plays.
    std::string sound = entry->soundAssetKey;
    int idx = self->_currentSentenceIdx;
    Emotion emotion = idx >= 0 && static_cast<size_t>(idx) < entry->emotionList.size()
                          ? entry->emotionList[static_cast<size_t>(idx)]
                          : Emotion::None;
    // 0.2 s is what the longest slide needs, so the sound and the emotion start once the speaker
    // has arrived.
    co_await engine::WaitForSeconds(c_duration);
    if (!self) co_return;
    self->playSound(sound);
    self->playEmotion(emotion);
}

// Slides the parts out to the side they came from; with closePopup it goes on to end the dialog.
// The direction comes from _previousDialogData, so callers must set that to the entry on screen
// before they start this.
engine::Routine DialogPopupController::hideTransition(engine::Ref<DialogPopupController> self, bool skeletonOnly,
                                                      bool closePopup) {
    if (!self) co_return;
    std::shared_ptr<DialogData> previous = self->_previousDialogData ? self->_previousDialogData : self->_currentDialogData;
    bool left = previous && previous->real_Direction == DialogData::Direction::Left;
    float modelOffset = left ? c_skeletonContainerOffset : -c_skeletonContainerOffset;
    float dialogOffset = left ? c_dialogContainerOffset : -c_dialogContainerOffset;
    // The offsets are relative, so a model caught in mid-slide moves a further 400 units from
    // where it is.
    slideX(self->skeletonContainer.get(), modelOffset, true);
    if (!skeletonOnly) slideX(self->dialogContainer.get(), dialogOffset, true);
    co_await engine::WaitForSeconds(c_duration);
    if (!self || !closePopup) co_return;
    gui::UISprite* dim = self->dimBG.get();
    // With the dim shown, closing takes about 0.4 s, the slide and then the fade; without it about
    // 0.2 s.
    if (dim && dim->gameObject()->activeSelf()) {
        tween::Tweens::kill(tween::TweenId(dim), false);
        auto fade = fadeWidget(dim, 0, c_duration);
        co_await engine::waitFor(fade);
        if (!self) co_return;
    }
    self->onDialogClose();
}

// Moves the text box to the current entry's side without leaving the screen, for instance from 76
// to -76, which at the slide speed takes about 0.03 s.
engine::Routine DialogPopupController::moveDialogContainer(engine::Ref<DialogPopupController> self) {
    if (!self) co_return;
    slideX(self->dialogContainer.get(), self->directionFactor(self->_currentDialogData) * defaultDialogContainerLocalPos.x,
           false);
    co_await engine::WaitForSeconds(c_duration);
}

// Expects onDialogClick to have switched the current and previous entries and the sentence index
// already. Each branch ends with the sound and emotion, either directly or through showTransition.
engine::Routine DialogPopupController::changeTransition(engine::Ref<DialogPopupController> self, int changeType) {
    if (!self || !self->_currentDialogData) co_return;
    auto soundAndEmotion = [](DialogPopupController* p) {
        const auto& entry = p->_currentDialogData;
        p->playSound(entry->soundAssetKey);
        int idx = p->_currentSentenceIdx;
        // emotionList may be shorter than the sentence list; a sentence without an emotion plays
        // just the sound.
        if (idx >= 0 && static_cast<size_t>(idx) < entry->emotionList.size())
            p->playEmotion(entry->emotionList[static_cast<size_t>(idx)]);
    };
    switch (changeType) {
        case 0:
            self->setLabel();
            soundAndEmotion(self.get());
            break;
        case 1:
            self->setLabel();
            // The same speaker keeps standing, so only the text, sound and emotion change.
            if (self->_previousDialogData && self->_previousDialogData->assetKey == self->_currentDialogData->assetKey) {
                soundAndEmotion(self.get());
                break;
            }
            // The out-slide has to start before showTransition: both move the same container, and
            // the later slideX kills the earlier tween.
            self->startRoutine(hideTransition(self, true, false));
            if (!self) co_return;
            self->setCharacterSkeleton();
            co_await showTransition(self, true);
            break;
        case 2:
            self->setLabel();
            // The asset key is not compared here as it is for type 1: even the same speaker has to
            // come in again, because the side and the mirroring change.
            self->startRoutine(moveDialogContainer(self));
            self->startRoutine(hideTransition(self, true, false));
            if (!self) co_return;
            self->setCharacterSkeleton();
            co_await showTransition(self, true);
            break;
        default:
            self->startRoutine(hideTransition(self, false, false));
            if (!self) co_return;
            // setupUI is needed here because it sets the height container, which the slides leave
            // alone.
            self->setupUI();
            co_await showTransition(self, false);
            break;
    }
}

// ---------------------------------------------------------------- taps and skip

void DialogPopupController::playIdle() {
    // Taps and the end of an emotion both come here, so an emotion animation still running is cut
    // off by the next tap.
    if (auto* model = _characterSkeleton.get()) SkeletonHelper::runSkeletonAnimation(model, kIdle, true);
    if (auto* bubble = _emotionSkeleton.get()) SkeletonHelper::runSkeletonAnimation(bubble, kIdle, true);
}

void DialogPopupController::onDialogClick() {
    DebugHelper::Log("onDialogClick");
    // Once closing has begun, further taps must not move the indices or start a second closing
    // slide.
    if (_killPopupStarted || !_currentDialogData) return;
    ++_currentSentenceIdx;
    playIdle();
    int changeType = 0;
    // With two sentences the first tap makes the index 1 and shows the second; the next tap makes
    // it 2, which resets it to 0 and moves on to the next entry. An entry without sentences is
    // left at the first tap.
    if (static_cast<size_t>(_currentSentenceIdx) >= _currentDialogData->sentenceList.size()) {
        _currentSentenceIdx = 0;
        size_t nextIdx = _currentDialogIdx + 1;
        // A null entry ends the dialog there, even if more entries follow it.
        if (nextIdx >= _dialogDataList.size() || !_dialogDataList[nextIdx]) {
            _killPopupStarted = true;
            _previousDialogData = _currentDialogData;
            startRoutine(hideTransition(engine::Ref<DialogPopupController>(this), false, true));
            return;
        }
        _previousDialogData = _currentDialogData;
        _currentDialogData = _dialogDataList[nextIdx];
        _currentDialogIdx = nextIdx;
        bool samePosition = _previousDialogData->real_Position == _currentDialogData->real_Position;
        bool sameDirection = _previousDialogData->real_Direction == _currentDialogData->real_Direction;
        // P_1 Left followed by P_1 Left gives 1, by P_1 with the other direction 2, and by P_2
        // gives 3 whatever the direction.
        changeType = samePosition ? (sameDirection ? 1 : 2) : 3;
    }
    startRoutine(changeTransition(engine::Ref<DialogPopupController>(this), changeType));
}

InGameData* DialogPopupController::runStateOfScene() {
    if (MapSceneController* map = MapSceneController::GetInstance()) return map->inGameData.get();
    if (GameController* battle = GameController::GetInstance()) return battle->inGameData.get();
    return nullptr;
}

bool DialogPopupController::storyDialogsSkipped() {
    InGameData* run = runStateOfScene();
    // Without a run state the answer is false, so nothing is held back outside the map and the
    // battle.
    return run && run->skipped_dialog;
}

void DialogPopupController::onSkipBtnClick() {
    // Once the closing slide has begun the end is on its way; a second one would report it twice.
    if (_killPopupStarted || !_currentDialogData) return;
    if (auto* analytics = GoogleAnalyticsGManager::GetInstance())
        analytics->sendEventTracking(GA_Contents::ACTION_SKIP,
                                     StringFormat::format(GA_Contents::LABEL_DIALOG, _currentDialogData->dialog_id), "", 0);
    if (InGameData* run = runStateOfScene()) run->skipped_dialog = true;
    _killPopupStarted = true;
    // hideTransition prefers the previous entry. If that were still a Left one while another side
    // is on screen, the model would move by -400 instead of 400 and the text box by 1000 instead
    // of -1000.
    _previousDialogData = _currentDialogData;
    startRoutine(hideTransition(engine::Ref<DialogPopupController>(this), false, true));
}

void DialogPopupController::onDialogClose() {
    if (_onDialogClose) {
        engine::Ref<DialogPopupController> self(this);
        std::shared_ptr<Popup> payload = popupObject;
        // Calls a copy, because the notification can lead to onDespawned, which clears the member
        // while the function is still running.
        auto closed = _onDialogClose;
        closed();
        // The notification may have shown the next dialog, which closed this one and may
        // even reuse this instance from the pool: then this dialog's end is over.
        if (!self || popupObject != payload || !gameObject()->activeSelf()) return;
    }
    // A dialog ended while it was still fading in (a skip or the taps within its first
    // moments) would be ignored by the base's answer and stay current, unseen, with its
    // caller never told: finish the show first.
    if (popStatus == PopupStatus::POPUP_STATUS_POPING) {
        // Killing with completion jumps the fade-in to its end; the status is then checked again,
        // so that OnShowComplete is called here only if that did not already change it.
        if (gui::UIPanel* panel = popupPanel.get()) tween::Tweens::kill(tween::TweenId(panel), true);
        if (popStatus == PopupStatus::POPUP_STATUS_POPING) OnShowComplete();
    }
    PopupBaseController::onLeftBtnClick();
}

// ---------------------------------------------------------------- sound and emotions

void DialogPopupController::playSound(const std::string& key) {
    if (key.empty()) return;
    // The "#" is added here, so soundMap and the entries' soundAssetKey hold keys without it:
    // "sfx_1028" is played as "#sfx_1028".
    SoundGManager::Play("#" + key, false);
    DebugHelper::Log("SFX: " + key);
}

void DialogPopupController::playEmotion(Emotion emotion) {
    if (emotion == Emotion::None || !_currentDialogData) return;
    // An entry with its own sound has already had it played by the transition, so the NPC voice is
    // looked up only when there is none. Pairs missing from soundMap, such as Sweat, stay silent.
    if (_currentDialogData->soundAssetKey.empty()) {
        auto it = soundMap.find(_currentDialogData->assetKey + ":" + emotionName(emotion));
        if (it != soundMap.end()) playSound(it->second);
    }
    const std::string anim = emotionAnimationName(emotion);
    engine::Ref<engine::Transform> bubble = _emotionTrans;
    // The bubble plays the emotion once and is hidden when that ends.
    SkeletonHelper::runSkeletonAnimation(_emotionSkeleton.get(), anim, false, nullptr, [bubble] {
        if (bubble) bubble->gameObject()->setActive(false);
    });
    // A model without the animation keeps its current one (the helper logs the miss).
    skeleton::TrackEntryPtr entry = SkeletonHelper::runSkeletonAnimation(_characterSkeleton.get(), anim, false);
    // Without a track entry there is no end to wait for, so no handler is added.
    if (!entry) return;
    engine::Ref<DialogPopupController> self(this);
    // The handler needs its own token to unsubscribe, but subscribe returns it only after the
    // closure exists; the shared holder is filled in afterwards.
    auto token = std::make_shared<engine::EventToken>(0);
    *token = entry->complete.subscribe([self, token](skeleton::AnimationState& state, int track, int loops) {
        // Removing the handler may destroy this closure: keep copies first.
        engine::Ref<DialogPopupController> me = self;
        engine::EventToken mine = *token;
        // Unsubscribing at the first completion makes the return to idle happen once per emotion.
        if (track >= 0)
            if (auto current = state.getCurrent(track)) current->complete.unsubscribe(mine);
        if (me) me->onAnimationCompleteTrigger(&state, track, loops);
    });
}

// Runs when the character's emotion animation completes and puts model and bubble back to their
// idle loop.
void DialogPopupController::onAnimationCompleteTrigger(skeleton::AnimationState* state, int trackIndex, int loopCount) {
    (void)loopCount;
    DebugHelper::Log("onAnimationCompleteTrigger");
    if (state && trackIndex >= 0) DebugHelper::Log("remove listener");
    playIdle();
}

// ---------------------------------------------------------------- pool

void DialogPopupController::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // Nothing of this dialog keeps moving while the popup waits in the pool.
    for (engine::Transform* t : {dialogContainer.get(), skeletonContainer.get()})
        if (t) tween::Tweens::kill(tween::TweenId(t), false);
    if (gui::UISprite* arrow = downArrowSprite.get()) tween::Tweens::kill(tween::TweenId(arrow), false);
    if (gui::UISprite* dim = dimBG.get()) tween::Tweens::kill(tween::TweenId(dim), false);
    // The members are cleared before the bubble goes back, so this popup keeps no reference to an
    // object that the pool may give to another user.
    engine::Transform* bubble = _emotionTrans.get();
    _emotionTrans.reset();
    _emotionSkeleton.reset();
    if (bubble) {
        // An emotion that has ended leaves the bubble inactive; it is switched on again before it
        // returns to the pool.
        bubble->gameObject()->setActive(true);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, bubble);
    }
    // Frees whatever the caller's function captured and keeps it from being called for the next
    // dialog shown in this instance.
    _onDialogClose = nullptr;
}
