#pragma once
// What a layer above the engine keeps under a transform's address (the UI toolkit's measures
// of a subtree) is dropped when the engine frees that transform, through one hook: an entry
// of a freed object would otherwise stay until its store is cleared as a whole, and a store
// that grows with every object ever measured makes each later look-up slower.
namespace engine {

class Transform;

using TransformFreedHook = void (*)(const Transform*);

// The hook runs for every transform the engine frees, before its memory goes, at the frame's
// destruction step (or at a reset). One hook; null removes it.
void setTransformFreedHook(TransformFreedHook hook);
// Runs the hook, if any (the engine's frees call it).
void notifyTransformFreed(const Transform* transform);

}  // namespace engine
