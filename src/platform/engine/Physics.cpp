#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
// The colliders in the order they came (ray casts keep that order between equal distances).
// One leaving leaves a gap rather than shifting the list: a list of thousands of icons, each
// with a collider, turns most of them off in one filter change. The gaps are closed, in order,
// once they are the most of the list.
struct Registry {
    std::vector<Collider*> colliders;  // onEnable delivered, onDisable not since; null: a gap
    size_t gaps = 0;
    bool installed = false;
};
Registry& registry() {
    static Registry r;
    if (!r.installed) {
        r.installed = true;
        Engine::addResetHook([] {
            registry().colliders.clear();
            registry().gaps = 0;
        });
    }
    return r;
}
}  // namespace

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o) {
    float len = glm::length(d);
    direction = len > 0 && std::isfinite(len) ? d / len : Vector3(0, 0, 1);
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// A collider's slot is its place in the list only while the list holds it there: one left
// from before a reset, or from before the gaps were closed, is told apart by what the slot holds.
void Physics::add(Collider* c) {
    auto& r = registry();
    if (c->physicsSlot_ < r.colliders.size() && r.colliders[c->physicsSlot_] == c) return;
    c->physicsSlot_ = r.colliders.size();
    r.colliders.push_back(c);
}

void Physics::remove(Collider* c) {
    auto& r = registry();
    auto& v = r.colliders;
    if (c->physicsSlot_ >= v.size() || v[c->physicsSlot_] != c) return;
    v[c->physicsSlot_] = nullptr;
    c->physicsSlot_ = SIZE_MAX;
    ++r.gaps;
    if (r.gaps * 2 <= v.size()) return;
    size_t kept = 0;
    for (Collider* k : v)
        if (k) {
            k->physicsSlot_ = kept;
            v[kept++] = k;
        }
    v.resize(kept);
    r.gaps = 0;
}

size_t Physics::colliderCount() {
    size_t n = 0;
    for (Collider* c : registry().colliders)
        if (c && c->isAlive() && c->isActiveAndEnabled()) ++n;
    return n;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    if (!(maxDistance >= 0)) return hits;
    auto snapshot = registry().colliders;
    for (Collider* c : snapshot) {
        if (!c || !c->isAlive() || !c->isActiveAndEnabled()) continue;
        int layer = c->gameObject()->layer();
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) continue;
        RaycastHit h;
        if (c->raycast(ray, h, maxDistance)) hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    auto hits = raycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    RaycastHit h;
    return raycast(ray, h, maxDistance, layerMask);
}

uint32_t Physics::layerMask(std::initializer_list<const char*> layerNames) {
    uint32_t mask = 0;
    for (const char* name : layerNames) {
        int layer = Layers::nameToLayer(name);
        if (layer < 0 || layer > 31) {
            Log::error(std::string("Physics.layerMask: no layer named '") + name + "'");
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
