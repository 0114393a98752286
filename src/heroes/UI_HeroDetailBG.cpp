/*
 * Makes the light effect once and shows at most one of its lights. SetBG runs setUp itself, so it
 * can be called before awake.
 */
#include "heroes/UI_HeroDetailBG.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void UI_HeroDetailBG::setUp() {
    if (elementBg || !gfxTemplate) return;
    engine::Transform* parent = gfxContainer ? gfxContainer.get() : transform();
    engine::GameObject* gfx = gfxTemplate->instantiate(parent);
    if (!gfx) return;
    gfx->transform()->setLocalPosition({0, 0, 0});
    elementBg = engine::Ref<engine::GameObject>(gfx);
    elementLight.clear();
    for (const char* name : kLightNames) {
        engine::Transform* light = gfx->transform()->find(name);
        // A light that is not found keeps an empty slot, so later codes still match.
        elementLight.emplace_back(light ? light->gameObject() : nullptr);
    }
}

void UI_HeroDetailBG::SetBG(int eleType) {
    setUp();
    for (auto& light : elementLight)
        if (engine::GameObject* l = light.get()) l->setActive(false);
    // Code 1 lights slot 0; code 0 leaves all dark.
    if (eleType >= 1 && eleType <= static_cast<int>(elementLight.size()))
        if (engine::GameObject* l = elementLight[static_cast<size_t>(eleType - 1)].get()) l->setActive(true);
}
