#pragma once
// The cut-scene player on every battle unit's view. A play (`runPCS`) picks the unit's
// graph, spreads the damage records over its damage nodes, binds the skill's effect
// routines to its effect-trigger nodes and walks the graph from its start node: each
// node starts as a fresh copy once its parent has finished and its delay has run out
// (at the presentation pace), and each finish starts the node's children. The target
// callback comes once per target after each damage group's last hit on it; the finish
// callback comes once per play, after an end node and every damage node given damage
// have finished. The player decides nothing: it only times and routes what the battle
// rules computed. `runWithoutView` plays the same routines, in the same order, with no
// graph and no view (the null presenter, and units without a view).
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameAttackData.h"
#include "battle/cutscene/PCSBase.h"
#include "battle/cutscene/PCSTree.h"
#include "battle/skills/SkillEffectOutput.h"
#include "foundation/HeroData.h"
#include "foundation/OrderedMap.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class BattleUnit;
class InGame_Character;
class PCSShowDamage;
class PCSTreeContainer;

class PCSController : public engine::MonoBehaviour {
public:
    // One damage group's targets, from battle model to view, in the order added.
    using TargetLookup = OrderedMap<std::shared_ptr<InGame_Character>, engine::Ref<BattleUnit>>;
    // Skill id -> that group's targets.
    using AllTargetDict = std::map<int32_t, std::shared_ptr<TargetLookup>>;
    // A view per battle model for every group at once (the older calling form; each
    // record's targets are looked up in it).
    using TargetDict = std::map<const InGame_Character*, engine::Ref<BattleUnit>>;
    using UnitCallback = std::function<void(BattleUnit*)>;
    using EffectFuncDict = SkillEffectOutput::SkillEffectFuncDict;
    using DamageDataList = std::vector<std::shared_ptr<MakeDamageData>>;

    // The share of one damage node.
    class PCSShowDamageData {
    public:
        using DamageValueDict = OrderedMap<std::shared_ptr<InGame_Character>, int32_t>;
        PCSShowDamageData(bool isFirstHit_, bool isLastHit_, std::shared_ptr<InGameAttackData> data,
                          std::shared_ptr<DamageValueDict> values)
            : isFirstHit(isFirstHit_), isLastHit(isLastHit_), inGameAttackData(std::move(data)),
              damageValueDict(std::move(values)) {}
        bool isFirstHit = false;
        bool isLastHit = false;
        std::shared_ptr<InGameAttackData> inGameAttackData;
        std::shared_ptr<DamageValueDict> damageValueDict;
    };
    // Keyed by the tree's own damage nodes.
    using ShowDamageDataDict = std::map<const PCSShowDamage*, std::shared_ptr<PCSShowDamageData>>;

    void init(BattleUnit* battleUnit, InGame_Character* character);

    // Starts a play and returns at once.
    virtual void runPCS(std::shared_ptr<AllTargetDict> allTargetDict, DamageDataList makeDamageDataList,
                        std::shared_ptr<EffectFuncDict> effectTriggerFuncDict, UnitCallback pcsFinishCallback,
                        UnitCallback onTargetDamagedDone, bool isActiveSkill,
                        std::shared_ptr<PCSTree> specificTree = nullptr,
                        std::string soundAssetBundleInfo_activeSkill = "");
    // The same with one view per model for every group: each record's targets are
    // looked up in it (targets without a view are left out of the group).
    void runPCS(std::shared_ptr<TargetDict> allTargetDict, DamageDataList makeDamageDataList,
                std::shared_ptr<EffectFuncDict> effectTriggerFuncDict, UnitCallback pcsFinishCallback,
                UnitCallback onTargetDamagedDone, bool isActiveSkill, std::shared_ptr<PCSTree> specificTree = nullptr,
                std::string soundAssetBundleInfo_activeSkill = "");
    static std::shared_ptr<AllTargetDict> targetsByRecord(const TargetDict& views, const DamageDataList& records);

    // Plays one node of the current tree (a copy of it); started on this player.
    virtual engine::Routine playPCS(PCSBase* node);
    void playAnimationEventNode(PCSBase* node);
    void onPCSPlayFinished(PCSBase* node);
    engine::Routine waitPCSFinished(BattleUnit* battleUnit);
    void moveToNextMakeDamageData();

    static engine::Vector3 getWorldPosForFixPos(PCSBase::FixPosition fixPosition);
    static bool checkIfNodeConectStartNode_recursively(const PCSBase* nodeToCheck, int32_t& level);
    // Each damage node's share of the records (none when nothing can be shown); fills
    // the ids of the nodes given a share. May rewrite record and node skill ids.
    static std::shared_ptr<ShowDamageDataDict> initShowDamageDataDict(const PCSTree& tree,
                                                                      const DamageDataList& makeDamageDataList,
                                                                      std::vector<int32_t>& playingNodeIdList);
    // Matches the routine groups to the tree's trigger nodes, repairing in place.
    static std::shared_ptr<EffectFuncDict> initSkillEffectFuncDict(const PCSTree& tree,
                                                                   std::shared_ptr<EffectFuncDict> effectTriggerFuncDict);

    // Where a group's effect trigger stands against that group's hits, as a graph orders
    // them: before its first hit (the trigger leads to it), after its last hit (the last
    // hit leads to the trigger), or between them (every other place).
    enum class EffectPlace { BeforeFirstHit, BetweenHits, AfterLastHit };
    using EffectPlaces = std::map<int32_t, EffectPlace>;
    // Read from the graph alone, with no view: for each skill id that has both a trigger
    // node and hits reached from the start node, where its first trigger node stands.
    static EffectPlaces effectPlacesOf(const PCSTree& tree);
    static EffectPlace placeOf(const EffectPlaces& places, int32_t skillId);

    // A play's routines with no view, in the order the graph gives: per record in
    // skill-id order, each target's before-attack routines and per target its
    // after-attack routines and report, with that id's effect routines before, between or
    // after them as `places` says (between for an id it lacks, as with no graph); then the
    // effect routines of ids no record carries, in ascending id; then the finish. Runs as
    // a routine of the caller.
    using ModelCallback = std::function<void(const std::shared_ptr<InGame_Character>&)>;
    // Runs the routines of a list one after another (none for no list).
    static engine::Routine runList(OneShotRoutine::SharedList list);
    // Runs the effect routines of the ids not in `run`, in ascending id.
    static engine::Routine runEffectsNotRun(std::shared_ptr<EffectFuncDict> effects, std::set<int32_t> run);
    static engine::Routine runWithoutView(DamageDataList makeDamageDataList,
                                          std::shared_ptr<EffectFuncDict> effectTriggerFuncDict,
                                          ModelCallback onTargetDamagedDone, std::function<void()> onFinished,
                                          EffectPlaces places = {});

    // The play's state (read by the node kinds).
    int32_t _currentSkillId = 1;
    DamageDataList _makeDamageDataList;
    std::shared_ptr<AllTargetDict> _allTargetDict;
    engine::Ref<PCSTreeContainer> _treeContainer;
    std::shared_ptr<PCSTree> _tree;
    UnitCallback _PCSFinishCallback;
    std::shared_ptr<ShowDamageDataDict> _showDamageDataDict;
    HeroData::PaperDollType _inGameHero_paperDollType = HeroData::PaperDollType::Image;
    std::string _inGameHero_AssetKey;
    std::string _inGameHero_SkillName;
    std::vector<int32_t> _playingNodeIdList;
    InGame_Character* _inGameCharacter = nullptr;
    engine::Ref<BattleUnit> _battleUnit;
    UnitCallback _onTargetDamagedDone;
    std::shared_ptr<EffectFuncDict> _skillEffectFuncDict;

    TargetLookup* _targetDict() const;
    // The same lookup, held: a lookup is never changed once built, only replaced by the next
    // play's, so a hit that outlives its play reads it through this hold.
    std::shared_ptr<const TargetLookup> _heldTargetDict() const;
    MakeDamageData* _makeDamageData() const;
    bool isPCSFinished() const { return _playingNodeIdList.empty(); }

    BattleUnit* battleUnit() const { return _battleUnit.get(); }
    InGame_Character* character() const { return _inGameCharacter; }
    // "name (PCSController)", as the node logs write the player.
    std::string toString() const;

    // A trace of what the player did, for tests and battle traces.
    std::vector<std::string> calls;
    int initCount = 0;
    int runCount = 0;
    bool lastWasActiveSkill = false;
    std::string lastSound;

protected:
    static engine::Routine playRoutine(engine::Ref<PCSController> self, PCSBase* node,
                                       std::shared_ptr<PCSTree> tree, uint64_t play);
    static engine::Routine waitRoutine(engine::Ref<PCSController> self, uint64_t play);
    static engine::Routine withoutTreeRoutine(engine::Ref<PCSController> self, uint64_t play,
                                              DamageDataList records, std::shared_ptr<AllTargetDict> targets,
                                              std::shared_ptr<EffectFuncDict> effects);
    // Reads the graphs' holder of the model the unit shows, unless the one read is on it.
    void readTreeContainer();
    // The play count: a play reports its end once.
    uint64_t _play = 0;
    uint64_t _endReported = 0;
};
