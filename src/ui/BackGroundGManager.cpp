/*
 * Builds a tag lookup once in awake, from which changeBackground swaps the shown backdrop: the old
 * one returns to the UI3D pool before SpawnBG takes out the next, which is then hung under the
 * camera. A scene-load subscription held from awake to onDestroy resets that state. Two separate
 * paths move the shown backdrop, the per-frame scroll view tracking and the short tween of
 * scrollBG.
 */
#include "ui/BackGroundGManager.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

void BackGroundGManager::awake() {
    if (GetInstance() != this) {
        engine::destroy(gameObject());
        return;
    }
    engine::dontDestroyOnLoad(gameObject());
    backgroundDict.clear();
    if (!backgrounds.empty()) {
        // The null entry lets changeBackground(None) pass the lookup and clear the backdrop; it
        // also makes a configured None count as a duplicate.
        backgroundDict[BGTag::None] = nullptr;
        for (const auto& b : backgrounds) {
            if (backgroundDict.count(b.tag)) {
                DebugHelper::LogError("Background tag listed twice (or None listed): " +
                                      std::to_string(static_cast<int>(b.tag)));
                continue;
            }
            // Points into the backgrounds vector, so that vector must not be resized or reassigned
            // after awake.
            backgroundDict[b.tag] = &b;
        }
    }
    mainCamera = engine::Camera::main();
    sceneToken_ = engine::SceneManager::sceneLoaded() += [this](const engine::Scene&, engine::LoadSceneMode) {
        onSceneLoaded();
    };
    sceneHooked_ = true;
}

void BackGroundGManager::onDestroy() {
    // A duplicate that awake turned away never subscribed, so it has no token to give back.
    if (sceneHooked_) engine::SceneManager::sceneLoaded().unsubscribe(sceneToken_);
    sceneHooked_ = false;
    Singleton<BackGroundGManager>::onDestroy();
}

void BackGroundGManager::onSceneLoaded() {
    currentBGTag = BGTag::None;
    currentBackground.reset();
    if (!mainCamera) mainCamera = engine::Camera::main();
}

void BackGroundGManager::changeBackground(BGTag tag) {
    if (!mainCamera) {
        DebugHelper::LogError("Main Camera not found");
        return;
    }
    if (tag == currentBGTag) {
        DebugHelper::Log("Same BG Tag is used. No change on BG");
        return;
    }
    // Looked up before anything is despawned, so an unknown tag leaves the shown backdrop and the
    // current tag as they were.
    auto it = backgroundDict.find(tag);
    if (it == backgroundDict.end()) return;
    if (engine::Transform* shown = currentBackground.get()) {
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, shown);
        currentBackground.reset();
    }
    currentBGTag = tag;
    if (it->second && it->second->templ) {
        engine::Transform* bg = SpawnBG(*it->second);
        if (!bg) return;
        // With false the local placement set by SpawnBG is kept and now counts from the camera.
        bg->setParent(mainCamera->transform(), false);
        currentBackground = bg;
    }
}

engine::Transform* BackGroundGManager::SpawnBG(const Background& background) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, background.templ);
    if (!t) return nullptr;
    t->setLocalPosition(background.localPosition);
    t->setLocalRotation(background.localRotation);
    t->setLocalScale(background.localScale);
    return t;
}

void BackGroundGManager::setObserverForScrollingBg(engine::GameObject* scrollView) {
    if (!scrollView) return;
    engine::Ref<engine::GameObject> sv(scrollView);
    engine::Ref<BackGroundGManager> self(this);
    // Lives as long as the scroll view's object: its trigger completes on destruction.
    rx::updateAsObservable(scrollView).subscribe([sv, self](const rx::Unit&) {
        if (self) self->onScrollViewUpdate(sv.get());
    });
    // Zero means no previous position, so the next update records the scroll view's place instead
    // of jumping by its full offset.
    _last_x = 0;
}

void BackGroundGManager::onScrollViewUpdate(engine::GameObject* scrollView) {
    if (!scrollView || !scrollView->transform()) return;
    engine::Vector3 p = scrollView->transform()->localPosition();
    if (_last_x == 0) {
        _last_x = p.x;
        _last_y = p.y;
    }
    if (engine::Transform* bg = currentBackground.get())
        bg->setLocalPosition(bg->localPosition() + engine::Vector3((p.x - _last_x) * 0.0005f, 0, 0));
    _last_x = p.x;
    _last_y = p.y;
}

void BackGroundGManager::scrollBG(float delta_x, float delta_y) {
    engine::Transform* bg = currentBackground.get();
    if (!bg) return;
    // The backdrop is the tween's id, so a new call ends the running move before adding its own
    // relative offset.
    tween::Tweens::kill(tween::TweenId(bg));
    tween::localMove(bg, engine::Vector3(delta_x, delta_y, 0), 0.1f)
        ->setRelative()
        ->setEase(tween::Ease::Linear)
        ->setId(tween::TweenId(bg));
}
