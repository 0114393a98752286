#pragma once
// The abstract base of the hero selector popups: it builds its hero table (createTable, in
// the subclass) at the first show after creation or after rebuild(), before the depth
// layout of the show so that the layout counts the table's panels, and resets the hero
// filter when it closes and when it goes back to the pool.
#include <functional>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/PopupBaseControllerV2.h"

class FilterBaseController;
class HeroTableViewController;
class UserHero;

class SelectorPopupBaseController : public PopupBaseControllerV2 {
public:
    using onUserHeroUpdated = std::function<void(std::shared_ptr<UserHero>)>;

    std::shared_ptr<engine::PoolTemplate> heroSelectorTemplate;
    engine::Ref<HeroTableViewController> tableViewController;
    engine::Ref<FilterBaseController> filter;  // may be none
    onUserHeroUpdated userHeroUpdateCallback;

    virtual void createTable() = 0;
    // The next show builds the table again. Subclasses override it and call it.
    virtual void rebuild();

    bool tableCreated() const { return _tableCreated; }

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void closePopUp() override;

protected:
    bool _tableCreated = false;

private:
    void resetFilter();
};
