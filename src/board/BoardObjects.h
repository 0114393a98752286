#pragma once
// The board's one door to object pools, child attachment, atlas sprites and sounds: the
// pools by type, the widget helper and the atlas manager serve it; sounds go through a
// hook until the sound manager is available, so that it takes over in one place.
#include <functional>
#include <memory>
#include <string>

#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UISprite;
}

class BoardObjects {
public:
    // Pool names, as the pool types name them.
    using PoolType = PoolHelper::PoolType;
    static constexpr PoolType InGame = PoolType::InGame;
    static constexpr PoolType UI = PoolType::UI;
    static constexpr PoolType FX = PoolType::FX;

    // An active instance of the template from the pool, under parent with a clean local
    // transform; none (logged) without a template.
    static engine::Transform* spawn(PoolType pool, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                    engine::Transform* parent);
    // Back to the pool; an object that did not come from it is destroyed.
    static void despawn(PoolType pool, engine::Transform* instance);
    // Parents the instance with a clean local transform; layer -1 keeps its layers,
    // kParentLayer takes the parent's.
    static constexpr int kParentLayer = -2;
    static void addChild(engine::Transform* parent, engine::Transform* instance, int layer = kParentLayer);
    static void setLayerRecursively(engine::Transform* root, int layer);
    // Sets the sprite from the first loaded atlas that holds the name; false when none does.
    static bool setSprite(gui::UISprite* sprite, const std::string& spriteName);
    // Plays a sound once at a pitch drawn in [minPitch, maxPitch] through the sound
    // manager; a test may set the hook to hear the calls instead.
    using SoundHook = std::function<void(const std::string& key, float minPitch, float maxPitch)>;
    static SoundHook soundHook;
    static void playWithVaryPitch(const std::string& key, float minPitch, float maxPitch);
    static void play(const std::string& key) { playWithVaryPitch(key, 1, 1); }
};
