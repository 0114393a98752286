#pragma once
// The sorting and element filter of the hero lists, reduced to what the popups outside the
// hero collection use: the filter dialog it opened, and reset(), which returns that dialog
// to the UI pool and forgets it while the filter's element and sort choices stay.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class FilterBaseController : public engine::MonoBehaviour {
public:
    // The element and sort choices (kept across a reset).
    int elementFilter = 0;
    int sortType = 0;

    // The filter dialog currently open, or none.
    engine::Ref<engine::GameObject> filterDialog;

    virtual void reset();
};
