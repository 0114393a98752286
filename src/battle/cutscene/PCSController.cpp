/*
 * Runs a unit's cut-scene graph: it hands damage records and effect routines to the graph's nodes,
 * starts the head, and lets the finish of each node start its children. runPCS prepares all state
 * of a play before the first node starts; playRoutine presents a copy of one node;
 * onPCSPlayFinished leads on to the children and, at an end node, to waitRoutine, which reports
 * the end. Branches of an older play can overlap a newer one, so a play number travels with each
 * node and routine. When no graph can be used, runWithoutView runs the same routines and reports
 * the targets without staging.
 */
#include "battle/cutscene/PCSController.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <utility>

#include "battle/InGame_Character.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/PCSEffectNodes.h"
#include "battle/cutscene/PCSEnd.h"
#include "battle/cutscene/PCSShowDamage.h"
#include "battle/cutscene/PCSSkillEffectTrigger.h"
#include "battle/cutscene/PCSSkillMovie.h"
#include "battle/cutscene/PCSStart.h"
#include "battle/cutscene/PCSTreeContainer.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Hero.h"
#include "battle/view/PresentationPace.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"

namespace {

// The nodes a walk up the parent links has passed, for its cycle check. A graph's chains are
// short: the first few are kept in place, and only a longer walk takes a set.
class ParentWalkSeen {
public:
    // Adds a node and returns false if the walk has already passed it. The first 16 distinct nodes
    // sit in the array and the 17th is the first to go to the set; the array is searched before
    // the set, so a node is never stored in both. On a loop a, b, a the third call returns false.
    bool insert(const PCSBase* node) {
        const size_t kept = std::min(_count, _near.size());
        for (size_t i = 0; i < kept; ++i)
            if (_near[i] == node) return false;
        if (_count < _near.size()) {
            _near[_count++] = node;
            return true;
        }
        if (!_far.insert(node).second) return false;
        ++_count;
        return true;
    }

private:
    std::array<const PCSBase*, 16> _near{};
    size_t _count = 0;
    std::set<const PCSBase*> _far;
};

// An empty record gets the largest id, which puts it behind the others when sorted.
int32_t idOf(const std::shared_ptr<MakeDamageData>& r) {
    return r ? r->skill_id : std::numeric_limits<int32_t>::max();
}

void sortBySkillId(PCSController::DamageDataList& records) {
    // The sort is stable, so records with equal ids keep the order in which they were given.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return idOf(a) < idOf(b); });
}

bool sharesAnId(const PCSController::DamageDataList& records) {
    std::set<int32_t> seen;
    for (const auto& r : records)
        if (r && !seen.insert(r->skill_id).second) return true;
    return false;
}

std::string nodeText(const PCSBase* node) { return node->className() + ":" + std::to_string(node->psc_id); }

// Whether a play of the tree can end: an end node and every damage node given damage are
// reached from the head along children links and animation nodes' event listeners.
bool playReachesItsEnd(const PCSTree& tree, const std::vector<int32_t>& waitedFor) {
    std::set<const PCSBase*> reached;
    std::vector<const PCSBase*> next{tree.treeHead};
    while (!next.empty()) {
        const PCSBase* node = next.back();
        next.pop_back();
        if (!node || !reached.insert(node).second) continue;
        for (const PCSBase* child : node->children) next.push_back(child);
        if (auto* animation = pcsNodeAs<const PCSSkeletonAnimation>(node))
            for (const PCSBase* listener : animation->eventListenerList) next.push_back(listener);
    }
    bool end = false;
    for (const PCSBase* node : reached) end = end || pcsNodeAs<const PCSEnd>(node) != nullptr;
    if (!end) return false;
    for (int32_t id : waitedFor) {
        const PCSBase* node = tree.findById(id);
        // An id that the tree does not know counts as unreachable too, since nothing could ever
        // take it off the waiting list.
        if (!node || !reached.count(node)) return false;
    }
    return true;
}

}  // namespace

// Binds the player to a unit and its character. The container is cleared before readTreeContainer,
// which would otherwise keep the old one if the unit still shows the same model. For a character
// that is not a hero, the values handed to skill movies fall back to the Image type and no skill
// name.
void PCSController::init(BattleUnit* battleUnit, InGame_Character* character) {
    _battleUnit = engine::Ref<BattleUnit>(battleUnit);
    _inGameCharacter = character;
    _treeContainer = nullptr;
    readTreeContainer();
    if (auto* hero = dynamic_cast<InGame_Hero*>(character)) {
        _inGameHero_paperDollType = hero->paperDollType;
        _inGameHero_SkillName = hero->activeSkillName.value_or("");
    } else {
        _inGameHero_paperDollType = HeroData::PaperDollType::Image;
        _inGameHero_SkillName.clear();
    }
    _inGameHero_AssetKey = character ? character->asset_key : "";
    _playingNodeIdList.clear();
    ++initCount;
    calls.push_back("init");
}

std::string PCSController::toString() const { return gameObject()->name() + " (PCSController)"; }

// Returns a borrowed pointer to the targets of the current skill id, or null when there are none.
// It is good for use on the spot; code that waits in between should take _heldTargetDict, which
// shares ownership and so outlives a change of play.
PCSController::TargetLookup* PCSController::_targetDict() const {
    if (!_allTargetDict) return nullptr;
    auto it = _allTargetDict->find(_currentSkillId);
    return it == _allTargetDict->end() ? nullptr : it->second.get();
}

std::shared_ptr<const PCSController::TargetLookup> PCSController::_heldTargetDict() const {
    if (!_allTargetDict) return nullptr;
    auto it = _allTargetDict->find(_currentSkillId);
    return it == _allTargetDict->end() ? nullptr : it->second;
}

// Takes the first record that carries the current skill id; null means that no record does.
MakeDamageData* PCSController::_makeDamageData() const {
    for (const auto& r : _makeDamageDataList)
        if (r && r->skill_id == _currentSkillId) return r.get();
    return nullptr;
}

// Sorts the views by the record that hits them. A record gets an entry even when it has no attack
// details, and records with the same id share one entry. Targets without a view are left out: if
// record 7 hits A and B but only A has a view, entry 7 holds just A.
std::shared_ptr<PCSController::AllTargetDict> PCSController::targetsByRecord(const TargetDict& views,
                                                                            const DamageDataList& records) {
    auto out = std::make_shared<AllTargetDict>();
    for (const auto& r : records) {
        if (!r) continue;
        auto& lookup = (*out)[r->skill_id];
        if (!lookup) lookup = std::make_shared<TargetLookup>();
        if (!r->inGameAttackData || !r->inGameAttackData->attackDetailDict) continue;
        for (const auto& [model, detail] : *r->inGameAttackData->attackDetailDict) {
            auto it = views.find(model.get());
            if (it != views.end() && !lookup->contains(model)) (*lookup)[model] = it->second;
        }
    }
    return out;
}

void PCSController::readTreeContainer() {
    engine::GameObject* shown = _battleUnit && _battleUnit->_2dTrans ? _battleUnit->_2dTrans->gameObject() : nullptr;
    // Keeps the present container when the unit shows no model or when the container already sits
    // on the shown one. Otherwise it is looked up again, and becomes null if the new model has
    // none.
    if (!shown || (_treeContainer && _treeContainer->gameObject() == shown)) return;
    _treeContainer = engine::Ref<PCSTreeContainer>(shown->getComponent<PCSTreeContainer>());
}

void PCSController::runPCS(std::shared_ptr<TargetDict> allTargetDict, DamageDataList makeDamageDataList,
                           std::shared_ptr<EffectFuncDict> effectTriggerFuncDict, UnitCallback pcsFinishCallback,
                           UnitCallback onTargetDamagedDone, bool isActiveSkill, std::shared_ptr<PCSTree> specificTree,
                           std::string soundAssetBundleInfo_activeSkill) {
    // Computed as a statement of its own, because the records are moved away in the call below and
    // the order in which arguments are evaluated is not fixed.
    auto targets = allTargetDict ? targetsByRecord(*allTargetDict, makeDamageDataList) : nullptr;
    runPCS(std::move(targets), std::move(makeDamageDataList), std::move(effectTriggerFuncDict),
           std::move(pcsFinishCallback), std::move(onTargetDamagedDone), isActiveSkill, std::move(specificTree),
           std::move(soundAssetBundleInfo_activeSkill));
}

// Starts a play, replacing the current one. A specific tree wins over the graphs of the unit's
// container. The records are then matched to the graph's damage nodes, and the graph is dropped if
// records collide on one group or if its links do not lead to an end. Without a graph the play
// still runs its routines and finishes.
void PCSController::runPCS(std::shared_ptr<AllTargetDict> allTargetDict, DamageDataList makeDamageDataList,
                           std::shared_ptr<EffectFuncDict> effectTriggerFuncDict, UnitCallback pcsFinishCallback,
                           UnitCallback onTargetDamagedDone, bool isActiveSkill, std::shared_ptr<PCSTree> specificTree,
                           std::string soundAssetBundleInfo_activeSkill) {
    ++runCount;
    lastWasActiveSkill = isActiveSkill;
    lastSound = std::move(soundAssetBundleInfo_activeSkill);
    calls.push_back(isActiveSkill ? "runPCS skill" : "runPCS normal");
    // The new number makes nodes and waits of earlier plays recognisable: they carry the old
    // number and no longer count toward this play.
    const uint64_t play = ++_play;
    _playingNodeIdList.clear();
    _PCSFinishCallback = std::move(pcsFinishCallback);

    // A unit whose model was swapped since (a story map's disguise or its reveal) plays the
    // graphs of the model it shows now, not those of the old one in its pool.
    readTreeContainer();
    std::shared_ptr<PCSTree> tree = std::move(specificTree);
    if (!tree && _treeContainer) tree = isActiveSkill ? _treeContainer->pcsTreeSkill : _treeContainer->pcsTreeNormal;
    std::shared_ptr<ShowDamageDataDict> shares;
    bool refused = false;
    std::vector<int32_t> ids;  // the records' own ids, before the graph's shares rewrite them
    // Empty records take a place as well, so that ids[i] always belongs to makeDamageDataList[i]
    // when the ids are put back.
    for (const auto& r : makeDamageDataList) ids.push_back(idOf(r));
    if (tree && tree->treeHead) {
        // The graph shows one record per damage group. Records that would share a group (one
        // id twice, or more records than the graph has groups) would leave all but one
        // unshown and their routines unrun: such a play runs without its graph, with the
        // records' own ids, as a play with no graph does.
        shares = initShowDamageDataDict(*tree, makeDamageDataList, _playingNodeIdList);
        // With records 5 and 6 and a graph whose one damage node has id 9, both records are
        // rewritten to 9 and collide here; they get 5 and 6 back before the play goes on without
        // the graph.
        if (sharesAnId(makeDamageDataList)) {
            for (size_t i = 0; i < makeDamageDataList.size(); ++i)
                if (makeDamageDataList[i]) makeDamageDataList[i]->skill_id = ids[i];
            DebugHelper::LogError("runPCS: " + toString() + " has more damage records than damage groups in PCSTree:" +
                                  tree->name + "; the play runs without its graph");
            // The ids collected so far name damage nodes that will now not be played, so nothing
            // may wait for them.
            _playingNodeIdList.clear();
            tree = nullptr;
            refused = true;
        }
    }
    if (tree && tree->treeHead && !refused && !playReachesItsEnd(*tree, _playingNodeIdList)) {
        // The validator follows parent links, the play children links and event listeners;
        // a graph whose two kinds of links disagree would never end its play, and the
        // battle would wait for it for ever.
        for (size_t i = 0; i < makeDamageDataList.size(); ++i)
            if (makeDamageDataList[i]) makeDamageDataList[i]->skill_id = ids[i];
        DebugHelper::LogError("runPCS: " + toString() + ": the links from the start of PCSTree:" + tree->name +
                              " reach no end node or not every damage node given damage; the play runs without its graph");
        _playingNodeIdList.clear();
        tree = nullptr;
        refused = true;
    }
    if (!tree || !tree->treeHead) {
        // Nothing to stage: the hits are not shown, but the routines run, every target is
        // reported and the play ends, so the battle goes on.
        if (!refused)
            DebugHelper::LogError("runPCS: " + toString() +
                                  (_treeContainer ? " has no " : " has no PCSTreeContainer for the ") +
                                  (isActiveSkill ? "skill" : "normal") + " graph; the play ends without it");
        calls.push_back("no graph");
        _tree = nullptr;
        _showDamageDataDict = nullptr;
        // The callbacks must be in the fields before the routine starts, because
        // withoutTreeRoutine takes them from there.
        _onTargetDamagedDone = onTargetDamagedDone;
        _makeDamageDataList = makeDamageDataList;
        _allTargetDict = allTargetDict;
        _skillEffectFuncDict = effectTriggerFuncDict;
        startRoutine(withoutTreeRoutine(engine::Ref<PCSController>(this), play, std::move(makeDamageDataList),
                                        std::move(allTargetDict), std::move(effectTriggerFuncDict)));
        return;
    }
    _tree = tree;
    _showDamageDataDict = std::move(shares);
    _onTargetDamagedDone = std::move(onTargetDamagedDone);
    _makeDamageDataList = std::move(makeDamageDataList);
    if (_makeDamageData()) {
        sortBySkillId(_makeDamageDataList);
        _currentSkillId = _makeDamageDataList.front()->skill_id;
    }
    _allTargetDict = std::move(allTargetDict);
    _skillEffectFuncDict = effectTriggerFuncDict ? initSkillEffectFuncDict(*_tree, effectTriggerFuncDict) : nullptr;
    // The head may finish within this call and start its children, so everything a node reads from
    // the player has been set above.
    startRoutine(playPCS(_tree->treeHead));
    if (isActiveSkill) {
        if (auto* hero = dynamic_cast<Hero*>(_battleUnit.get())) {
            bool movie = false;
            // Only direct children of the head are searched. If one of them is a skill movie, the
            // separate skill sound is not played.
            for (const PCSBase* child : tree->treeHead->children)
                if (child && child->className() == "PCSSkillMovie") movie = true;
            if (!movie)
                if (auto* characters = CharacterController::GetInstance()) characters->playActiveSkillSFX(hero);
        }
    }
}

// Binds the node to the tree and play number of this moment, so a later runPCS does not change
// what the started routine belongs to.
engine::Routine PCSController::playPCS(PCSBase* node) {
    return playRoutine(engine::Ref<PCSController>(this), node, _tree, _play);
}

// Plays one node: copies it, waits out its delay, gives the copy what it needs and presents it.
// The arguments are held by value because the routine can be suspended while the caller is long
// gone. The player is a checked reference, tested again after the wait, as it may be destroyed in
// the meantime.
engine::Routine PCSController::playRoutine(engine::Ref<PCSController> self, PCSBase* node,
                                           std::shared_ptr<PCSTree> tree, uint64_t play) {
    if (!self || !node) co_return;
    std::shared_ptr<PCSBase> copy = node->clone();
    // Stamped before the wait: if another play begins during the delay, the finish of this copy is
    // still recognised as belonging to the old one.
    copy->play = play;
    copy->playTree = tree;
    // The trace lines of a play are built only while the debug log is on.
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("playPCS(" + self->toString() + "): " + nodeText(copy.get()));
    const float delay = PresentationPace::seconds(copy->delay);
    // A node whose scaled delay is zero or less presents without any wait.
    if (delay > 0) {
        engine::WaitForSeconds wait(delay);
        co_await wait;
    }
    if (!self) co_return;
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("playPCS - delay done: " + nodeText(copy.get()));
    engine::Ref<PCSController> player = self;
    // Captures the player and not the copy: a copy that held a shared pointer to itself in its own
    // callback would never be freed.
    copy->onFinishedCallBack = [player](PCSBase* finished) {
        if (player) player->onPCSPlayFinished(finished);
    };
    copy->pcsController = self;
    // What the copy takes from the player and the tree is read when it presents, not when
    // it was started: a stop node that presents while a later loop still waits out its
    // delay stops the loop that is running.
    if (auto* movie = pcsNodeAs<PCSSkillMovie>(copy.get())) {
        movie->_inGameHero_paperDollType = self->_inGameHero_paperDollType;
        movie->_inGameHero_AssetKey = self->_inGameHero_AssetKey;
        movie->skillName = self->_inGameHero_SkillName;
    }
    if (auto* loop = pcsNodeAs<PCSPlayFX>(copy.get()); loop && loop->playType == PCSPlayFX::PlayType::Loop && tree) {
        // Shares ownership with the copy but points at its PCSPlayFX part. Inside this block
        // `play` is that pointer and hides the play number.
        std::shared_ptr<PCSPlayFX> play(copy, loop);
        // The tree's own stop nodes are told which running copy to stop; their copies,
        // made when their turn comes, carry the link.
        for (PCSStopFX* stop : tree->nodesOf<PCSStopFX>())
            if (stop->fxToStopPCSId == node->psc_id) stop->fxToStop = play;
    }
    if (auto* damage = pcsNodeAs<PCSShowDamage>(copy.get())) {
        std::shared_ptr<PCSShowDamageData> share;
        if (self->_showDamageDataDict) {
            // The shares are keyed by the tree's own nodes, so the lookup uses `node` and not its
            // copy. A damage node without a share gets no data and is neither first nor last hit.
            auto it = self->_showDamageDataDict->find(static_cast<const PCSShowDamage*>(node));
            if (it != self->_showDamageDataDict->end()) share = it->second;
        }
        damage->isFirstHit = share && share->isFirstHit;
        damage->isLastHit = share && share->isLastHit;
        damage->inGameAttackData = share ? share->inGameAttackData : nullptr;
        damage->damageValueDict = share ? share->damageValueDict : nullptr;
    }
    // This has to come last: a node may finish inside onPresent, as PCSCameraShake does without a
    // main camera, and that already calls the finish callback.
    copy->onPresent();
    (void)tree;  // held so that the tree's nodes outlive this start
}

// Event listeners run through the same path as children, within the current tree and play.
void PCSController::playAnimationEventNode(PCSBase* node) { startRoutine(playPCS(node)); }

// Takes a finished node off the waiting list and starts its children, in the order of the list. An
// end node also starts the wait that reports the end of the play.
void PCSController::onPCSPlayFinished(PCSBase* node) {
    if (!node) return;
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("onPCSPlayFinished: " + nodeText(node));
    // A play number of 0 marks a node that was never stamped; it is treated as part of the current
    // play.
    if (node->play != 0 && node->play != _play) {
        // A node of an earlier play on this unit (a branch still moving when the next play
        // began): its branch goes on, but ids are per graph, so it must not count toward the
        // current play's nodes or end. Its children are nodes of its own tree, if that lives.
        std::shared_ptr<PCSTree> tree = node->playTree.lock();
        if (!tree) return;
        const std::vector<PCSBase*> children = node->children;
        for (PCSBase* child : children) startRoutine(playRoutine(engine::Ref<PCSController>(this), child, tree, node->play));
        return;
    }
    // The node leaves the list before its children start, so an end node that follows at once
    // already finds it gone. Ids that are not waited for, such as those of camera nodes, change
    // nothing here.
    auto it = std::find(_playingNodeIdList.begin(), _playingNodeIdList.end(), node->psc_id);
    if (it != _playingNodeIdList.end()) _playingNodeIdList.erase(it);
    // Copied first, since starting a child runs other code and this loop should not depend on the
    // finished node staying as it is.
    const std::vector<PCSBase*> children = node->children;
    for (PCSBase* child : children) startRoutine(playPCS(child));
    if (pcsNodeAs<PCSEnd>(node)) startRoutine(waitPCSFinished(_battleUnit.get()));
}

// Ties the wait to the play number of this moment; the unit passed in is not used.
engine::Routine PCSController::waitPCSFinished(BattleUnit*) { return waitRoutine(engine::Ref<PCSController>(this), _play); }

// Waits until the play has nothing left to wait for, runs the effect routines that no node
// started, and then reports the end once.
engine::Routine PCSController::waitRoutine(engine::Ref<PCSController> self, uint64_t play) {
    if (!self) co_return;
    if (!self->isPCSFinished()) {
        // The condition also holds when the player is gone; otherwise the wait would never be
        // released. The check after it then ends the routine.
        engine::WaitUntil finished([self] { return !self || self->isPCSFinished(); });
        co_await finished;
    }
    // One end per play, however often its end nodes finish.
    if (!self || self->_endReported >= play) co_return;
    // Marked before the routines below run, because they may take several frames and another end
    // node could finish meanwhile.
    self->_endReported = play;
    // Effect routines that no node started still change the battle: run them before the
    // end, as a play without a graph would.
    if (self->_skillEffectFuncDict) {
        // Copied into a list and sorted by id, which gives a fixed order and keeps the loop
        // independent of changes to the dictionary while routines run.
        std::vector<std::pair<int32_t, OneShotRoutine::SharedList>> groups(self->_skillEffectFuncDict->begin(),
                                                                           self->_skillEffectFuncDict->end());
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [id, list] : groups) {
            if (!list) continue;
            const OneShotRoutine::List routines = *list;
            for (const auto& r : routines) {
                // Skips routines that a node has already started, and all that remain once the
                // player is gone.
                if (r.started() || !self) continue;
                DebugHelper::LogWarning("waitPCSFinished: effect routine of skill id " + std::to_string(id) +
                                        " was started by no node of PCSTree:" +
                                        (self->_tree ? self->_tree->name : "") + "; run before the end");
                engine::RoutineHandle h = self->startRoutine(r.run());
                // A routine that completes during its start needs no wait.
                if (!h.isDone()) co_await h;
            }
        }
    }
    if (!self) co_return;
    self->calls.push_back("finish");
    if (self->_PCSFinishCallback) self->_PCSFinishCallback(self->battleUnit());
}

// Plays the records without a graph. Both callbacks are copied at the start, so a later runPCS
// that replaces the fields does not redirect this play's reports.
engine::Routine PCSController::withoutTreeRoutine(engine::Ref<PCSController> self, uint64_t play,
                                                  DamageDataList records, std::shared_ptr<AllTargetDict> targets,
                                                  std::shared_ptr<EffectFuncDict> effects) {
    if (!self) co_return;
    UnitCallback onTarget = self->_onTargetDamagedDone;
    UnitCallback onFinish = self->_PCSFinishCallback;
    // Finds the view of a hit model by going through the lookups of all records and taking the
    // first match. A model without a view is still reported, with a null view.
    ModelCallback report = [targets, onTarget](const std::shared_ptr<InGame_Character>& model) {
        BattleUnit* view = nullptr;
        if (targets)
            for (const auto& [id, lookup] : *targets)
                if (lookup)
                    if (const auto* v = lookup->get(model)) {
                        view = v->get();
                        break;
                    }
        if (onTarget) onTarget(view);
    };
    // No finish callback is passed on: the end is reported below, after checking that the player
    // lives and that no end was reported for this play or a later one.
    engine::Routine body = runWithoutView(std::move(records), std::move(effects), report, nullptr);
    co_await std::move(body);
    if (!self || self->_endReported >= play) co_return;
    self->_endReported = play;
    self->calls.push_back("finish");
    if (onFinish) onFinish(self->battleUnit());
}

// Runs the routines one after another, each to its end before the next begins. The list is copied,
// so a routine that changes it does not disturb the loop. A null list does nothing.
engine::Routine PCSController::runList(OneShotRoutine::SharedList list) {
    if (!list) co_return;
    const OneShotRoutine::List routines = *list;
    for (const auto& r : routines) {
        engine::Routine run = r.run();
        co_await std::move(run);
    }
}

namespace {

// True when `ancestor` is on the parent chain above `node`.
bool leadsTo(const PCSBase* ancestor, const PCSBase* node) {
    ParentWalkSeen seen;  // content keeps parents acyclic; a cycle ends the walk
    for (const PCSBase* p = node ? node->parent : nullptr; p && seen.insert(p); p = p->parent)
        if (p == ancestor) return true;
    return false;
}

}  // namespace

// Works out, for each skill id, where its effects stand in relation to its hits, so that
// runWithoutView can keep the graph's order. Only hits linked to the start count. Ids with no such
// hit get no entry and are treated by placeOf as BetweenHits.
PCSController::EffectPlaces PCSController::effectPlacesOf(const PCSTree& tree) {
    EffectPlaces places;
    const auto hits = tree.nodesOf<PCSShowDamage>();
    for (const PCSSkillEffectTrigger* trigger : tree.nodesOf<PCSSkillEffectTrigger>()) {
        // The first trigger that yields a place decides for its id; later triggers with the same
        // id are passed over.
        if (places.count(trigger->skill_id)) continue;
        const PCSShowDamage* first = nullptr;
        const PCSShowDamage* last = nullptr;
        for (const PCSShowDamage* hit : hits) {
            int32_t level = 0;
            if (hit->skill_id != trigger->skill_id || !checkIfNodeConectStartNode_recursively(hit, level)) continue;
            // On equal orders `first` keeps the earlier node and `last` takes the later one. With
            // orders 1, 2, 2 the first hit is the 1 and the last is the second 2.
            if (!first || hit->order < first->order) first = hit;
            if (!last || hit->order >= last->order) last = hit;
        }
        if (!first) continue;
        // Being above the first hit is tested before being below the last one; a trigger on a side
        // branch meets neither test and counts as between.
        places[trigger->skill_id] = leadsTo(trigger, first) ? EffectPlace::BeforeFirstHit
                                    : leadsTo(last, trigger) ? EffectPlace::AfterLastHit
                                                             : EffectPlace::BetweenHits;
    }
    return places;
}

PCSController::EffectPlace PCSController::placeOf(const EffectPlaces& places, int32_t skillId) {
    auto it = places.find(skillId);
    return it == places.end() ? EffectPlace::BetweenHits : it->second;
}

// Runs what a staged play would change in the battle, record by record in order of skill id. For a
// record against A and B with its effects between the hits, the order is: before A, before B, the
// effects, after A, report A, after B, report B. Empty records are dropped, and the caller's list
// is left unsorted.
engine::Routine PCSController::runWithoutView(DamageDataList makeDamageDataList,
                                              std::shared_ptr<EffectFuncDict> effectTriggerFuncDict,
                                              ModelCallback onTargetDamagedDone, std::function<void()> onFinished,
                                              EffectPlaces places) {
    DamageDataList records;
    for (const auto& r : makeDamageDataList)
        if (r) records.push_back(r);
    sortBySkillId(records);
    std::set<int32_t> effectsRun;
    // The before and after routines are filed under a key made from the attacker and the target;
    // an absent key gives a null list, which runList ignores.
    auto listOf = [](const std::shared_ptr<MakeDamageData::RoutineDict>& dict, const std::string& key) {
        OneShotRoutine::SharedList out;
        if (dict)
            if (const auto* entry = dict->get(key)) out = *entry;
        return out;
    };
    for (const auto& record : records) {
        // Gathered before any routine runs, so a routine that alters the attack details does not
        // change whom this record visits, and the models stay alive across the waits.
        std::vector<std::shared_ptr<InGame_Character>> targets;
        const InGame_Character* attacker = nullptr;
        if (const auto& data = record->inGameAttackData) {
            attacker = data->attackingSide.get();
            if (data->attackDetailDict)
                for (const auto& [model, detail] : *data->attackDetailDict) targets.push_back(model);
        }
        // This id's effects, once, where the graph's trigger stands.
        OneShotRoutine::SharedList effects;
        // The insert succeeds for the first record with this id only, so two records sharing an id
        // do not run its effects twice.
        if (effectTriggerFuncDict && effectsRun.insert(record->skill_id).second)
            if (const auto* entry = effectTriggerFuncDict->get(record->skill_id)) effects = *entry;
        const EffectPlace place = placeOf(places, record->skill_id);
        if (place == EffectPlace::BeforeFirstHit) {
            engine::Routine run = runList(effects);
            co_await std::move(run);
        }
        for (const auto& t : targets) {
            engine::Routine before = runList(
                listOf(record->beforeAtk_skillEffectDict, InGame_Character::getAttacker_Taget_Signature(attacker, t.get())));
            co_await std::move(before);
        }
        if (place == EffectPlace::BetweenHits) {
            engine::Routine run = runList(effects);
            co_await std::move(run);
        }
        // As the last hit ends on each target in turn: its after routines, then its report.
        for (const auto& t : targets) {
            engine::Routine after = runList(
                listOf(record->afterAtk_skillEffectDict, InGame_Character::getAttacker_Taget_Signature(attacker, t.get())));
            co_await std::move(after);
            if (onTargetDamagedDone) onTargetDamagedDone(t);
        }
        if (place == EffectPlace::AfterLastHit) {
            engine::Routine run = runList(effects);
            co_await std::move(run);
        }
    }
    // Effects whose id belongs to no record have not had a turn yet; they run after all records
    // and before the finish is reported.
    engine::Routine rest = runEffectsNotRun(effectTriggerFuncDict, effectsRun);
    co_await std::move(rest);
    if (onFinished) onFinished();
}

// Runs the groups whose id is not in `run`, lowest id first: with groups 2, 5 and 9 and 5 already
// run, 2 goes before 9. The set is taken by value, as the routine can outlast the caller's copy.
engine::Routine PCSController::runEffectsNotRun(std::shared_ptr<EffectFuncDict> effects, std::set<int32_t> run) {
    if (!effects) co_return;
    std::vector<std::pair<int32_t, OneShotRoutine::SharedList>> groups(effects->begin(), effects->end());
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, list] : groups) {
        if (run.count(id)) continue;
        engine::Routine one = runList(list);
        co_await std::move(one);
    }
}

// Steps the current id to that of the following record: with records 3, 5 and 8, 3 becomes 5 and 8
// becomes 1. The id also falls back to 1 when the next record is empty. If no record carries the
// current id, nothing changes.
void PCSController::moveToNextMakeDamageData() {
    for (size_t k = 0; k < _makeDamageDataList.size(); ++k) {
        const auto& r = _makeDamageDataList[k];
        if (!r || r->skill_id != _currentSkillId) continue;
        _currentSkillId = k + 1 < _makeDamageDataList.size() && _makeDamageDataList[k + 1]
                              ? _makeDamageDataList[k + 1]->skill_id
                              : 1;
        return;
    }
}

// Position 0 is the centre of the zone, 1 to 5 are hero places and 6 to 10 enemy places. Enemy
// values are lowered by 5 to give the same slot numbers, so Pos_Enemy_2 (7) asks for slot 2. An
// unknown value or an absent controller gives the origin.
engine::Vector3 PCSController::getWorldPosForFixPos(PCSBase::FixPosition fixPosition) {
    const int v = static_cast<int>(fixPosition);
    if (v == 0) {
        auto* zone = ZoneController::GetInstance();
        return zone ? zone->getZoneCentreWorldPosInGameCamera() : engine::Vector3(0, 0, 0);
    }
    if (v >= 1 && v <= 10) {
        auto* characters = CharacterController::GetInstance();
        if (!characters) return engine::Vector3(0, 0, 0);
        using Pos = InGame_Character::General_Pos;
        return v <= 5 ? characters->getSpawnPosition(true, static_cast<Pos>(v))
                      : characters->getSpawnPosition(false, static_cast<Pos>(v - 5));
    }
    return engine::Vector3(0, 0, 0);
}

// Follows the parent links up to a start node. The caller sets `level` to 0; it grows with each
// node looked at, so a hit below one node below the start ends at 3. It is also raised when the
// answer is false.
bool PCSController::checkIfNodeConectStartNode_recursively(const PCSBase* nodeToCheck, int32_t& level) {
    ParentWalkSeen seen;  // content keeps parents acyclic; a cycle is no link
    const PCSBase* node = nodeToCheck;
    while (true) {
        ++level;
        if (!node) return false;
        if (pcsNodeAs<const PCSStart>(node)) return true;
        if (!seen.insert(node)) return false;
        const PCSBase* parent = node->parent;
        if (!parent) return false;
        // A listener hangs between an animation node and the node it triggers, so the walk steps
        // over it to the animation node, and it does not add to `level`.
        if (parent->isAnimationEventListener()) parent = parent->parent;
        node = parent;
    }
}

// Assigns each record to the damage nodes with its skill id and splits its damage among them. The
// result is keyed by the tree's own nodes, and the ids of nodes that were given a record are added
// to playingNodeIdList. When ids do not match, records or nodes are given new ids, so runPCS keeps
// a copy of the old ones.
std::shared_ptr<PCSController::ShowDamageDataDict> PCSController::initShowDamageDataDict(
    const PCSTree& tree, const DamageDataList& records, std::vector<int32_t>& playingNodeIdList) {
    if (records.empty()) return nullptr;
    const auto all = tree.nodesOf<PCSShowDamage>();
    if (all.empty()) {
        DebugHelper::LogError("initShowDamageNode Error: Do not have any show damage node in PCSTree:" + tree.name);
        return nullptr;
    }
    using Group = std::pair<int32_t, std::vector<PCSShowDamage*>>;
    // A vector and not a map, because the groups keep the order in which the tree's nodes first
    // name them, and the search for a spare node below follows that order.
    std::vector<Group> groups;
    auto groupOf = [&groups](int32_t id) -> Group* {
        for (auto& g : groups)
            if (g.first == id) return &g;
        return nullptr;
    };
    std::vector<PCSShowDamage*> valid;
    for (PCSShowDamage* node : all) {
        int32_t level = 0;
        // A damage node that is cut off from the start would never play, and waiting for it would
        // block the end.
        if (!checkIfNodeConectStartNode_recursively(node, level)) continue;
        valid.push_back(node);
        if (Group* g = groupOf(node->skill_id))
            g->second.push_back(node);
        else
            groups.push_back({node->skill_id, {node}});
    }
    if (groups.empty()) {
        DebugHelper::LogError("initShowDamageNode Error: Do not have any VALID show damage node in PCSTree:" + tree.name);
        return nullptr;
    }
    // The order within a group decides the first and last hit, who takes the remainder of the
    // damage, and which node is given away below.
    for (auto& g : groups)
        std::stable_sort(g.second.begin(), g.second.end(),
                         [](const PCSShowDamage* a, const PCSShowDamage* b) { return a->order < b->order; });

    bool mismatch = false;
    for (const auto& r : records)
        if (r && !groupOf(r->skill_id)) {
            DebugHelper::LogError(
                "initShowDamageNode Error: MakeDamageData exist but related group of ShowDamageNode is not exists, PCSTree:" +
                tree.name);
            mismatch = true;
            break;
        }
    if (mismatch) {
        DebugHelper::LogError("initShowDamageNode Error: makeDamageDataList and PCSShowDamage do not match with each other in PCSTree:" +
                              tree.name);
        // Fewer usable nodes than records: the unmatched records all take the id of the last
        // usable node. There is at least one, since the groups are not empty.
        if (valid.size() < records.size()) {
            const int32_t id = valid.back()->skill_id;
            for (const auto& r : records)
                if (r && !groupOf(r->skill_id)) r->skill_id = id;
        } else {
            // Reads the records as they are now, so ids changed earlier in this call are taken
            // into account.
            auto carried = [&records](int32_t id) {
                for (const auto& r : records)
                    if (r && r->skill_id == id) return true;
                return false;
            };
            for (const auto& r : records) {
                if (!r || groupOf(r->skill_id)) continue;
                for (size_t gi = 0; gi < groups.size(); ++gi) {
                    Group& g = groups[gi];
                    // Passes over a group whose single node is needed by a record. With groups 1
                    // (nodes a and b) and 2 (node c) and records 1, 2 and 7, record 7 takes b from
                    // group 1, which leaves one node for each record.
                    if (g.second.size() < 2 && carried(g.first)) continue;
                    PCSShowDamage* node = g.second.back();
                    g.second.pop_back();
                    node->skill_id = r->skill_id;  // the tree's own node: later plays keep it
                    if (g.second.empty())
                        g = Group{r->skill_id, {node}};  // takes the emptied group's place
                    else
                        groups.push_back({r->skill_id, {node}});
                    break;
                }
            }
        }
    }

    auto result = std::make_shared<ShowDamageDataDict>();
    for (const auto& [id, nodes] : groups) {
        const MakeDamageData* record = nullptr;
        for (const auto& r : records)
            if (r && r->skill_id == id) {
                record = r.get();
                break;
            }
        // Nodes of a group without a record get no share and are not waited for.
        if (!record) continue;
        const size_t n = nodes.size();
        std::vector<std::shared_ptr<PCSShowDamageData>> shares;
        for (size_t i = 0; i < n; ++i) {
            auto share = std::make_shared<PCSShowDamageData>(i == 0, i + 1 == n, record->inGameAttackData,
                                                             std::make_shared<PCSShowDamageData::DamageValueDict>());
            (*result)[nodes[i]] = share;
            shares.push_back(share);
            // Each id goes in once, because a finished node removes a single entry; a second one
            // would keep the play from ending.
            if (std::find(playingNodeIdList.begin(), playingNodeIdList.end(), nodes[i]->psc_id) ==
                playingNodeIdList.end())
                playingNodeIdList.push_back(nodes[i]->psc_id);
        }
        // Without attack details the shares stay empty, but the nodes are still played and waited
        // for.
        if (!record->inGameAttackData || !record->inGameAttackData->attackDetailDict) continue;
        for (const auto& [target, detail] : *record->inGameAttackData->attackDetailDict) {
            if (!detail) continue;
            const int64_t total = detail->attackValue;
            int64_t given = 0;
            for (size_t i = 0; i < n; ++i) {
                // The last node takes what the earlier ones left, so rounding loses nothing: if
                // the first two get 33 each out of 100, the last gets 34. Sums are kept in 64 bits
                // and then limited to the 32-bit range.
                const int64_t value = i + 1 == n ? total - given : PCSShowDamage::shareOf(detail->attackValue, nodes[i]->weight);
                given += value;
                (*shares[i]->damageValueDict)[target] = static_cast<int32_t>(
                    std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            }
        }
    }
    return result;
}

// Makes sure that each group of effect routines has a trigger node with its skill id. It changes
// the given dictionary or the tree's trigger nodes in place and returns the same dictionary.
std::shared_ptr<PCSController::EffectFuncDict> PCSController::initSkillEffectFuncDict(
    const PCSTree& tree, std::shared_ptr<EffectFuncDict> dict) {
    if (!dict) return dict;
    using Group = std::pair<int32_t, std::vector<PCSSkillEffectTrigger*>>;
    std::vector<Group> groups;
    auto groupOf = [&groups](int32_t id) -> Group* {
        for (auto& g : groups)
            if (g.first == id) return &g;
        return nullptr;
    };
    for (PCSSkillEffectTrigger* node : tree.nodesOf<PCSSkillEffectTrigger>()) {
        if (Group* g = groupOf(node->skill_id))
            g->second.push_back(node);
        else
            groups.push_back({node->skill_id, {node}});
    }
    bool matched = true;
    // Only routines without a trigger matter here; triggers without routines are no mismatch.
    for (const auto& [key, list] : *dict)
        if (!groupOf(key)) matched = false;
    if (matched) return dict;
    DebugHelper::LogError(
        "initSkillEffectFuncDict Error: skillEffectTriggerDict and effectTriggerFuncDict do not match with each other in PCSTree:" +
        tree.name);
    // Fewer trigger groups than effect ids: routines without a trigger join the last group. With a
    // trigger for 4 and routines for 4, 6 and 9, those of 6 and 9 are appended to 4. With no
    // trigger at all they are gathered under id 1.
    if (groups.size() < dict->size()) {
        const int32_t target = groups.empty() ? 1 : groups.back().first;
        OneShotRoutine::List collected;
        std::vector<int32_t> orphans;
        for (const auto& [key, list] : *dict)
            if (!groupOf(key)) {
                orphans.push_back(key);
                if (list) collected.insert(collected.end(), list->begin(), list->end());
            }
        // Erased after the loop above, because removing entries while going through the dictionary
        // would upset the iteration.
        for (int32_t key : orphans) dict->erase(key);
        if (!collected.empty()) {
            auto& slot = (*dict)[target];
            if (!slot) slot = std::make_shared<OneShotRoutine::List>();
            slot->insert(slot->end(), collected.begin(), collected.end());
        }
    } else {
        std::vector<int32_t> keys;
        for (const auto& [key, list] : *dict) keys.push_back(key);
        for (int32_t key : keys) {
            if (groupOf(key)) continue;
            for (size_t gi = 0; gi < groups.size(); ++gi) {
                Group& g = groups[gi];
                // Leaves alone a group whose last trigger is still needed by its own routines.
                // With triggers 1 and 2 and routines for 1 and 5, group 1 is passed over and the
                // trigger of group 2 is given id 5.
                if (g.second.size() <= 1 && dict->contains(g.first)) continue;
                PCSSkillEffectTrigger* node = g.second.back();
                g.second.pop_back();
                // An emptied group is removed, after which `g` no longer refers to it; from here
                // on only `node` is used.
                if (g.second.empty()) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(gi));
                node->skill_id = key;  // the tree's own node: later plays keep it
                groups.push_back({key, {node}});
                break;
            }
        }
    }
    return dict;
}
