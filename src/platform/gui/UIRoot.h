#pragma once
// The UI root: the top object of a UI tree. It decides how many UI pixels the screen
// is tall (activeHeight) and scales its object so that the screen is 2 world units tall
// (scale 2 / activeHeight), so UI pixels under it stay the same size on any screen.
//
// Scaling styles:
//   Flexible  the screen's pixel height, kept within [minimumHeight, maximumHeight];
//   Constrained (and ConstrainedOnMobiles, the same on a phone): fitHeight gives
//             manualHeight; fitWidth gives round(manualWidth / aspect); both give the
//             larger of the two fits (the one that keeps the whole manual area on screen).
// pixelSizeAdjustment = activeHeight / screen height: UI pixels per screen pixel.
//
// The screen size is engine::Screen's (setScreenSize is a shorthand for its
// setResolution).
#include <vector>

#include "platform/gui/UIRect.h"

namespace gui {

class UIRoot : public engine::Behaviour {
public:
    enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };

    Scaling scalingStyle = Scaling::Constrained;
    int manualWidth = 1280;
    int manualHeight = 720;
    int minimumHeight = 320;
    int maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;

    int activeHeight() const;
    float pixelSizeAdjustment() const;
    // UI pixels per screen pixel for a screen of the given height.
    float getPixelSizeAdjustment(int screenHeight) const;
    // The adjustment of the root above the object (1 when there is none).
    static float getPixelSizeAdjustment(engine::GameObject* go);
    // Applies the scale to the root's object now (also done every frame).
    void updateScale();

    // Roots in creation order; the first is "the first UI root" of the scene.
    static std::vector<UIRoot*> list();
    static UIRoot* first();

    static Vector2 screenSize();
    static void setScreenSize(int width, int height);
    static void resetForTests();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override { updateScale(); }
    void update() override { updateScale(); }
};

}  // namespace gui
