#include "platform/engine/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : id_(nextId++), liveness_(std::make_shared<Liveness>()) { liveness_->object = this; }

Object::~Object() { liveness_->object = nullptr; }

}  // namespace engine
