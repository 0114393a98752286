#pragma once
// The base of the hero table's cells: it knows the table that owns it and lays itself out
// when the table repositions. A cell returned to its pool forgets its table.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroTableViewController;

class UI_HeroTableCell : public engine::MonoBehaviour {
public:
    engine::Ref<HeroTableViewController> tableViewController;

    virtual void init(HeroTableViewController* controller);
    virtual void Reposition() {}
    virtual void reset() { tableViewController.reset(); }

    void onDespawned() override { reset(); }
};
