#pragma once
// Reads cut-scene graphs from their content form: a JSON text asset of a content bundle.
//
//   { "treeHead": 0, "multiTarget": false,
//     "nodes": [                                  (the tree's list order)
//       { "kind": "PCSStart", "psc_id": 0, "delay": 0.5, "parent": null, "children": [1] },
//       { "kind": "PCSShowDamage", "psc_id": 1, "delay": 0, "parent": 0, "children": [2],
//         "weight": 0.5, "order": 1, "skill_id": 1 },
//       { "kind": "PCSEnd", "psc_id": 2, "delay": 0, "parent": 1, "children": [] } ] }
//
// "kind" is the node's class name; "parent", "children" and "treeHead" name nodes by
// "psc_id"; "windowRect" ([x, y, width, height]) and "windowTitle" are optional editor
// data; each kind reads its own settings. A text that breaks any of these rules (not JSON,
// an unknown kind, a duplicate id, a reference to no node, a cycle of parents, a head that
// is not a start node, a setting of the wrong type, a delay beyond kLongestDelaySeconds)
// gives no tree and a logged error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/PCSTree.h"

class PCSTreeLoader {
public:
    using Factory = std::function<std::shared_ptr<PCSBase>()>;

    // The tree of a JSON text, named treeName; none (error set and logged) when refused.
    static std::shared_ptr<PCSTree> parse(const std::string& text, const std::string& treeName,
                                          std::string* error = nullptr);
    // The tree of a text asset of the content bundles. A tree is read once per asset, so
    // every holder of the asset shares it (and the repairs a play writes into it).
    static std::shared_ptr<PCSTree> load(const std::string& assetName);

    // Node kinds by class name; every kind of this folder is known from the start, other
    // kinds (tests' probes) register themselves.
    static void registerKind(const std::string& kind, Factory factory);
    static bool hasKind(const std::string& kind);
    static std::vector<std::string> kinds();

    // The longest delay a node may hold, in seconds. A cut-scene's node waits its delay at the
    // normal pace while the battle waits for the play to end; the content's graphs use
    // fractions of a second, and a minute per node is already far beyond any staging.
    static constexpr double kLongestDelaySeconds = 60.0;
};
