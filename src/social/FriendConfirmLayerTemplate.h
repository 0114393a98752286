/*
 * Builds the object tree of a confirm screen for whichever layer class is passed in. That class
 * must expose the label, container and template fields assigned here, and both click handlers,
 * under exactly these names; AddFriendLayer does.
 */
#pragma once
// The layout both friend confirm layers are made from: the description, the current friend's
// caption and value, the place for the friend's row, and the confirm and cancel buttons.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"

// Returns the new root with its layer component already wired; the labels are created but given no
// text here.
template <class FriendLayer>
engine::GameObject* buildFriendConfirmLayer(engine::Transform* parent, const char* name,
                                            std::shared_ptr<engine::PoolTemplate> friendNodeTemplate) {
    auto* go = engine::GameObject::create(name, parent);
    go->addComponent<gui::UIPanel>();
    auto* layer = go->template addComponent<FriendLayer>();
    layer->friendNodeTemplate = std::move(friendNodeTemplate);
    auto make = [](engine::GameObject* under, const char* n) { return engine::GameObject::create(n, under->transform()); };
    auto label = [&](engine::GameObject* under, const char* n) {
        return engine::Ref<gui::UILabel>(make(under, n)->template addComponent<gui::UILabel>());
    };
    layer->descriptionLabel = label(go, "Description");
    layer->currentFriendLabel = label(go, "CurrentFriend");
    layer->currentFriendValueLabel = label(go, "CurrentFriendValue");
    layer->friendNodeContainer = engine::Ref<engine::GameObject>(make(go, "FriendNode"));
    // The buttons reach the layer through this Ref and look it up at the moment of the click, so a
    // click after the layer is destroyed does nothing.
    engine::Ref<FriendLayer> self(layer);
    // caption refers to a field of the layer, so the label made under the button is stored
    // straight into okBtnLabel or cancelBtnLabel.
    auto button = [&](const char* n, void (FriendLayer::*handler)(), engine::Ref<gui::UILabel>& caption) {
        auto* b = make(go, n);
        b->template addComponent<gui::UISprite>();
        gui::EventDelegate::add(b->template addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self, handler] {
                                    if (auto* s = self.get()) (s->*handler)();
                                }));
        caption = label(b, "Label");
    };
    button("OkButton", &FriendLayer::onConfirmBtnClick, layer->okBtnLabel);
    button("CancelButton", &FriendLayer::onCancelBtnClick, layer->cancelBtnLabel);
    return go;
}
