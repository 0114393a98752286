/*
 * Turns JSON text into a linked cut-scene graph, or into nothing at all. parse makes the nodes
 * first and the links second, because a link may name a node further down the list; it then checks
 * both link directions for cycles, resolves the head and runs the enable hooks last. A failed
 * check leaves through refuse, so a half-built tree is dropped with its shared pointer. load puts
 * a cache in front of parse, keyed by asset record, while one registry maps the kind names to the
 * factories that parse calls.
 */
#include "battle/cutscene/PCSTreeLoader.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "battle/cutscene/PCSCameraNodes.h"
#include "battle/cutscene/PCSEffectNodes.h"
#include "battle/cutscene/PCSEnd.h"
#include "battle/cutscene/PCSMoveNodes.h"
#include "battle/cutscene/PCSShowDamage.h"
#include "battle/cutscene/PCSSkillEffectTrigger.h"
#include "battle/cutscene/PCSSkillMovie.h"
#include "battle/cutscene/PCSStart.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"

namespace {

// The table is built on the first call, so a registration made during static initialisation
// already finds it filled.
std::map<std::string, PCSTreeLoader::Factory>& registry() {
    static std::map<std::string, PCSTreeLoader::Factory> kinds = {
        {"PCSStart", [] { return std::make_shared<PCSStart>(); }},
        {"PCSEnd", [] { return std::make_shared<PCSEnd>(); }},
        {"PCSShowDamage", [] { return std::make_shared<PCSShowDamage>(); }},
        {"PCSSkillEffectTrigger", [] { return std::make_shared<PCSSkillEffectTrigger>(); }},
        {"PCSSkillMovie", [] { return std::make_shared<PCSSkillMovie>(); }},
        {"PCSCameraColor", [] { return std::make_shared<PCSCameraColor>(); }},
        {"PCSCameraShake", [] { return std::make_shared<PCSCameraShake>(); }},
        {"PCSCameraState", [] { return std::make_shared<PCSCameraState>(); }},
        {"PCSMove", [] { return std::make_shared<PCSMove>(); }},
        {"PCSFlip", [] { return std::make_shared<PCSFlip>(); }},
        {"PCSShoot", [] { return std::make_shared<PCSShoot>(); }},
        {"PCSPlayFX", [] { return std::make_shared<PCSPlayFX>(); }},
        {"PCSStopFX", [] { return std::make_shared<PCSStopFX>(); }},
        {"PCSSkeletonAnimation", [] { return std::make_shared<PCSSkeletonAnimation>(); }},
        {"PCSAnimationEvent", [] { return std::make_shared<PCSAnimationEvent>(); }},
    };
    return kinds;
}

// Trees already read, by asset record (dropped with the record).
std::map<const engine::Asset*, std::pair<std::weak_ptr<engine::Asset>, std::shared_ptr<PCSTree>>>& loaded() {
    // The raw pointer is only a key. The weak pointer beside it tells whether the record that made
    // the entry still lives, since a later asset may be given the address of a freed one.
    static std::map<const engine::Asset*, std::pair<std::weak_ptr<engine::Asset>, std::shared_ptr<PCSTree>>> m;
    static bool hooked = false;
    // The flag keeps the hook to one registration, however often the cache is reached. The hook
    // empties the map, so a tree read before an engine reset is not handed out after it.
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { loaded().clear(); });
    }
    return m;
}

// Takes JSON integers only, so 1.0 and "1" both fail. The range is checked on 64 bits before the
// cast: 4294967296 would otherwise become 0 and pass for another node's id. On failure out keeps
// its value.
bool readId(const Value& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
}

// Returns a null tree, so a check in parse can log, report and leave in one statement. error gets
// the same text as the log, and a successful parse leaves it untouched.
std::shared_ptr<PCSTree> refuse(const std::string& treeName, const std::string& reason, std::string* error) {
    const std::string message = "PCSTreeLoader: tree " + treeName + " refused: " + reason;
    DebugHelper::LogError(message);
    if (error) *error = message;
    return nullptr;
}

}  // namespace

// Replaces the factory of a kind that is already known. A factory must give a fresh, non-null node
// on each call, because parse writes the id, fields and links straight into it.
void PCSTreeLoader::registerKind(const std::string& kind, Factory factory) { registry()[kind] = std::move(factory); }

bool PCSTreeLoader::hasKind(const std::string& kind) { return registry().count(kind) > 0; }

// The names come out sorted, as the map is ordered by key.
std::vector<std::string> PCSTreeLoader::kinds() {
    std::vector<std::string> out;
    for (const auto& [k, f] : registry()) out.push_back(k);
    return out;
}

std::shared_ptr<PCSTree> PCSTreeLoader::parse(const std::string& text, const std::string& treeName,
                                              std::string* error) {
    // The last argument turns parse exceptions off: broken text gives a discarded value, which the
    // next check refuses.
    Value doc = Value::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return refuse(treeName, "not a JSON object", error);
    auto tree = std::make_shared<PCSTree>();
    tree->name = treeName;
    if (doc.contains("multiTarget")) {
        if (!doc["multiTarget"].is_boolean()) return refuse(treeName, "\"multiTarget\" is not a boolean", error);
        tree->multiTarget = doc["multiTarget"].get<bool>();
    }
    if (!doc.contains("nodes") || !doc["nodes"].is_array()) return refuse(treeName, "no \"nodes\" list", error);
    const Value& nodes = doc["nodes"];

    // First pass: make every node with its own fields and settings.
    std::map<int32_t, PCSBase*> byId;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Value& n = nodes[i];
        // Errors of this pass give the list position, since the id may be the very thing that is
        // missing. The second pass can give the psc_id.
        const std::string at = "node " + std::to_string(i);
        if (!n.is_object()) return refuse(treeName, at + " is not an object", error);
        if (!n.contains("kind") || !n["kind"].is_string()) return refuse(treeName, at + " has no \"kind\"", error);
        const std::string kind = n["kind"].get<std::string>();
        auto it = registry().find(kind);
        if (it == registry().end()) return refuse(treeName, at + " has the unknown kind " + kind, error);
        auto node = it->second();
        if (!n.contains("psc_id") || !readId(n["psc_id"], node->psc_id))
            return refuse(treeName, at + " has no 32-bit \"psc_id\"", error);
        // Links and head are resolved through byId, so a second node with the same id would take
        // over the links meant for the first.
        if (byId.count(node->psc_id))
            return refuse(treeName, at + " repeats the psc_id " + std::to_string(node->psc_id), error);
        // Without the key the node keeps the delay its factory gave it. The limits are tested on
        // the double, before it is narrowed to float: 60 passes and 60.5 is refused.
        if (n.contains("delay")) {
            const Value& d = n["delay"];
            if (!d.is_number() || !std::isfinite(d.get<double>()) || d.get<double>() < 0)
                return refuse(treeName, at + " has a delay that is not a number of seconds", error);
            if (d.get<double>() > kLongestDelaySeconds)
                return refuse(treeName,
                              at + " has a delay of " + ObjectExtensions::ToString(d.get<double>()) +
                                  " s, longer than the longest a node may wait (" +
                                  ObjectExtensions::ToString(kLongestDelaySeconds) + " s)",
                              error);
            node->delay = d.get<float>();
        }
        if (n.contains("windowRect")) {
            const Value& r = n["windowRect"];
            if (!r.is_array() || r.size() != 4) return refuse(treeName, at + " has a malformed windowRect", error);
            // Reading a float from an entry of another type would throw, so all four are checked
            // before the first is read.
            for (const auto& c : r)
                if (!c.is_number()) return refuse(treeName, at + " has a malformed windowRect", error);
            node->windowRect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        }
        // On a start node this title does not last: its enable hook, run at the end of parse, sets
        // "Start" over it.
        if (n.contains("windowTitle")) {
            if (!n["windowTitle"].is_string()) return refuse(treeName, at + " has a malformed windowTitle", error);
            node->windowTitle = n["windowTitle"].get<std::string>();
        }
        std::string why;
        // The kind checks its own fields and explains a refusal in why. Links to other nodes have
        // to wait for readLinks, as their targets may not exist yet.
        if (!node->readSettings(n, why)) return refuse(treeName, at + ": " + why, error);
        // The raw pointer is taken before the move empties node. It stays valid as the list grows,
        // because only the shared pointers move and not the nodes.
        byId[node->psc_id] = node.get();
        tree->treeList.push_back(std::move(node));
    }

    // Second pass: the links, by id.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Value& n = nodes[i];
        // The same index fits both lists, because the first pass adds one node for each entry or
        // refuses the text.
        PCSBase* node = tree->treeList[i].get();
        const std::string at = "node " + std::to_string(node->psc_id);
        // A null parent and a missing one mean the same: the node has none.
        if (n.contains("parent") && !n["parent"].is_null()) {
            int32_t p = 0;
            if (!readId(n["parent"], p) || !byId.count(p))
                return refuse(treeName, at + " names a parent that is not in the tree", error);
            node->parent = byId[p];
        }
        // The children keep their order in the text. Only this node's list is filled here; a
        // child's parent comes from its own entry.
        if (n.contains("children")) {
            if (!n["children"].is_array()) return refuse(treeName, at + " has a malformed children list", error);
            for (const auto& c : n["children"]) {
                int32_t id = 0;
                if (!readId(c, id) || !byId.count(id))
                    return refuse(treeName, at + " names a child that is not in the tree", error);
                node->children.push_back(byId[id]);
            }
        }
        std::string why;
        // Gives null for an unknown id and leaves it to the kind to judge that. find is used
        // because operator[] would add an empty entry to byId.
        auto lookup = [&byId](int32_t id) -> PCSBase* {
            auto it = byId.find(id);
            return it == byId.end() ? nullptr : it->second;
        };
        if (!node->readLinks(n, lookup, why)) return refuse(treeName, at + ": " + why, error);
    }
    // Following parents must end: a walk longer than the tree has nodes is a cycle.
    for (const auto& node : tree->treeList) {
        // A walk without a cycle takes fewer steps than there are nodes. With three nodes, where 1
        // and 2 name each other as parent, the walk from 1 goes 2, 1, 2, 1 and its fourth step is
        // refused.
        size_t steps = 0;
        for (const PCSBase* p = node->parent; p; p = p->parent)
            if (++steps > tree->treeList.size())
                return refuse(treeName, "the parents of node " + std::to_string(node->psc_id) + " form a cycle",
                              error);
    }
    // The player follows children: a node reachable from itself would start again each time
    // it finishes, and the play would never end (at zero delays, a call loop).
    {
        // Open marks a node on the path being walked, Done one whose children have all been
        // searched without a cycle. Only an Open child closes a loop; a Done child has merely been
        // reached by a second way.
        enum class Mark { None, Open, Done };
        std::map<const PCSBase*, Mark> marks;
        // Held in a std::function so that the lambda can call itself. It returns the node at which
        // the loop closes, for the message, or null.
        std::function<const PCSBase*(const PCSBase*)> cycleFrom = [&](const PCSBase* node) -> const PCSBase* {
            marks[node] = Mark::Open;
            for (const PCSBase* child : node->children) {
                if (!child) continue;
                // A child met for the first time gets its mark from operator[], which creates the
                // zero value. None must therefore stay first in the enum.
                const Mark m = marks[child];
                if (m == Mark::Open) return child;
                if (m == Mark::None)
                    if (const PCSBase* found = cycleFrom(child)) return found;
            }
            marks[node] = Mark::Done;
            return nullptr;
        };
        // The search starts from every unmarked node and not just from the head, so a cycle among
        // nodes that the head does not reach is refused too.
        for (const auto& node : tree->treeList)
            if (marks[node.get()] == Mark::None)
                if (const PCSBase* looped = cycleFrom(node.get()))
                    return refuse(treeName,
                                  "the children links through node " + std::to_string(looped->psc_id) + " form a cycle",
                                  error);
    }
    int32_t head = 0;
    if (!doc.contains("treeHead") || !readId(doc["treeHead"], head) || !byId.count(head))
        return refuse(treeName, "\"treeHead\" names no node of the tree", error);
    // The cast gives null when the id belongs to a node of another kind, so an existing id alone
    // does not make a head.
    tree->treeHead = dynamic_cast<PCSStart*>(byId[head]);
    if (!tree->treeHead) return refuse(treeName, "the head is not a PCSStart", error);
    // The enable hook runs once each node has been loaded.
    for (const auto& node : tree->treeList) node->onEnable();
    return tree;
}

// Finds the text asset by name and returns its cached tree, or parses it under the asset's name. A
// missing manager, a missing asset and a refused text each give null after a logged error.
std::shared_ptr<PCSTree> PCSTreeLoader::load(const std::string& assetName) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    if (!bundles) {
        DebugHelper::LogError("PCSTreeLoader: no content to load tree " + assetName + " from");
        return nullptr;
    }
    auto asset = bundles->Load<engine::TextAsset>(assetName, true);
    if (!asset) {
        DebugHelper::LogError("PCSTreeLoader: tree " + assetName + " is not a text asset of the content");
        return nullptr;
    }
    auto& cache = loaded();
    auto it = cache.find(asset.get());
    // An entry whose record has gone is not used even when the address matches; the text is parsed
    // again and the entry overwritten.
    if (it != cache.end() && !it->second.first.expired()) return it->second.second;
    auto tree = parse(asset->text, assetName);
    // A refused tree is not cached, so the next load parses the text and logs the error again. The
    // entry holds the asset weakly and does not keep it alive.
    if (tree) cache[asset.get()] = {asset, tree};
    return tree;
}
