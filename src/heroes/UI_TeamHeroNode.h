#pragma once
// A hero widget on a stand with the hero's model (stand-in until hero selection builds it
// behind the same names): it keeps its hero and display switches, counts its shader resets
// and carries the detail box's click trigger.
#include <memory>

#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIEventTrigger.h"

class UI_TeamHeroNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<UserHero> userHero;
    bool loadsModel = false;
    bool stageShown = true, starShown = true, lvShown = true, detailShown = false;
    int shaderResets = 0;
    engine::Ref<gui::UIEventTrigger> detailTrigger;

    void init(std::shared_ptr<UserHero> hero, bool loadSkeleton) {
        userHero = std::move(hero);
        loadsModel = loadSkeleton;
    }
    void showStage(bool on) { stageShown = on; }
    void showStar(bool on) { starShown = on; }
    void showLv(bool on) { lvShown = on; }
    void showDetail(bool on) { detailShown = on; }
    void resetShader() { ++shaderResets; }
    void UpdateSortingOrder(int) {}
    void awake() override {
        if (!detailTrigger) detailTrigger = engine::Ref<gui::UIEventTrigger>(gameObject()->addComponent<gui::UIEventTrigger>());
    }
    void onDespawned() override { userHero.reset(); }
};
