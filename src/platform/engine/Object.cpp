#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/BlockCache.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
// Objects are made on workers too; the answers kept against it are read on the main thread.
std::atomic<uint64_t> objectStructureVersion{1};
}  // namespace

uint64_t structureVersion() { return objectStructureVersion.load(std::memory_order_relaxed); }

void structureChanged() { objectStructureVersion.fetch_add(1, std::memory_order_relaxed); }

Object::Object() : id_(nextId++), liveness_(std::allocate_shared<Liveness>(BlockCache<Liveness>{})) {
    liveness_->object = this;
    structureChanged();  // a new object may take a freed one's address
}

Object::~Object() {
    alive_ = false;
    liveness_->object = nullptr;
    structureChanged();
}

}  // namespace engine
