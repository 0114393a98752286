#pragma once
// Asset bundles for tests and tools (no GoogleTest): a model template whose root carries its
// cut-scene graphs, and a bundle file written, opened as the content download would and
// handed to the bundle manager's cache.
//
//     engine::AssetBundleWriter w;
//     qbtest::addModelTemplate(w, qbtest::modelRecord("#hero_001-spine", 100, 200, true, 10), "normal", "skill");
//     std::string error = qbtest::openBundle(w, folder, "models.bundle");  // empty when it worked
#include <memory>
#include <string>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"

namespace qbtest {

// A model with the bones "root", "Ground" (when ground; else the root stands at groundY),
// "Hitpoint" (half its height) and the animations "idle00" (1 s) and "walk00" (0.5 s).
std::shared_ptr<engine::SkeletonDataAsset> modelRecord(const std::string& key, float width, float height, bool ground,
                                                       float groundY);

// The model as an object template (skeleton, renderer and graph holder loading the named
// text assets; an empty name loads none).
void addModelTemplate(engine::AssetBundleWriter& w, const std::shared_ptr<engine::SkeletonDataAsset>& record,
                      const std::string& normalTree, const std::string& skillTree);

// An enemy skill's graph holder: a template whose object carries the named graph.
void addSkillGraphHolder(engine::AssetBundleWriter& w, const std::string& key, const std::string& treeAsset);

// Writes the bundle into dir, opens it and caches every asset in the bundle manager
// (skeleton data as "spine", the rest as "gfx"). The error, or empty.
std::string openBundle(engine::AssetBundleWriter& w, const std::string& dir, const std::string& fileName);

}  // namespace qbtest
