#pragma once
// The screen stack. It creates screens from their templates (Layer pool), makes one of
// them current, hides the current one before showing the next, goes back one screen and
// can bring a listed screen to the top. Screens are found by their exact type.
//
// The stack operations refuse to start while any listed screen is still showing or
// hiding ("not all layer is static, cannot add layer."); the player taps again.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/PoolHelper.h"
#include "foundation/Singleton.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/Layer.h"

class LayerController : public Singleton<LayerController> {
public:
    using OnLayerShow = std::function<void(Layer*)>;

    std::vector<engine::Ref<Layer>> layers;  // history order; the top is last
    engine::Ref<Layer> previousLayer;
    engine::Ref<Layer> currentLayer;
    OnLayerShow onLayerShow;

    // A new empty history; previous and current stay as they are.
    void init();
    bool isAllLayerStaticOrHidden() const;
    // The last listed screen (reads the list, not currentLayer).
    Layer* getCurrentLayer() const;
    int GetLayerIndex(const Layer* layer) const;

    // The first listed screen whose exact type is T.
    template <typename T>
    T* GetLayer() const {
        for (const auto& l : layers)
            if (Layer* p = l.get(); p && typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return nullptr;
    }

    // A new screen instance, initialised and attached under the first UI root but
    // neither listed nor shown; none when the template has no T.
    template <typename T>
    T* CreateLayer(const std::shared_ptr<engine::PoolTemplate>& tpl, std::shared_ptr<Layer::LayerInfo> info) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, tpl);
        if (!t) return nullptr;
        T* layer = t->gameObject()->getComponent<T>();
        if (!layer) return nullptr;
        layer->init(std::move(info));
        attachUnderUIRoot(t->gameObject());
        return layer;
    }

    void addLayer(const std::shared_ptr<engine::PoolTemplate>& tpl, std::shared_ptr<Layer::LayerInfo> info, bool isTop);
    void switchLayer(Layer* layer, bool isTop);
    void removeLayer();
    void ShowLayerOnTop(Layer* layer, bool keepHistory);
    void InsertHiddenLayerAt(int idx, Layer* layer);

    static constexpr const char* kNotStaticWarning = "not all layer is static, cannot add layer.";

private:
    bool guard() const;
    void dropFromList(const Layer* layer);
    static void attachUnderUIRoot(engine::GameObject* go);
    static std::string nameOf(const Layer* layer);
};
