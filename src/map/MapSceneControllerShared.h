#pragma once
// The walk scene's own helpers, shared by the files its controller is written in (the
// board, the set-up and walking, the arrival, the end of the map): names and timings,
// model and widget look-ups, the popup answer forwarder and the tutorial checks.
#include <algorithm>
#include <cmath>
#include <utility>

#include "map/MapSceneController.h"


#include "battle/EndGameTempData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/DamageHudText.h"
#include "board/Element.h"
#include "board/ZoneController.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_SkeletonNode.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/HUD.h"
#include "foundation/DebugHelper.h"
#include "foundation/DialogData.h"
#include "foundation/IntVector2.h"
#include "foundation/RoutineHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Link.h"
#include "map/Map.h"
#include "map/MapWalk.h"
#include "net/ActionAddTrack.h"
#include "net/ActionGameEnd.h"
#include "net/Reward.h"
#include "net/InfoController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_DialogHelper.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/BackGroundGManager.h"
#include "ui/DialogPopup.h"
#include "ui/Popup.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/RenderQueueModifier.h"
#include "ui/SoundGManager.h"
#include "ui/UI_DebugConsole.h"
#include "ui/WidgetHelper.h"

namespace mapscene {

inline constexpr float kMapSceneBackToHeroSeconds = 0.2f;
inline constexpr float kMapSceneBackToHeroPause = 0.1f;
inline constexpr float kMapSceneDraggedAwayDistance = 0.001f;
inline constexpr const char* kMapSceneMusic = "#bgm_4";

inline engine::Transform* mapSceneFirstUIRoot() {
    const auto& roots = gui::UIRoot::list();
    return roots.empty() ? nullptr : roots.front()->transform();
}

inline skeleton::SkeletonAnimation* mapSceneModelIn(engine::Transform* t) {
    if (!t) return nullptr;
    if (auto* a = t->gameObject()->getComponent<skeleton::SkeletonAnimation>()) return a;
    return t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
}

// Lowers the model so that its "Ground" bone (the root bone when missing) stands on the
// transform's point.
inline void mapSceneGround(engine::Transform* t, skeleton::SkeletonAnimation* model) {
    if (!t || !model || !model->valid()) return;
    skeleton::Bone* bone = nullptr;
    SkeletonHelper::tryGetBone(model, "Ground", bone);
    if (!bone) return;
    engine::Vector3 p = t->localPosition();
    p.y -= bone->y * t->localScale().y;
    t->setLocalPosition(p);
}

// The model name of a boss, with the three fixed stand-in models of a boss not hit yet.
inline std::string mapSceneBossModelName(const Map& map, const District& district, const BossZone& zone) {
    if (zone.bossGetKilledCount == 0) {
        if (map.map_id == 93 && district.display_enemy_id == 200007) return QB_Setting::gachaNPC_forBattle_assetKey;
        if (map.map_id == 102 && district.display_enemy_id == 200052) return "#npc_003-spine";
        if (map.map_id == 103 && district.display_enemy_id == 200061) return "#enemy_6-spine";
    }
    return "#" + zone.displayAssetKey + "-spine";
}

inline engine::Routine mapSceneWaitOneFrame() { co_await engine::NextFrame(); }

// The request base answers error popups through a shared answerer; this one passes the
// answers on to the scene while it lives.
class MapSceneAnswerForwarder : public IPopupCallBack {
public:
    explicit MapSceneAnswerForwarder(engine::Ref<MapSceneController> scene) : scene_(scene) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (MapSceneController* s = scene_.get()) s->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<MapSceneController> scene_;
};

// A tutorial id of the settings ("stage_1" ...); false when the settings, the dictionary
// or the key are missing or the value is not a number.
inline bool mapSceneTutorialId(const char* key, int& id) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->tutorialIDInfoDict || !settings->tutorialIDInfoDict->is_object()) return false;
    auto it = settings->tutorialIDInfoDict->find(key);
    if (it == settings->tutorialIDInfoDict->end()) return false;
    try {
        id = ObjectExtensions::ToInt(*it);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline bool mapSceneTutorialDone(int32_t step) {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    return tuto && tuto->IsFinishedTutor(step);
}

inline float mapSceneFxDuration(FXLManager* fx) { return fx ? fx->duration() : 0.0f; }

inline engine::Routine mapSceneRunInOrder(OneShotRoutine::SharedList list) {
    if (!list) co_return;
    for (size_t i = 0; i < list->size(); ++i) {
        engine::Routine r = (*list)[i].run();
        co_await r;
    }
}

}  // namespace mapscene
