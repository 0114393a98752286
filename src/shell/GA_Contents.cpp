/*
 * Reads the active scene's name at the first call and keeps it under a mutex. A reset hook, added
 * once, clears it, so the first call after an engine reset reads the scene again.
 */
#include "shell/GA_Contents.h"

#include <mutex>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace {
std::mutex categoryMutex;
std::optional<std::string> defaultCategory;
bool resetHooked = false;
}  // namespace

std::string GA_Contents::CATEGORY_DEFAULT() {
    std::lock_guard<std::mutex> lock(categoryMutex);
    if (!resetHooked) {
        resetHooked = true;
        engine::Engine::addResetHook([] {
            std::lock_guard<std::mutex> l(categoryMutex);
            defaultCategory.reset();
        });
    }
    if (!defaultCategory) defaultCategory = engine::SceneManager::activeScene().name;
    return *defaultCategory;
}
