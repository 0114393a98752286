/*
 * Moves, turns and shoots things on the battle field for the cutscene graph. Each node reads the
 * attacker or the target dictionary in onPresent, computes its goal and finishes through
 * PCSBase::onFinished: a flip at once, a move when its tween is done, a shot after its flight
 * time. Much of the work is conversion between spaces, since rest positions and bone offsets are
 * local to 2D parents while a move tweens the unit's own transform in the 3D world. Missing units,
 * targets or templates are skipped, and the node still finishes so that its branch goes on.
 */
#include "battle/cutscene/PCSMoveNodes.h"

#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/Hero.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UIRoot.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "ui/WidgetHelper.h"

namespace {

// Returns the first entry that has a view, in the dictionary's own iteration order, or null when
// there is no player, no dictionary or no view.
BattleUnit* firstTarget(const PCSController* player) {
    PCSController::TargetLookup* targets = player ? player->_targetDict() : nullptr;
    if (!targets) return nullptr;
    for (const auto& [model, view] : *targets)
        if (view) return view.get();
    return nullptr;
}

// A point in the space of the unit's 2D parent, in UI world space.
engine::Vector3 uiWorldOf(const BattleUnit* unit, const engine::Vector3& local) {
    // The unit itself must not be null. Without a 2D parent the point is returned unconverted.
    engine::Transform* p = unit->_2dTrans ? unit->_2dTrans->parent() : nullptr;
    return p ? p->transformPoint(local) : local;
}

engine::Vector3 to3D(const engine::Vector3& uiWorld) {
    UIController* ui = UIController::GetInstance();
    return ui ? ui->transformPointFromUIWorldTo3DWorld(uiWorld) : uiWorld;
}

}  // namespace

// ---- move -----------------------------------------------------------------------------

void PCSMove::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Move";
}

bool PCSMove::readSettings(const Value& node, std::string& error) {
    return staging::readEnum(node, "destination", destination, 0, 2, error) &&
           staging::readInt(node, "destinationIdx", destinationIdx, error);
}

FXLManager* PCSMove::playGroundDirtGFX(BattleUnit* unit) {
    if (!unit) return nullptr;
    // Callers need not wait for the dust: onPresent ignores the returned effect, and a missing one
    // is logged without stopping the move.
    const std::string id = dynamic_cast<Hero*>(unit) ? "GFX0166" : "GFX0167";
    gui::UIRoot* root = gui::UIRoot::first();
    FXLManager* fx = FXLManager::playGFX(id, root ? root->gameObject() : nullptr, engine::Layers::nameToLayer("Hero"));
    if (!fx) {
        DebugHelper::LogError("PCSMove: no ground dust effect " + id);
        return nullptr;
    }
    // Falls back to the unit's own transform when it has no 2D one, so the dust still appears
    // where the unit stands.
    engine::Transform* from = unit->_2dTrans ? unit->_2dTrans.get() : unit->transform();
    fx->transform()->setPosition(from->position());
    return fx;
}

void PCSMove::moveTo(BattleUnit* unit, const engine::Vector3& worldGoal) {
    // The node's end is tied to this tween, so onPresent must return after calling moveTo and not
    // finish the node itself.
    finishWhenDone(tween::move(unit->transform(), worldGoal, PresentationPace::seconds(kDuration)));
}

// Checks for a unit, stops whatever is already moving it, then picks the goal. Only the moves to a
// target or the centre raise dust; the way home does not.
void PCSMove::onPresent() {
    logPresent();
    BattleUnit* unit = attacker();
    if (!unit) {
        DebugHelper::LogError("PCSMove: no unit to move; the node finishes at once");
        onFinished();
        return;
    }
    // A hit-return or an earlier move would fight this one.
    tween::Tweens::kill(tween::TweenId(unit->damagedMoveId()));
    tween::Tweens::kill(tween::TweenId(unit->transform()));
    switch (destination) {
        case Destination::Self:
            // Home is the rest position kept in the space of the 2D parent, so it goes through UI
            // world space into the 3D world, where the tween runs.
            moveTo(unit, to3D(uiWorldOf(unit, unit->_2dTransOriginLocalPos)));
            return;
        case Destination::Target: {
            // With several targets the unit runs to the first one only; with none the node
            // finishes without moving.
            BattleUnit* target = firstTarget(pcsController.get());
            if (!target) {
                onFinished();
                return;
            }
            engine::Transform* space = unit->_2dTrans ? unit->_2dTrans->parent() : nullptr;
            const engine::Vector3 offset =
                SkeletonHelper::getSkeletonBonesOffset(unit->_skeletonObj.get(), space, "Target", "Ground");
            // Taking off the attacker's own "Target" bone offset makes it stop short of the
            // target, so that this bone and not its origin meets the spot. With the target resting
            // at (300, 0) and an offset of (120, 40) the goal is (180, -40). The target's rest
            // position is used, so a target shaken by a hit does not shift the goal.
            const engine::Vector3 goal = target->_2dTransOriginLocalPos - engine::Vector3(offset.x, offset.y, 0);
            playGroundDirtGFX(unit);
            moveTo(unit, to3D(uiWorldOf(unit, goal)));
            return;
        }
        case Destination::Center: {
            ZoneController* zone = ZoneController::GetInstance();
            // This goal is already a world position and skips the conversion the other two cases
            // need. Without a zone controller the unit goes to the world origin.
            const engine::Vector3 goal = zone ? zone->getZoneCentreWorldPosInGameCamera() : engine::Vector3(0, 0, 0);
            playGroundDirtGFX(unit);
            moveTo(unit, goal);
            return;
        }
    }
    // Reached only when destination holds none of the three values; finishing keeps the branch
    // from hanging.
    onFinished();
}

void PCSMove::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

// ---- flip -----------------------------------------------------------------------------

void PCSFlip::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Flip";
}

bool PCSFlip::readSettings(const Value& node, std::string& error) {
    return staging::readEnum(node, "spawnOn", spawnOn, 0, 1, error) &&
           staging::readEnum(node, "state", state, 0, 1, error);
}

// Sets a facing rather than toggling it: the absolute value drops the present sign and
// _originalFlip supplies the unit's own. With _originalFlip at -1 and a scale of 0.8, Normal gives
// -0.8 and Flipped 0.8, however often it is called.
void PCSFlip::flip(BattleUnit* unit, State s) {
    if (!unit || !unit->_skeletonObj) return;
    engine::Transform* t = unit->_skeletonObj->transform();
    engine::Vector3 scale = t->localScale();
    const float x = static_cast<float>(unit->_originalFlip) * std::fabs(scale.x);
    scale.x = s == State::Normal ? x : -x;
    t->setLocalScale(scale);
}

void PCSFlip::onPresent() {
    logPresent();
    if (spawnOn == SpawnOn::Self) {
        // A missing attacker or view needs no check here, because flip returns on null.
        flip(attacker(), state);
    } else if (PCSController::TargetLookup* targets = pcsController ? pcsController->_targetDict() : nullptr) {
        for (const auto& [model, view] : *targets) flip(view.get(), state);
    }
    onFinished();
}

void PCSFlip::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

// ---- shoot ----------------------------------------------------------------------------

void PCSShoot::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Shoot";
}

bool PCSShoot::readSettings(const Value& node, std::string& error) {
    // Destination and its range 0 to 1 belong to this class's own enum, which hides the
    // three-valued one of PCSBase.
    return staging::readString(node, "FXTemplate", FXTemplateId, error) &&
           staging::readFloat(node, "duration", duration, error) &&
           staging::readEnum(node, "flyingType", flyingType, 0, 2, error) &&
           staging::readString(node, "spawnBoneName", spawnBoneName, error) &&
           staging::readEnum(node, "destination", destination, 0, 1, error) &&
           staging::readEnum(node, "fixPosition", fixPosition, 0, 10, error) &&
           staging::readString(node, "hitBoneName", hitBoneName, error) &&
           staging::readInt(node, "spawnBoneIdx", spawnBoneIdx, error) &&
           staging::readInt(node, "hitBoneIdx", hitBoneIdx, error);
}

engine::Vector3 PCSShoot::findPN(const engine::Vector3& p1, const engine::Vector3& p2, float n) {
    const engine::Vector3 mid = (p1 + p2) * 0.5f;
    const float dx = p2.x - p1.x, dy = p2.y - p1.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no normal; returning the midpoint avoids dividing by zero. Otherwise,
    // for (0, 0) and (10, 0) with n = 2, the midpoint (5, 0) moves along (0, 1) to (5, 2).
    if (len <= 0) return mid;
    return mid + engine::Vector3(-dy / len, dx / len, 0) * n;
}

// Spawns one projectile per carrier under the attacker, flies each in a straight line to its end
// point and lets a single timer finish the node.
void PCSShoot::onPresent() {
    logPresent();
    _fxInstanceList.clear();
    PCSController::TargetLookup* targets = pcsController ? pcsController->_targetDict() : nullptr;
    BattleUnit* unit = attacker();
    // The target dictionary is required even for a shot at a fixed position. The list has been
    // cleared by now, so this early finish has nothing to despawn.
    if (!targets || !unit || !unit->_2dTrans) {
        onFinished();
        return;
    }
    UIController* ui = UIController::GetInstance();
    std::vector<engine::Transform*> carriers;
    if (destination == Destination::FixPosition) {
        if (ui && ui->fixPosFxPanel) carriers.push_back(ui->fixPosFxPanel.get());
    } else {
        for (const auto& [model, view] : *targets)
            if (view && view->_2dTrans) carriers.push_back(view->_2dTrans.get());
    }
    const auto tpl = staging::effectTemplate(FXTemplate, FXTemplateId);
    if (!tpl && !carriers.empty())
        DebugHelper::LogError("PCSShoot: no projectile template " + FXTemplateId + "; nothing is shot");
    engine::Transform* from = unit->_2dTrans.get();
    const float modelZ = unit->_skeletonObj ? unit->_skeletonObj->transform()->localPosition().z : 0;
    // Without a template the loop runs over an empty list, yet finishAfter below still waits for
    // the flight time, so the later nodes keep their timing.
    for (engine::Transform* d : tpl ? carriers : std::vector<engine::Transform*>{}) {
        engine::Transform* inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, tpl);
        if (!inst) continue;
        WidgetHelper::AddChild(from->gameObject(), inst->gameObject());
        FXLManager::reassignParticleSystemShader(inst);
        const engine::Vector3 start =
            SkeletonHelper::getSkeletonBonesOffset(unit->_skeletonObj.get(), from, spawnBoneName, "Ground");
        // The projectile starts at the bone's x and y but takes the depth of the attacker's model.
        inst->setLocalPosition(engine::Vector3(start.x, start.y, modelZ));
        if (auto* fx = inst->gameObject()->getComponent<FXLManager>()) {
            _fxInstanceList.emplace_back(fx);
            fx->playFX(FXLManager::PlayType::Default, nullptr);
        } else {
            DebugHelper::LogError("PCSShoot: the projectile template has no FXLManager on its root");
        }
        // The projectile is a child of the attacker's 2D transform and is moved by localMove, so
        // both branches must bring the end point into that transform's local space.
        engine::Vector3 end(0, 0, 0);
        if (destination == Destination::Target) {
            auto* targetModel = d->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(false);
            const engine::Vector3 hit = SkeletonHelper::getSkeletonBonesOffset(targetModel, d, hitBoneName, "Ground");
            const float z = targetModel ? targetModel->transform()->localPosition().z : 0;
            // The hit bone's offset is added to the target's local position, giving a point in the
            // space of the target's parent. That parent turns it into a world point, which is then
            // expressed relative to the attacker.
            engine::Vector3 local = d->localPosition() + engine::Vector3(hit.x, hit.y, z);
            engine::Vector3 world = d->parent() ? d->parent()->transformPoint(local) : local;
            end = from->inverseTransformPoint(world);
        } else {
            engine::Vector3 world3d = PCSController::getWorldPosForFixPos(fixPosition);
            engine::Vector3 uiWorld = ui ? ui->transformPointFrom3DWorldToUIWorld(world3d, true) : world3d;
            end = from->inverseTransformPoint(uiWorld);
        }
        WidgetHelper::setLayerRecursively(inst, engine::Layers::nameToLayer("FX_Beyond"));
        // Must follow setLocalPosition, since the direction is taken from where the projectile now
        // stands. atan2 gives radians and the factor turns them into degrees: a direction of (1,
        // 1) becomes 45 degrees about the z axis.
        const engine::Vector3 dir = d->position() - inst->position();
        inst->setRotation(engine::math::angleAxis(std::atan2(dir.y, dir.x) * 57.29578f, engine::Vector3(0, 0, 1)));
        PresentationPace::play(
            tween::localMove(inst, end, PresentationPace::seconds(duration))->setEase(tween::Ease::Linear));
    }
    finishAfter(duration);
}

void PCSShoot::onFinished() {
    logFinished();
    // The projectiles are despawned before control passes on, and the list is emptied so that
    // pooled effects are not touched again through this node.
    for (auto& fx : _fxInstanceList)
        if (fx) fx->despanwnFXImmediately();
    _fxInstanceList.clear();
    PCSBase::onFinished();
}
