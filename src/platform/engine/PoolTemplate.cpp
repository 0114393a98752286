/*
 * Builds pool instances from a factory or a named Templates entry, and keeps one counter, shared
 * by all templates, that dates answers read from their names.
 */
#include "platform/engine/PoolTemplate.h"

#include "platform/engine/EngineCore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"

namespace engine {

std::shared_ptr<PoolTemplate> PoolTemplate::registered(const std::string& templateName) {
    auto t = std::make_shared<PoolTemplate>();
    t->name_ = templateName;
    // Kept apart from name_, so a later setName changes the label but not the entry instantiate
    // looks up.
    t->registeredName_ = templateName;
    return t;
}

std::shared_ptr<PoolTemplate> PoolTemplate::fromFactory(const std::string& name, Factory factory) {
    auto t = std::make_shared<PoolTemplate>();
    t->name_ = name;
    t->factory_ = std::move(factory);
    return t;
}

namespace {
uint64_t templateNames = 1;
}

void PoolTemplate::setName(const std::string& name) {
    name_ = name;
    // Renaming a template no pool holds leaves earlier answers standing.
    if (heldByPools_ > 0) ++templateNames;
}

uint64_t PoolTemplate::namesVersion() { return templateNames; }

GameObject* PoolTemplate::instantiate(Transform* parent) const {
    GameObject* go = nullptr;
    if (factory_) {
        // No std::function per build: a miss of the pool builds one object each time.
        EngineCore::guardedCall("pool template factory", [&] { go = factory_(parent); });
        // A factory may have ignored the parent it was given.
        if (go && go->transform()->parent() != parent) go->transform()->setParent(parent, false);
    } else if (!registeredName_.empty()) {
        go = Templates::instantiate(registeredName_, parent);
    }
    // A template with neither source also ends here, go still being null.
    if (!go) Log::error("PoolTemplate '" + name_ + "' built no object");
    return go;
}

}  // namespace engine
