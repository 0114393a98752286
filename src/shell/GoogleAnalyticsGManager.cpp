#include "shell/GoogleAnalyticsGManager.h"

#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace {
std::mutex eventsMutex;
std::vector<AnalyticsEvent> events;
std::optional<std::string> defaultCategory;

const int resetHook = engine::Engine::addResetHook([] {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.clear();
    defaultCategory.reset();
});
}  // namespace

std::string GA_Contents::CATEGORY_DEFAULT() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    if (!defaultCategory) defaultCategory = engine::SceneManager::activeScene().name;
    return *defaultCategory;
}

void GoogleAnalyticsGManager::sendEventTracking(const std::string& action, const std::string& label,
                                                const std::string& category, int64_t value) {
    AnalyticsEvent e;
    e.category = category.empty() ? GA_Contents::CATEGORY_DEFAULT() : category;
    e.action = action;
    e.label = label;
    if (value != 0) e.value = value;
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.push_back(std::move(e));
    (void)resetHook;
}

std::vector<AnalyticsEvent> GoogleAnalyticsGManager::sentEvents() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    return events;
}

void GoogleAnalyticsGManager::clearSentEvents() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.clear();
}
