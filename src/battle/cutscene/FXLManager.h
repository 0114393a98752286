#pragma once
// Effects by id ("GFX0127"): an effect template is taken from the "FX" pool, attached
// under a parent and played; the component on the effect's root answers its length,
// ends it, and sets its sorting orders.
//
// A small stand-in until the cut-scene and effect services land: an effect's template is
// the one the template registry holds under "Template_GFX_" and the id's four digits, or
// else the engine template of that name, which is then added to the registry (the full
// service loads the content asset "#gfx_" + digits there instead). The public operations
// keep the names and meaning of the full service, which replaces this file in place.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/GameObject.h"

class FXLManager : public engine::MonoBehaviour {
public:
    enum class PlayType { Default = 0, Once = 1, Loop = 2 };
    using OnFXEnd = std::function<void(FXLManager*)>;

    // Spawns and plays the effect under parent. layer -1 keeps the effect's own layers,
    // any other value puts the whole effect on it. None when no template exists for the id.
    static FXLManager* playGFX(const std::string& fxId, engine::GameObject* parent, int layer = -1);
    // The template name of an effect id: "Template_GFX_" and its last four characters.
    static std::string templateNameOf(const std::string& fxId);

    // Plays every particle system of the effect; with onEnd, calls it after duration().
    void playFX(PlayType playType = PlayType::Default, OnFXEnd onEnd = nullptr);
    // The effect's length in seconds: the longest of its particle systems (0 without one).
    float duration() const;
    // Back to the "FX" pool at once (destroyed when it did not come from it).
    void despanwnFXImmediately();
    void setEmissionEnabled(bool enabled);
    // Every renderer under the effect, inactive ones included, gets the order, or with
    // relative its first-seen order plus the value.
    void setSortingOrder(int order, bool relative = false);

    const std::string& fxId() const { return fxId_; }

private:
    std::string fxId_;
    std::map<uint64_t, int> firstSortingOrders_;
};
