/*
 * Turns a face-down reward cell over to its picture, for cells that supply their own card, picture
 * and turning part, such as the chip and hero cells. doOpenTransition starts the real routine and
 * waits on isOpening, which that routine clears at its end. skipOpenTransition clears the same
 * flag, so the waiting caller goes on in both cases.
 */
#include "map/UI_RewardOpeningCell.h"

#include "battle/cutscene/FXLManager.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

void UI_RewardOpeningCell::showFace(bool showPicture) {
    if (auto* c = card()) c->gameObject()->setActive(!showPicture);
    if (auto* p = picture()) p->gameObject()->setActive(showPicture);
}

// picture() is not const, hence the cast. activeSelf reads the picture object's own switch, so a
// hidden parent doesn't change the answer.
bool UI_RewardOpeningCell::showsPicture() const {
    auto* self = const_cast<UI_RewardOpeningCell*>(this);
    auto* p = self->picture();
    return p && p->gameObject()->activeSelf();
}

void UI_RewardOpeningCell::setPicture(const std::string& assetKey) {
    auto* p = picture();
    if (!p) return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto tex = bundles ? bundles->Load<engine::TextureAsset>("#" + assetKey + "-icon", true) : nullptr;
    p->setMainTexture(tex);
    if (tex) p->makePixelPerfect();
    // The enlargement comes on top of the pixel-perfect size and is set even when no texture was
    // found.
    p->transform()->setLocalScale({1.2f, 1.2f, 1.2f});
}

engine::Routine UI_RewardOpeningCell::doOpenTransition(engine::Ref<UI_RewardOpeningCell> self) {
    if (!self) co_return;
    // The handle is kept so that skipOpenTransition can stop the routine midway.
    self->_openRoutine = self->startRoutine("doOpenTransition_real", doOpenTransition_real(self));
    while (self && self->isOpening) co_await engine::NextFrame{};
}

// With D for kOpenDuration, the squash takes 0.5D, the overshoot 0.3D and the settling 0.2D. The
// picture appears 0.4 s later and another 0.2D passes before the flag clears, so the whole takes
// 1.2D + 0.4 s.
engine::Routine UI_RewardOpeningCell::doOpenTransition_real(engine::Ref<UI_RewardOpeningCell> self) {
    if (!self) co_return;
    self->isOpening = true;
    self->showFace(false);
    engine::Transform* part = self->turningPart();
    if (!part) {
        // With nothing to turn, the flag has to be cleared here or doOpenTransition would wait on.
        self->isOpening = false;
        co_return;
    }
    auto down = tween::scaleY(part, 0.5f, 0.5f * kOpenDuration);
    auto waitDown = engine::waitFor(down);
    co_await waitDown;
    if (!self) co_return;
    auto up = tween::scaleY(self->turningPart(), 1.2f, 0.3f * kOpenDuration);
    auto waitUp = engine::waitFor(up);
    co_await waitUp;
    if (!self) co_return;
    auto settle = tween::scaleY(self->turningPart(), 1.0f, 0.2f * kOpenDuration);
    auto waitSettle = engine::waitFor(settle);
    co_await waitSettle;
    if (!self) co_return;
    SoundGManager::Play("#sfx_049");
    if (self->effectTemplate) {
        if (engine::Transform* fx =
                PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, self->effectTemplate, self->turningPart())) {
            WidgetHelper::setLayerRecursively(fx, engine::Layers::nameToLayer("FX_Beyond"));
            // Kept so that skipOpenTransition can stop the effect before it has played out.
            self->_gfxManager = engine::Ref<FXLManager>(fx->gameObject()->getComponent<FXLManager>());
            if (auto* m = self->_gfxManager.get()) m->playFX();
        }
    }
    co_await engine::WaitForSeconds(0.4f);
    if (!self) co_return;
    self->showFace(true);
    co_await engine::WaitForSeconds(0.2f * kOpenDuration);
    if (!self) co_return;
    self->isOpening = false;
}

void UI_RewardOpeningCell::skipOpenTransition() {
    isOpening = false;
    // Takes no target, so it reaches running tweens beyond this cell's.
    tween::Tweens::completeAll();
    if (_openRoutine) stopRoutine(_openRoutine);
    _openRoutine = engine::RoutineHandle();
    if (auto* fx = _gfxManager.get()) fx->stopAndDespawnFX();
    _gfxManager.reset();
    // The routine may have been stopped in mid-squash, so the scale is set back by hand.
    if (engine::Transform* part = turningPart()) part->setLocalScale({1, 1, 1});
    showFace(true);
}

void UI_RewardOpeningCell::onDespawned() { DebugHelper::Log("OnDespawned:" + gameObject()->name()); }
