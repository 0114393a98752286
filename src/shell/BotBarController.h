#pragma once
// The lobby's bottom bar, reduced to what the screen framework reads of it: its battle,
// hero, summon and friend buttons. The application shell grows it into the real bar
// behind the same names.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class BotBarController : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> battleBtn;
    engine::Ref<engine::GameObject> heroBtn;
    engine::Ref<engine::GameObject> summonBtn;
    engine::Ref<engine::GameObject> friendBtn;
};
