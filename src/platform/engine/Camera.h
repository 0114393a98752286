#pragma once
// Cameras: the projection between the world, the viewport and the screen.
//
// Camera space: x right, y up, z along the camera's forward (the world frame is
// left-handed with y up; a camera with no rotation looks along +z). Viewport points run
// from (0, 0) at the bottom-left of the camera's rect to (1, 1) at its top-right; their z
// is the distance in world units in front of the camera along its forward. Screen points
// are pixels from the bottom-left of the screen, with the same z. The camera's position
// and rotation come from its transform; its scale is ignored.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Physics.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace engine {

struct TextureAsset;

class Camera : public Behaviour {
public:
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;

    // The first enabled camera, active in the hierarchy, whose object is tagged
    // "MainCamera"; none when there is no such camera.
    static Camera* main();
    // Every enabled camera active in the hierarchy, by depth (lower first), then in the
    // order in which they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The first of allCameras whose culling mask holds the layer.
    static Camera* findForLayer(int layer);

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    uint32_t cullingMask = kEverything;
    float depth = 0;
    // The part of the screen the camera draws into, in viewport units of the screen.
    Rect rect{0, 0, 1, 1};
    // When set, the camera draws into this texture instead of the screen (a UITexture
    // can show it); its pixel rect is then the texture's, with the same viewport rect.
    std::shared_ptr<TextureAsset> targetTexture;
    // A texture to draw into, of the given pixel size.
    static std::shared_ptr<TextureAsset> createRenderTexture(const std::string& name, int width, int height);

    // Width over height of the camera's pixel rect, unless set.
    float aspect() const {
        if (aspect_ > 0) return aspect_;
        if (targetTexture) return textureAspect();
        // pixelRect's width over its height, the same products without the rest of the rect.
        const float pw = rect.width * static_cast<float>(Screen::width());
        const float ph = rect.height * static_cast<float>(Screen::height());
        return ph > 0 ? pw / ph : 1.0f;
    }
    void setAspect(float aspect) { aspect_ = aspect; }
    void resetAspect() { aspect_ = 0; }
    // A number that moves on whenever something the conversions between world and viewport
    // points read has changed: the transform's world matrix, orthographic, orthographicSize,
    // fieldOfView or aspect() (its rect, the screen's or target texture's size, a set
    // aspect). Equal numbers mean the same conversions; no two cameras ever share one, so a
    // placement made through a camera is still good while its number stays.
    // Inline, since followers ask it of both their cameras every frame.
    // Compared field by field, in registers: the View is built only when it changed.
    uint64_t viewStamp() const {
        const uint64_t world = transform()->worldVersion();
        const uint32_t size = std::bit_cast<uint32_t>(orthographicSize);
        const uint32_t fov = std::bit_cast<uint32_t>(fieldOfView);
        const uint32_t asp = std::bit_cast<uint32_t>(aspect());
        if (viewStamp_ != 0 && world == view_.world && size == view_.size && fov == view_.fov &&
            asp == view_.aspect && orthographic == view_.orthographic) [[likely]]
            return viewStamp_;
        return newViewStamp(View{world, size, fov, asp, orthographic});
    }
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    bool rendersLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    Vector3 worldToCameraPoint(const Vector3& world) const;
    Vector3 cameraToWorldPoint(const Vector3& cameraPoint) const;

    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    Vector3 screenToViewportPoint(const Vector3& screen) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the point (z is ignored).
    Ray viewportPointToRay(const Vector3& viewport) const;
    Ray screenPointToRay(const Vector3& screen) const;

    void onEnable() override;
    void onDisable() override;

private:
    // What the conversions read, as it was when viewStamp_ was given (the floats' bits).
    struct View {
        uint64_t world = 0;
        uint32_t size = 0, fov = 0, aspect = 0;
        bool orthographic = false;
        bool operator==(const View&) const = default;
    };
    float textureAspect() const;
    uint64_t newViewStamp(const View& now) const;
    float aspect_ = 0;
    uint64_t enableOrder_ = 0;
    mutable View view_;
    mutable uint64_t viewStamp_ = 0;  // 0 until first asked
};

}  // namespace engine
