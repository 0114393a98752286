#pragma once
// The component on the root of every particle-effect template, and the static entry
// that starts an effect by id ("GFX" + four digits) under a parent object.
//
// Templates come from TemplateGManager ("Template_GFX_" + digits) or, failing that, from
// the content asset "#gfx_" + digits, which is then registered there for later calls.
// Instances come from the FX pool and go back there by themselves: after the end
// callback when one was given, else on the first frame at which the head particle
// system has stopped and no particle of the effect is alive.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Renderer.h"

class FXLManager : public engine::MonoBehaviour {
public:
    enum class PlayType : int32_t { Default = 0, Once = 1, Loop = 2 };
    using OnFXEnd = std::function<void(FXLManager*)>;

    // Spawns and plays the effect under parent. layer -1 keeps the effect's own layers,
    // any other value puts the whole effect on it. None when the id has neither a
    // template nor a content asset.
    static FXLManager* playGFX(const std::string& fxId, engine::GameObject* parent, int layer = -1);
    // The same from a template at hand. None for a null template or one whose root has
    // no FXLManager (that instance goes back to the pool).
    static FXLManager* playGFX(const std::shared_ptr<engine::PoolTemplate>& tpl, engine::GameObject* parent,
                               int layer = -1);
    // The pool template of an effect id (registered, or made from its content asset and
    // registered); none when the id has neither.
    static std::shared_ptr<engine::PoolTemplate> templateOf(const std::string& fxId);
    // "GFX0166" -> "Template_GFX_0166".
    static std::string templateNameOf(const std::string& fxId);
    // "GFX0166" -> "#gfx_0166".
    static std::string assetKeyOf(const std::string& fxId);
    // Re-binds each particle renderer's material to the application's shader of the same
    // name, when the application has one.
    static void reassignParticleSystemShader(engine::Transform* fx);
    // The shaders the running application knows, by name.
    static void registerApplicationShader(const std::string& shaderName);
    static bool hasApplicationShader(const std::string& shaderName);

    // Plays the head system with its children. With onFXEnd, calls it `duration()`
    // seconds (game time, display pace: at once at the instant pace, before playFX
    // returns) later and returns the effect to the pool.
    void playFX(PlayType playType = PlayType::Default, OnFXEnd onFXEnd = nullptr);
    void pauseFX();
    // Emission ends; the effect goes back to the pool once its last particle is gone.
    void stopAndDespawnFX();
    // Back to the FX pool at once (destroyed when it did not come from it).
    void despanwnFXImmediately();
    void despawnFX() { despanwnFXImmediately(); }
    void setEmissionEnabled(bool enabled);
    // Every renderer under the effect, inactive ones included, gets the order, or with
    // relative the order it had at the first call on this instance plus the value.
    void setSortingOrder(int targetSortingOrder, bool relative = false);

    // The head system's authored duration in seconds (0 before init).
    float duration() const { return duration_; }
    engine::ParticleSystem* ps_head() const { return ps_head_.get(); }
    const std::vector<engine::Ref<engine::ParticleSystem>>& psList() const { return psList_; }
    bool waitingForEnd() const { return waitingForEnd_; }
    // The id this instance was last started under by playGFX (empty otherwise).
    const std::string& fxId() const { return fxId_; }

    // Finds the head system, the system list and the duration, once per instance.
    void init();

    void start() override;
    void onSpawned() override;
    void update() override;

private:
    engine::Routine waitForEnd(float seconds);
    bool cameFromPool() const;

    std::vector<engine::Ref<engine::ParticleSystem>> psList_;
    bool psListKnown_ = false;
    engine::Ref<engine::ParticleSystem> ps_head_;
    float duration_ = 0;
    bool waitingForEnd_ = false;
    // Found not to be a spawned instance of the effects' pool: a pool takes back only the
    // instances it made, so such an effect never becomes one, and its finished play is no
    // longer looked up every frame.
    bool notFromPool_ = false;
    OnFXEnd _onFXEnd;
    // Keyed by the renderer's object id: the order it had when first seen.
    std::map<uint64_t, int> sortingOrderCache;
    std::string fxId_;
};
