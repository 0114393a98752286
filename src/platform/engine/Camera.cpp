/*
 * Keeps a registry of enabled cameras and converts points between world, camera, viewport and
 * screen space. The registry is filled and emptied by onEnable and onDisable, and the lookups
 * filter it again by whether a camera is alive and active. World to screen goes through camera
 * space and then the viewport; the way back undoes the same steps, so both directions must keep
 * using the same half extents and pixel rect.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace engine {

namespace {
struct Registry {
    std::vector<Camera*> cameras;  // enabled ones
    uint64_t nextOrder = 0;
    bool installed = false;
};
Registry& registry() {
    static Registry r;
    // The flag is set before the hook is added, so the hook is installed once and its own calls to
    // registry() go straight through.
    if (!r.installed) {
        r.installed = true;
        Engine::addResetHook([] {
            registry().cameras.clear();
            registry().nextOrder = 0;
        });
    }
    return r;
}
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Shared by every camera: a stamp once given is never given again.
uint64_t viewStamps = 0;
}  // namespace

void Camera::onEnable() {
    auto& r = registry();
    // A fresh number at each enabling puts a camera that was switched off and on again behind
    // those enabled meanwhile.
    enableOrder_ = r.nextOrder++;
    if (std::find(r.cameras.begin(), r.cameras.end(), this) == r.cameras.end()) r.cameras.push_back(this);
}

void Camera::onDisable() {
    auto& c = registry().cameras;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : registry().cameras)
        if (c->isAlive() && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

// Depth plays no part here: among the tagged cameras the one enabled earliest wins.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : registry().cameras)
        if (c->isAlive() && c->isActiveAndEnabled() && c->gameObject()->tag() == "MainCamera")
            if (!best || c->enableOrder_ < best->enableOrder_) best = c;
    return best;
}

Camera* Camera::findForLayer(int layer) {
    for (Camera* c : allCameras())
        if (c->rendersLayer(layer)) return c;
    return nullptr;
}

std::shared_ptr<TextureAsset> Camera::createRenderTexture(const std::string& name, int width, int height) {
    auto texture = std::make_shared<TextureAsset>();
    texture->name = name;
    texture->width = width;
    texture->height = height;
    return texture;
}

// For example, a rect of (0.25, 0.1, 0.5, 0.8) on a 1280 by 720 screen gives (320, 72, 640, 576)
// in pixels.
Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetTexture ? targetTexture->width : Screen::width());
    float h = static_cast<float>(targetTexture ? targetTexture->height : Screen::height());
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

// Needs targetTexture to be set; aspect() calls it only after checking that. An empty height gives
// 1 instead of a division by zero.
float Camera::textureAspect() const {
    // pixelRect's width over its height, the same products without the rest of the rect.
    const float pw = rect.width * static_cast<float>(targetTexture->width);
    const float ph = rect.height * static_cast<float>(targetTexture->height);
    return ph > 0 ? pw / ph : 1.0f;
}

uint64_t Camera::newViewStamp(const View& now) const {
    view_ = now;
    // Counting up before the stamp is taken makes the first one 1, which leaves 0 to mean that
    // none was given yet.
    viewStamp_ = ++viewStamps;
    return viewStamp_;
}

Vector3 Camera::worldToCameraPoint(const Vector3& world) const {
    const Transform* t = transform();
    // Only position and rotation are undone, which is why the transform's scale has no effect.
    return glm::inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::cameraToWorldPoint(const Vector3& p) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * p;
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    Vector3 c = worldToCameraPoint(world);
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect();
    } else {
        // A point at or behind the camera's plane has no image; keep the sign so that
        // callers can still tell in front from behind by z.
        float z = std::fabs(c.z) < 1e-6f ? 1e-6f : c.z;
        halfH = z * std::tan(fieldOfView * 0.5f * kDegToRad);
        halfW = halfH * aspect();
    }
    // Dividing by the half extents gives -1 to 1 across the view, then shifted to 0 to 1. With
    // size 5 and aspect 2, a camera-space x of 5 gives 5 / 10 * 0.5 + 0.5 = 0.75.
    return {c.x / halfW * 0.5f + 0.5f, c.y / halfH * 0.5f + 0.5f, c.z};
}

// The z given is the depth at which the point is placed. For a perspective camera the view shrinks
// to nothing at z = 0, so every viewport point there maps to the camera's own position.
Vector3 Camera::viewportToWorldPoint(const Vector3& v) const {
    float halfH;
    if (orthographic)
        halfH = orthographicSize;
    else
        halfH = v.z * std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * aspect();
    return cameraToWorldPoint({(v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z});
}

Vector3 Camera::viewportToScreenPoint(const Vector3& v) const {
    Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::screenToViewportPoint(const Vector3& s) const {
    Rect p = pixelRect();
    // An empty pixel rect is treated as one pixel wide or high, so the division stays finite.
    float w = p.width > 0 ? p.width : 1.0f;
    float h = p.height > 0 ? p.height : 1.0f;
    return {(s.x - p.x) / w, (s.y - p.y) / h, s.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const Vector3& viewport) const {
    // Orthographic rays all run along forward, while perspective rays fan out from the camera's
    // position through this near-plane point. With a near plane of 0 the perspective direction
    // would be a zero vector.
    Vector3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::screenPointToRay(const Vector3& screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

}  // namespace engine
