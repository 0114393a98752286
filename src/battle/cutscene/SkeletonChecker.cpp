/*
 * Loads the model of each listed hero onto the screen and logs an error line for what is wrong
 * with its bones and its two cut-scene graphs. Control passes from execute to checkSkeletonValid,
 * then to checkModelBones and, once per graph, to checkPCSTreeValid; a bad hero does not stop the
 * ones after it. The log carries the findings, since execute returns nothing. execute_2 stands
 * apart: it changes a graph instead of reporting on it. The bridge functions work on two static
 * references that have to be set before they give or change anything.
 */
#include "battle/cutscene/SkeletonChecker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/PCSEffectNodes.h"
#include "battle/cutscene/PCSEnd.h"
#include "battle/cutscene/PCSShowDamage.h"
#include "battle/cutscene/PCSStart.h"
#include "battle/cutscene/PCSTreeContainer.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIRoot.h"

namespace {

// The engine's approximate float equality.
bool approximately(float a, float b) {
    // The tolerance grows with the larger operand: near 1 it is about 1e-6, so 0.9 fails while a
    // rounding error in the last float digit passes. The tiny floor matters when both values are
    // 0, because the strict comparison 0 < 0 would call them unequal.
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

std::string where(const std::string& identifier, const std::string& treeName) {
    return identifier + " tree: " + treeName;
}

}  // namespace

const std::vector<std::string>& SkeletonChecker::standardBones() {
    static const std::vector<std::string> bones = {"root", "Ground", "Hitpoint", "Target"};
    return bones;
}

void SkeletonChecker::execute() {
    const std::string shader = SkeletonLoader::mShader();
    auto* info = InfoController::GetInstance();
    auto heroes = info ? info->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList) : nullptr;
    // One null test covers both a missing controller and a missing list.
    if (!heroes) {
        DebugHelper::LogError("SkeletonChecker: no hero list to check");
        return;
    }
    for (const auto& hero : *heroes)
        if (hero) checkSkeletonValid(shader, hero->asset_key, "Hero_" + std::to_string(hero->hero_id));
}

skeleton::SkeletonAnimation* SkeletonChecker::checkSkeletonValid(const std::string& shader, const std::string& assetKey,
                                                                 const std::string& identifier) {
    // The template is looked up before the holder is created, so a hero without a model leaves no
    // empty object on the screen.
    auto tpl = SkeletonLoader::modelTemplate(SkeletonLoader::modelKeyOf(assetKey));
    if (!tpl) {
        DebugHelper::LogError("Skeleton model not found: " + assetKey);
        return nullptr;
    }
    gui::UIRoot* root = gui::UIRoot::first();
    engine::GameObject* holder = engine::GameObject::create(identifier, root ? root->transform() : nullptr);
    engine::Transform* inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, holder->transform());
    if (!inst) {
        DebugHelper::LogError("Skeleton model not found: " + assetKey);
        return nullptr;
    }
    SkeletonLoader::SetShader(shader, inst);
    auto* model = inst->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    // Without a container both graphs are passed on as null, and checkPCSTreeValid logs a missing
    // graph for each instead of passing over them.
    auto* trees = inst->gameObject()->getComponentInChildren<PCSTreeContainer>(true);
    checkModelBones(model, assetKey);
    checkPCSTreeValid(identifier, model, "pcsTreeNormal", trees ? trees->pcsTreeNormal.get() : nullptr);
    checkPCSTreeValid(identifier, model, "pcsTreeSkill", trees ? trees->pcsTreeSkill.get() : nullptr);
    return model;
}

int SkeletonChecker::checkModelBones(skeleton::SkeletonAnimation* model, const std::string& assetKey) {
    int missing = 0;
    for (const std::string& name : standardBones()) {
        skeleton::Bone* bone = nullptr;
        if (SkeletonHelper::tryGetBone(model, name, bone)) continue;
        DebugHelper::LogError("Skeleton model is missing a bone: " + assetKey + " bone: " + name);
        ++missing;
    }
    return missing;
}

void SkeletonChecker::checkPCSTreeValid(const std::string& identifier, skeleton::SkeletonAnimation* renderer,
                                        const std::string& treeName, const PCSTree* tree) {
    if (!tree) {
        DebugHelper::LogError("The PCSTree is missing: " + where(identifier, treeName));
        return;
    }
    const auto damage = tree->nodesOf<PCSShowDamage>();

    // Weights, per skill id in the order of first appearance; only a tree whose hits can
    // be reached is held to them.
    bool anyConnected = false;
    // The flag belongs to the whole graph, not to a skill: one hit that reaches the start makes
    // every skill group answer for its weights, including groups whose own hits are cut off.
    for (const PCSShowDamage* d : damage)
        if (checkIfNodeConectStartNode_recursively(d)) anyConnected = true;
    std::vector<int32_t> ids;
    for (const PCSShowDamage* d : damage)
        if (std::find(ids.begin(), ids.end(), d->skill_id) == ids.end()) ids.push_back(d->skill_id);
    for (int32_t id : ids) {
        // Weights are added up per skill in single precision. Hits of 0.5 and 0.4 give 0.9 and are
        // reported; 0.3, 0.3 and 0.4 may miss 1 by a rounding error, which approximately accepts.
        float sum = 0;
        for (const PCSShowDamage* d : damage)
            if (d->skill_id == id) sum += d->weight;
        if (!approximately(sum, 1.0f) && anyConnected)
            DebugHelper::LogError("The Sum Of PCSShowDamage NOT = 1: " + where(identifier, treeName));
    }

    // Orders.
    std::map<int32_t, int> orders;
    // Orders are compared across all skills of the graph. The flag is set when a value turns up
    // for the second time, so orders 2, 2, 2 still give a single line. Two hits that both have
    // order 0 count as a repeat as well.
    bool duplicated = false;
    for (const PCSShowDamage* d : damage)
        if (++orders[d->order] == 2) duplicated = true;
    if (duplicated) DebugHelper::LogError("The Order Of PCSShowDamage Is Duplicated : " + where(identifier, treeName));

    // Events.
    for (const PCSSkeletonAnimation* a : tree->nodesOf<PCSSkeletonAnimation>()) {
        // No list (no model, or no such animation) and an empty list both lead to a count of 0
        // below, so each listener of the node is reported as waiting for an event that does not
        // exist.
        const auto events = getSkeletonModelAnimationEventList(renderer, a->animationName);
        for (const PCSAnimationEvent* listener : a->eventListenerList) {
            if (!listener) continue;
            const auto n = events ? std::count(events->begin(), events->end(), listener->eventName) : 0;
            if (n == 0)
                DebugHelper::LogError("The Event: " + listener->eventName + " is not exist for animation: " +
                                      a->animationName + ": " + where(identifier, treeName));
            else if (n >= 2)
                DebugHelper::LogError("The Same Event: " + listener->eventName + " has more than one for animation: " +
                                      a->animationName + ": " + where(identifier, treeName));
        }
    }

    // End.
    const auto ends = tree->nodesOf<PCSEnd>();
    // Only the first end node is tested. A graph without one passes null to the search and gets
    // the same error line as an end that is cut off.
    if (!checkIfNodeConectStartNode_recursively(ends.empty() ? nullptr : ends.front()))
        DebugHelper::LogError("The PCSEnd is not connecting with PCSStart: " + where(identifier, treeName));
}

std::optional<std::vector<std::string>> SkeletonChecker::getSkeletonModelAnimationEventList(
    skeleton::SkeletonAnimation* renderer, const std::string& animationName) {
    if (!renderer || !renderer->valid()) return std::nullopt;
    // Asking for the list is not a pure read: the live component is reset before its skeleton is
    // used.
    renderer->reset();
    const skeleton::Animation* animation = renderer->skeleton().data().findAnimation(animationName);
    // An animation the model lacks gives nullopt, while one that exists but raises no events gives
    // an empty list; callers can tell the two apart.
    if (!animation) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& e : animation->events) names.push_back(e.name);
    return names;
}

bool SkeletonChecker::checkIfNodeConectStartNode_recursively(const PCSBase* node) {
    // Each query starts its own level at 0 and drops it afterwards, so nothing carries over from
    // one search to the next.
    int32_t level = 0;
    return PCSController::checkIfNodeConectStartNode_recursively(node, level);
}

bool SkeletonChecker::execute_2() {
    std::vector<std::string> names = engine::Templates::names();
    const std::string folder = kHeroTemplateFolder;
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test;
    // the folder text further inside a name does not count.
    auto it = std::find_if(names.begin(), names.end(),
                           [&folder](const std::string& n) { return n.rfind(folder, 0) == 0; });
    if (it == names.end()) {
        DebugHelper::LogError("SkeletonChecker: no hero template under " + folder);
        return false;
    }
    engine::GameObject* inst = engine::Templates::instantiate(*it, transform());
    auto* trees = inst ? inst->getComponentInChildren<PCSTreeContainer>(true) : nullptr;
    // The shared pointer is taken before the instance is destroyed, so the graph outlives the
    // container it came from and can still be changed below.
    std::shared_ptr<PCSTree> tree = trees ? trees->pcsTreeNormal : nullptr;
    if (inst) engine::destroy(inst);
    if (!tree) {
        DebugHelper::LogError("SkeletonChecker: the hero template " + *it + " has no normal PCSTree");
        return false;
    }
    renumberOrders(*tree);
    return true;
}

void SkeletonChecker::renumberOrders(PCSTree& tree) {
    // The place counts every hit, numbered or not, so orders 0, 5, 0 become 1, 5, 3. Places start
    // at 1, so no hit is left at 0 and a second run changes nothing.
    int32_t place = 0;
    for (PCSShowDamage* d : tree.nodesOf<PCSShowDamage>()) {
        ++place;
        if (d->order == 0) d->order = place;
    }
    // The animation nodes are visited too, and left as they are.
    for (PCSSkeletonAnimation* a : tree.nodesOf<PCSSkeletonAnimation>()) (void)a;
}

// ---- editor bridge --------------------------------------------------------------------

void PCSEditorBridge::addNodeToTreeList(std::shared_ptr<PCSBase> node) {
    // The node goes to the end of the list, and no links to other nodes are set here. Without a
    // graph or a node the call does nothing.
    if (pcsTree && node) pcsTree->treeList.push_back(std::move(node));
}

void PCSEditorBridge::removeNodeFromTreeList(const PCSBase* node) {
    if (!pcsTree || !node) return;
    auto& list = pcsTree->treeList;
    // Nodes are matched by address, so an unlisted node changes nothing. Erasing gives up the
    // list's share of ownership; if it was the last one, the caller's pointer is dangling
    // afterwards.
    list.erase(std::remove_if(list.begin(), list.end(), [node](const auto& n) { return n.get() == node; }), list.end());
}

std::optional<std::vector<std::string>> PCSEditorBridge::getSkeletonModelBoneList() {
    skeleton::SkeletonAnimation* r = skeletonRenderer.get();
    // Nullopt means there is no usable model to list, as opposed to a list that happens to be
    // empty.
    if (!r || !r->valid()) return std::nullopt;
    r->reset();
    std::vector<std::string> out;
    for (const skeleton::Bone* b : r->skeleton().bones()) out.push_back(b->name());
    return out;
}

std::optional<std::vector<std::string>> PCSEditorBridge::getSkeletonModelAnimationList() {
    skeleton::SkeletonAnimation* r = skeletonRenderer.get();
    if (!r || !r->valid()) return std::nullopt;
    r->reset();
    std::vector<std::string> out;
    for (const auto& a : r->skeleton().data().animations) out.push_back(a.name);
    return out;
}

std::optional<std::vector<std::string>> PCSEditorBridge::getSkeletonModelAnimationEventList(
    const std::string& animationName) {
    // Uses the checker's own lookup, so the editor offers the same event names that the listeners
    // are later checked against.
    return SkeletonChecker::getSkeletonModelAnimationEventList(skeletonRenderer.get(), animationName);
}
