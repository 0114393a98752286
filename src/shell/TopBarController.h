#pragma once
// The lobby's top bar, reduced to what the screen framework reads of it: the point objects
// where the coin, credit, energy, experience and power amounts show. The application shell
// grows it into the real bar behind the same names.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class TopBarController : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> coinPt;
    engine::Ref<engine::GameObject> creditPt;
    engine::Ref<engine::GameObject> staPt;  // energy
    engine::Ref<engine::GameObject> expPt;
    engine::Ref<engine::GameObject> powerPt;
};
