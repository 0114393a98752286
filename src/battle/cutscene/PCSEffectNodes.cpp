/*
 * Runs the effect and animation steps of a battle cutscene graph. A node does its work in
 * onPresent and hands control on through onFinished, which ends in PCSBase::onFinished; the stop
 * and listener nodes do so at once, while the play and animation nodes normally wait for a
 * callback. Those callbacks hold a shared pointer to their node, which keeps it alive while it
 * waits. PCSPlayFX records its effects and anchors in lists that PCSStopFX later walks and resets,
 * so the play node has to be presented first. PCSSkeletonAnimation turns named events of its track
 * entry into starts of PCSAnimationEvent nodes.
 */
#include "battle/cutscene/PCSEffectNodes.h"

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/UIController.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UIFollowTarget.h"
#include "ui/WidgetHelper.h"

// ---- play effect ----------------------------------------------------------------------

void PCSPlayFX::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Play FX";
}

bool PCSPlayFX::readSettings(const Value& node, std::string& error) {
    // The chain stops at the first setting that fails, so the fields after it keep their former
    // values. "FXTemplate" is stored only as an id here; onPresent asks for the template itself.
    // The two numbers given to readEnum span the enum, for example 0 and 1 for Once and Loop.
    return staging::readString(node, "FXTemplate", FXTemplateId, error) &&
           staging::readEnum(node, "spawnOn", spawnOn, 0, 2, error) &&
           staging::readEnum(node, "fixPosition", fixPosition, 0, 10, error) &&
           staging::readString(node, "spawnBoneName", spawnBoneName, error) &&
           staging::readEnum(node, "playType", playType, 0, 1, error) &&
           staging::readBool(node, "spawnBehind", spawnBehind, error) &&
           staging::readInt(node, "spawnBoneIdx", spawnBoneIdx, error);
}

// Works in two stages: gather the transforms that will carry an effect, then spawn one pooled
// effect under each. A once-played node finishes by counting ended effects in pendingEnds_; a
// looping one that started something stays unfinished here.
void PCSPlayFX::onPresent() {
    logPresent();
    BattleUnit* unit = attacker();
    UIController* ui = UIController::GetInstance();
    std::vector<engine::Transform*> carriers;
    switch (spawnOn) {
        case SpawnOn::Self:
            if (unit && unit->_2dTrans) carriers.push_back(unit->_2dTrans.get());
            break;
        case SpawnOn::FixPosition:
            if (ui && ui->fixPosFxPanel) carriers.push_back(ui->fixPosFxPanel.get());
            break;
        // Without a target dictionary the node finishes straight away, before the template is
        // looked up. A dictionary that is present but yields no usable view leaves carriers empty
        // and takes the common exit below.
        case SpawnOn::Target: {
            PCSController::TargetLookup* targets = pcsController ? pcsController->_targetDict() : nullptr;
            if (!targets) {
                onFinished();
                return;
            }
            for (const auto& [model, view] : *targets)
                if (view && view->_2dTrans) carriers.push_back(view->_2dTrans.get());
            break;
        }
    }
    const auto tpl = staging::effectTemplate(FXTemplate, FXTemplateId);
    if (!tpl) DebugHelper::LogError("PCSPlayFX: no effect template " + FXTemplateId + "; nothing is played");
    if (!tpl || carriers.empty()) {
        // Nothing to wait for: the branch goes on.
        onFinished();
        return;
    }
    // The end callbacks may run long after this method returns, so each captures this pointer as
    // well as self; without it self could dangle.
    std::shared_ptr<PCSStagingNode> keep = keepAlive();
    PCSPlayFX* self = this;
    // One more than the effects, until every effect has been started: an effect that ends
    // at once (the instant pace) does not finish the node before the others start.
    pendingEnds_ = 1;
    int started = 0;
    for (engine::Transform* c : carriers) {
        engine::Transform* inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, tpl);
        // A carrier whose spawn fails is skipped before the count is raised, so it cannot leave
        // the node waiting for an end that never comes.
        if (!inst) continue;
        WidgetHelper::AddChild(c->gameObject(), inst->gameObject());
        FXLManager::reassignParticleSystemShader(inst);
        auto* fx = inst->gameObject()->getComponent<FXLManager>();
        if (!fx) {
            DebugHelper::LogError("PCSPlayFX: the effect template has no FXLManager on its root");
            // Goes back to the pool here because it was never entered in fxInstances, so no stop
            // node could reach it later.
            PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, inst);
            continue;
        }
        engine::Ref<engine::Transform> anchor;
        auto* follow = inst->gameObject()->getComponent<gui::UIFollowTarget>();
        if (spawnOn == SpawnOn::FixPosition) {
            // A fixed place is a 3D world position while the effect hangs under a UI panel. An
            // anchor object is therefore put at the place, and the follow component tracks it
            // using the game and UI cameras. Each effect gets an anchor of its own, destroyed in
            // onFXEnd or by a stop node.
            const engine::Vector3 p = PCSController::getWorldPosForFixPos(fixPosition);
            engine::GameObject* a = engine::GameObject::create(
                "Anchor_" + inst->gameObject()->name(), ui && ui->anchorParent ? ui->anchorParent.get() : nullptr);
            a->transform()->setPosition(p);
            anchor = engine::Ref<engine::Transform>(a->transform());
            if (!follow) follow = inst->gameObject()->addComponent<gui::UIFollowTarget>();
            follow->gameCamera = engine::Ref<engine::Camera>(engine::Camera::main());
            follow->uiCamera = ui ? ui->heroCamera : engine::Ref<engine::Camera>();
            follow->target = anchor;
            follow->setEnabled(true);
            // The fixed-position case uses this layer whatever spawnBehind says; the setting
            // counts only in the other branch.
            WidgetHelper::setLayerRecursively(inst, engine::Layers::nameToLayer("FX_Beyond"));
        } else {
            // A pooled effect may still carry the follow of an earlier fixed-position play.
            if (follow) follow->setEnabled(false);
            auto* model = c->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(false);
            // Only x and y of the bone's offset within the carrier are used. The depth is set to
            // 0, and drawing in front or behind is chosen by layer instead.
            const engine::Vector3 offset = SkeletonHelper::getSkeletonBonesOffset(model, c, spawnBoneName, "Ground");
            WidgetHelper::setLayerRecursively(inst, engine::Layers::nameToLayer(spawnBehind ? "FX_Behind" : "FX_Beyond"));
            inst->setLocalPosition(engine::Vector3(offset.x, offset.y, 0));
        }
        // All four records are made before playFX, because an effect may end inside that call and
        // onFXEnd then searches fxInstances for it. The anchor is pushed even when null, so that
        // an effect and its anchor are added together and share an index.
        fxInstance = engine::Ref<FXLManager>(fx);
        fxAnchor = anchor;
        fxInstances.emplace_back(fx);
        fxAnchors.push_back(anchor);
        ++started;
        if (playType == PlayType::Loop) {
            fx->playFX(FXLManager::PlayType::Loop, nullptr);
        } else {
            // Raised before playFX for the same reason: an instant end must find its own count
            // already there.
            ++pendingEnds_;
            fx->playFX(FXLManager::PlayType::Once, [keep, self](FXLManager* ended) { self->onFXEnd(ended); });
        }
    }
    if (playType == PlayType::Loop) {
        // A looping play never finishes by itself; with nothing started it must not hold
        // its branch either.
        if (started == 0) onFinished();
        return;
    }
    // Takes away the extra count. With three effects the counter goes from 1 to 4 and drops to 3
    // here, and the third end brings it to 0. If every effect ended inside playFX, or none was
    // started, it is 1 here and the node finishes now.
    if (--pendingEnds_ == 0) onFinished();
}

// Finds the ended effect by pointer and destroys the anchor at the same index, if it has one. The
// count drops even when the effect is no longer listed, as after a stop node has emptied
// fxInstances, so a late end can still finish the node.
void PCSPlayFX::onFXEnd(FXLManager* fx) {
    for (size_t i = 0; i < fxInstances.size(); ++i) {
        if (fxInstances[i].get() != fx) continue;
        if (fxAnchors[i]) engine::destroy(fxAnchors[i]->gameObject());
        fxAnchors[i] = nullptr;
    }
    // Several targets: the node finishes once, when its last effect has ended.
    if (pendingEnds_ > 0 && --pendingEnds_ == 0) onFinished();
}

void PCSPlayFX::onFinished() {
    // Lets PCSBase::onFinished run once only, since the node can be finished from several places:
    // the early exits, the end of onPresent and the last end callback.
    if (finished_) return;
    finished_ = true;
    logFinished();
    PCSBase::onFinished();
}

// ---- stop effect ----------------------------------------------------------------------

void PCSStopFX::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Stop FX";
}

bool PCSStopFX::readSettings(const Value& node, std::string& error) {
    return staging::readInt(node, "fxToStopPCSId", fxToStopPCSId, error) &&
           staging::readInt(node, "playFXIDIdx", playFXIDIdx, error);
}

// Ends what the linked play node has recorded and then finishes in every case. A missing link or a
// play node with no current effect is logged but does not hold up the branch.
void PCSStopFX::onPresent() {
    logPresent();
    if (!fxToStop) {
        DebugHelper::LogError("Error: fxToStop: " + std::string() + " is null");
    } else if (!fxToStop->fxInstance) {
        DebugHelper::LogError("Error: FxInstance is null.");
    } else {
        // Every effect of the play node (one per carrier), not only the last.
        for (auto& fx : fxToStop->fxInstances)
            if (fx) fx->stopAndDespawnFX();
        // A looping play passes no end callback, so onFXEnd does not run for it and its anchors
        // have to be destroyed here.
        for (auto& anchor : fxToStop->fxAnchors)
            if (anchor) engine::destroy(anchor->gameObject());
        fxToStop->fxAnchors.assign(fxToStop->fxAnchors.size(), nullptr);
        fxToStop->fxAnchor = nullptr;
        // The stopped effects go back to the pool and may serve other nodes: a later stop
        // through the same link must not reach them.
        fxToStop->fxInstances.clear();
        fxToStop->fxInstance = nullptr;
    }
    onFinished();
}

void PCSStopFX::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

// ---- skeleton animation ---------------------------------------------------------------

void PCSSkeletonAnimation::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Play Skeleton Animation";
}

bool PCSSkeletonAnimation::readSettings(const Value& node, std::string& error) {
    // eventIdx and eventName are loaded but do not steer playback: the event handler compares
    // against the eventName of each listener node.
    return staging::readString(node, "animationName", animationName, error) &&
           staging::readBool(node, "looping", looping, error) &&
           staging::readInt(node, "animationIdx", animationIdx, error) &&
           staging::readInt(node, "eventIdx", eventIdx, error) &&
           staging::readString(node, "eventName", eventName, error);
}

// Resolves listener ids into plain pointers that this node does not own, so the listeners must
// live as long as they can be called. A missing key means no listeners and succeeds; an entry that
// is not an integer, or an id that leads to no PCSAnimationEvent, fails the load.
bool PCSSkeletonAnimation::readLinks(const Value& node, const LinkLookup& byId, std::string& error) {
    eventListenerList.clear();
    if (!node.contains("eventListenerList")) return true;
    const Value& list = node["eventListenerList"];
    if (!list.is_array()) {
        error = "\"eventListenerList\" is not a list";
        return false;
    }
    for (const auto& v : list) {
        PCSAnimationEvent* listener = nullptr;
        if (v.is_number_integer()) listener = dynamic_cast<PCSAnimationEvent*>(byId(static_cast<int32_t>(v.get<int64_t>())));
        if (!listener) {
            error = "\"eventListenerList\" names a node that is no PCSAnimationEvent of the tree";
            return false;
        }
        eventListenerList.push_back(listener);
    }
    return true;
}

void PCSSkeletonAnimation::onPresent() {
    logPresent();
    BattleUnit* unit = attacker();
    skeleton::SkeletonAnimation* model = unit ? unit->_skeletonObj.get() : nullptr;
    std::shared_ptr<PCSStagingNode> keep = keepAlive();
    PCSSkeletonAnimation* self = this;
    // The lambda goes through afterAnimationCompleted, so an animation that cannot be played still
    // leads to the idle pose and a finished node.
    skeleton::TrackEntryPtr entry = SkeletonHelper::runSkeletonAnimation(model, animationName, looping, nullptr,
                                                                         [keep, self] { self->afterAnimationCompleted(); });
    if (!entry) return;  // not found: already finished
    // Stored before the subscriptions because the handlers reach the entry through entry_ to
    // unsubscribe. It is a weak pointer since the entry's handlers own this node through keep; a
    // strong one would form a cycle.
    entry_ = entry;
    eventToken_ = entry->event += [keep, self](skeleton::AnimationState& s, int track, const skeleton::Event& e) {
        self->onAnimationEventTrigger(s, track, e);
    };
    completeToken_ = entry->complete += [keep, self](skeleton::AnimationState& s, int track, int loops) {
        self->onAnimationCompleteTrigger(s, track, loops);
    };
    endToken_ = entry->end += [keep, self](skeleton::AnimationState&, int) { self->onAnimationEnded(); };
    // Comes after the three subscriptions, so any event raised while the track settles already has
    // its handlers.
    staging::settleTrack(model);
}

void PCSSkeletonAnimation::onAnimationEventTrigger(skeleton::AnimationState&, int, const skeleton::Event& e) {
    DebugHelper::Log("onAnimationEventTrigger");
    // The first listener with a matching name is started and the search ends. With two listeners
    // both named "hit", only the earlier one in the list runs; an event nobody listens for is
    // ignored.
    for (PCSAnimationEvent* listener : eventListenerList) {
        if (!listener || listener->eventName != e.name) continue;
        if (pcsController) pcsController->playAnimationEventNode(listener);
        return;
    }
}

// The first completion ends the node, looping or not, as the loop count is ignored. The handlers
// are removed before afterAnimationCompleted starts the idle animation: replacing the entry could
// otherwise raise its end event while finished_ is still false, and onAnimationEnded would report
// an early end.
void PCSSkeletonAnimation::onAnimationCompleteTrigger(skeleton::AnimationState&, int trackIndex, int) {
    DebugHelper::Log("onAnimationCompleteTrigger");
    if (trackIndex >= 0) {
        DebugHelper::Log("remove listener");
        if (auto e = entry_.lock()) {
            e->event.unsubscribe(eventToken_);
            e->complete.unsubscribe(completeToken_);
            e->end.unsubscribe(endToken_);
        }
        entry_.reset();
    }
    afterAnimationCompleted();
}

void PCSSkeletonAnimation::onAnimationEnded() {
    if (auto e = entry_.lock()) {
        e->event.unsubscribe(eventToken_);
        e->complete.unsubscribe(completeToken_);
        e->end.unsubscribe(endToken_);
    }
    // Finishes directly instead of through afterAnimationCompleted, whose idle animation would
    // overwrite the one that has just taken over.
    entry_.reset();
    if (finished_) return;
    DebugHelper::Log("PCSSkeletonAnimation: " + animationName + " ended before completing");
    onFinished();
}

// Returns the attacker to a looping "idle00" and finishes. The model is looked up again because
// time has passed since onPresent; if it is gone or not valid, the idle is skipped and the node
// still finishes.
void PCSSkeletonAnimation::afterAnimationCompleted() {
    if (finished_) return;
    BattleUnit* unit = attacker();
    skeleton::SkeletonAnimation* model = unit ? unit->_skeletonObj.get() : nullptr;
    if (model && model->valid()) SkeletonHelper::runSkeletonAnimation(model, "idle00", true);
    onFinished();
}

void PCSSkeletonAnimation::onFinished() {
    if (finished_) return;
    finished_ = true;
    logFinished();
    PCSBase::onFinished();
}

// ---- animation event listener ---------------------------------------------------------

void PCSAnimationEvent::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Animation Event Listener";
}

bool PCSAnimationEvent::readSettings(const Value& node, std::string& error) {
    return staging::readString(node, "eventName", eventName, error);
}

// Does no work of its own: finishing at once is what lets its children start at the moment of the
// event.
void PCSAnimationEvent::onPresent() {
    logPresent();
    onFinished();
}

void PCSAnimationEvent::onFinished() {
    logFinished();
    PCSBase::onFinished();
}
