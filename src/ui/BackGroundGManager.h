#pragma once
// The 3D backdrop behind the 2D interface: one template per background tag, at most one
// backdrop shown, hung under the scene's main camera at its template's placement. A
// scroll view can make the backdrop drift sideways with it (one unit per 2,000 units of
// scrolling). After a scene load the shown tag is None again (the backdrop went away
// with the previous scene's camera).
#include <map>
#include <memory>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Event.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"

enum class BGTag { None = 0, BattleMap = 1, Lobby = 2, StageMap = 3, StartScene = 4, SummonHero = 5, Summon10Hero = 6 };

class BackGroundGManager : public Singleton<BackGroundGManager> {
public:
    // A configured backdrop. Instances come from the UI3D pool with a clean transform,
    // so the template's own placement in front of the camera is kept here with it.
    struct Background {
        BGTag tag = BGTag::None;
        std::shared_ptr<engine::PoolTemplate> templ;
        engine::Vector3 localPosition{0, 0, 0};
        engine::Quaternion localRotation{1, 0, 0, 0};
        engine::Vector3 localScale{1, 1, 1};
    };

    engine::Ref<engine::Camera> mainCamera;
    std::vector<Background> backgrounds;

    BGTag CurrentBGTag() const { return currentBGTag; }
    engine::Transform* CurrentBackground() const { return currentBackground.get(); }
    bool hasEntry(BGTag tag) const { return backgroundDict.count(tag) != 0; }

    void changeBackground(BGTag tag);
    void SetCamera(engine::Camera* camera) { mainCamera = camera; }
    void FindCamera() { mainCamera = engine::Camera::main(); }
    engine::Transform* SpawnBG(const Background& background);
    void setObserverForScrollingBg(engine::GameObject* scrollView);
    void onScrollViewUpdate(engine::GameObject* scrollView);
    void scrollBG(float delta_x, float delta_y);

    float last_x() const { return _last_x; }

    void awake() override;
    void onDestroy() override;

private:
    void onSceneLoaded();

    std::map<BGTag, const Background*> backgroundDict;
    BGTag currentBGTag = BGTag::None;
    engine::Ref<engine::Transform> currentBackground;
    float _last_x = 0;
    float _last_y = 0;
    bool sceneHooked_ = false;
    engine::EventToken sceneToken_{};
};
