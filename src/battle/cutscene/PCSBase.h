#pragma once
// One node of a cut-scene graph: it waits its delay after its parent's finish, does its
// one thing (`onPresent`) and reports its finish, which starts its children. Nodes are
// content objects owned by their tree (not components); a play works on copies made by
// `clone`, whose `parent` and `children` still point at the tree's own nodes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/Value.h"
#include "platform/engine/Object.h"

class PCSController;
class PCSTree;

class PCSBase {
public:
    using OnFinishedCallBack = std::function<void(PCSBase*)>;

    enum class Destination : int32_t { Self = 0, Target = 1, Center = 2 };
    enum class SpawnOn : int32_t { Self = 0, Target = 1, FixPosition = 2 };
    enum class FixPosition : int32_t {
        Pos_Center = 0,
        Pos_Hero_1 = 1,
        Pos_Hero_2 = 2,
        Pos_Hero_3 = 3,
        Pos_Hero_4 = 4,
        Pos_Hero_5 = 5,
        Pos_Enemy_1 = 6,
        Pos_Enemy_2 = 7,
        Pos_Enemy_3 = 8,
        Pos_Enemy_4 = 9,
        Pos_Enemy_5 = 10,
    };

    // The node box in the graph editor; never read in play.
    struct WindowRect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    virtual ~PCSBase() = default;

    OnFinishedCallBack onFinishedCallBack;       // run time: set on each played copy
    engine::Ref<PCSController> pcsController;    // run time: the player of this copy
    uint64_t play = 0;                           // run time: the player's play this copy belongs to
    std::weak_ptr<PCSTree> playTree;             // run time: the tree its children belong to
    int32_t psc_id = 0;
    float delay = 0;                             // seconds from the parent's finish to onPresent
    PCSBase* parent = nullptr;                   // a node of the same tree, or none
    std::vector<PCSBase*> children;              // nodes of the same tree, started in order
    WindowRect windowRect;
    std::string windowTitle;
    // The engine's hide-and-don't-save marks, set by the enable hook.
    bool hideAndDontSave = false;

    // The enable hook: run when a node is loaded and when it is copied.
    virtual void onEnable();
    virtual void onPresent() = 0;
    virtual void onFinished();

    // The readable class name used in the node logs.
    virtual std::string className() const = 0;
    // A fresh copy of this node (settings, id, delay and links), its enable hook run.
    virtual std::shared_ptr<PCSBase> clone() const = 0;
    // Reads the kind's own settings from its content record; false (with a reason) when
    // a setting has the wrong type.
    virtual bool readSettings(const Value& node, std::string& error);
    // Reads the kind's links to other nodes of its tree (by "psc_id"), once every node
    // of the tree exists; false (with a reason) when a link is malformed.
    using LinkLookup = std::function<PCSBase*(int32_t)>;
    virtual bool readLinks(const Value& node, const LinkLookup& byId, std::string& error);
    // Animation-event listeners are skipped over when a node's link to the start is
    // followed (the listener's own parent counts instead).
    virtual bool isAnimationEventListener() const { return false; }

protected:
    PCSBase() = default;
    PCSBase(const PCSBase&) = default;
    PCSBase& operator=(const PCSBase&) = default;

    // Copies the node and runs the copy's enable hook.
    template <typename T>
    static std::shared_ptr<PCSBase> cloneAs(const T& self) {
        auto copy = std::make_shared<T>(self);
        copy->onFinishedCallBack = nullptr;
        copy->pcsController = nullptr;
        copy->onEnable();
        return copy;
    }
    void logPresent() const;
    void logFinished() const;
};

// The node as the kind T, or none. Plays ask this of every node they pass; a kind that
// nothing derives from (final) is told by its type record alone, without a cast's walk.
template <typename T, typename Node>
T* pcsNodeAs(Node* node) {
    using Kind = std::remove_const_t<T>;
    if constexpr (std::is_final_v<Kind>)
        return node && typeid(*node) == typeid(Kind) ? static_cast<T*>(node) : nullptr;
    else
        return dynamic_cast<T*>(node);
}
