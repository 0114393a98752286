#pragma once
// A hero widget on a stand with the hero's model (stand-in until hero selection builds it
// behind the same names): it keeps its hero and display switches, counts its shader resets
// and carries the detail box's click trigger. With a model loader it loads the hero's
// model on init (when asked to), and it has a star panel whose sorting order can be set.
#include <memory>

#include "battle/cutscene/SkeletonLoader.h"
#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIPanel.h"
#include "platform/skeleton/SkeletonAnimation.h"

class UI_TeamHeroNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<UserHero> userHero;
    bool loadsModel = false;
    bool stageShown = true, starShown = true, lvShown = true, detailShown = false;
    int shaderResets = 0;
    engine::Ref<gui::UIEventTrigger> detailTrigger;
    engine::Ref<SkeletonLoader> skeletonLoader;  // may be none: then no model is shown
    engine::Ref<gui::UIPanel> starPanel;

    void init(std::shared_ptr<UserHero> hero, bool loadSkeleton) {
        userHero = std::move(hero);
        loadsModel = loadSkeleton;
        _model.reset();
        SkeletonLoader* loader = skeletonLoader.get();
        if (!loadSkeleton || !loader || !userHero || !userHero->heroData) return;
        if (engine::Transform* t = loader->Load(SkeletonLoader::modelKeyOf(userHero->heroData->asset_key)))
            _model = t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    }
    void showStage(bool on) { stageShown = on; }
    void showStar(bool on) { starShown = on; }
    void showLv(bool on) { lvShown = on; }
    void showDetail(bool on) { detailShown = on; }
    void resetShader() { ++shaderResets; }
    void UpdateSortingOrder(int start) {
        if (gui::UIPanel* p = starPanel.get()) p->setSortingOrder(start + 1);
        if (SkeletonLoader* l = skeletonLoader.get(); l && _model) l->setSortingOrder(start + 1);
    }
    skeleton::SkeletonAnimation* GetSkeletonAnimation() const { return _model.get(); }
    void awake() override {
        if (!detailTrigger) detailTrigger = engine::Ref<gui::UIEventTrigger>(gameObject()->addComponent<gui::UIEventTrigger>());
    }
    void onDespawned() override {
        userHero.reset();
        _model.reset();
    }

private:
    engine::Ref<skeleton::SkeletonAnimation> _model;
};
