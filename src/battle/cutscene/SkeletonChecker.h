#pragma once
// Developer checks of the content the cut-scene player relies on (nothing in the game
// calls them). SkeletonChecker loads every hero's model, checks its standard bones and
// both graphs its template carries: damage weights that do not add up to 1, repeated hit
// orders, listener events the animation lacks or raises more than once, and an end node
// the start cannot reach. Each finding is an error line naming the hero and the graph.
// execute_2 numbers the unnumbered hit orders of a template's normal graph.
#include <optional>
#include <string>
#include <vector>

#include "battle/cutscene/PCSTree.h"
#include "platform/engine/Component.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SkeletonChecker : public engine::MonoBehaviour {
public:
    // The bones every model must have, in the order they are checked.
    static const std::vector<std::string>& standardBones();
    // Where execute_2 looks for hero templates: the built-in templates whose names start
    // with this folder.
    static constexpr const char* kHeroTemplateFolder = "HeroTemplates/";

    // Checks every hero of the content's hero table, in table order.
    void execute();
    // The model's skeletal-animation component (it stays on screen under an object named
    // after the identifier), or none when the model cannot be loaded.
    skeleton::SkeletonAnimation* checkSkeletonValid(const std::string& shader, const std::string& assetKey,
                                                    const std::string& identifier);
    // Logs each standard bone the model lacks (the lookup logs it too); the number missing.
    static int checkModelBones(skeleton::SkeletonAnimation* model, const std::string& assetKey);
    void checkPCSTreeValid(const std::string& identifier, skeleton::SkeletonAnimation* renderer,
                           const std::string& treeName, const PCSTree* tree);
    // Every event name of the animation, duplicates kept, in time order; none without a
    // model or when the model has no such animation.
    static std::optional<std::vector<std::string>> getSkeletonModelAnimationEventList(
        skeleton::SkeletonAnimation* renderer, const std::string& animationName);
    static bool checkIfNodeConectStartNode_recursively(const PCSBase* node);
    // The first built-in hero template's normal graph: every hit of order 0 gets its
    // 1-based place among the graph's hits. False when there is no such graph.
    bool execute_2();
    static void renumberOrders(PCSTree& tree);
};

// The static link between the graph editor and the graph and model being edited.
class PCSEditorBridge {
public:
    static inline std::shared_ptr<PCSTree> pcsTree;
    static inline engine::Ref<skeleton::SkeletonAnimation> skeletonRenderer;

    static void addNodeToTreeList(std::shared_ptr<PCSBase> node);
    static void removeNodeFromTreeList(const PCSBase* node);
    static std::optional<std::vector<std::string>> getSkeletonModelBoneList();
    static std::optional<std::vector<std::string>> getSkeletonModelAnimationList();
    static std::optional<std::vector<std::string>> getSkeletonModelAnimationEventList(const std::string& animationName);
};
