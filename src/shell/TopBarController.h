#pragma once
// The lobby's top bar. Stand-in until the lobby bars are built behind the same names: the
// point objects where the coin, credit, energy, experience and power amounts show, the
// back and option buttons with their callbacks, and counters of what it was asked to do.
#include <functional>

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

    std::function<void()> onBackBtnClickCallBack;
    std::function<void()> onOptionBtnClickCallBack;

    void init() { ++inits; }
    void updateTopBar() { ++updates; }
    void setBackBtnEnabled(bool enabled) { backBtnEnabled = enabled; }
    void setOptionBtnEnabled(bool enabled) { optionBtnEnabled = enabled; }
    void onBackBtnClick() {
        if (backBtnEnabled && onBackBtnClickCallBack) onBackBtnClickCallBack();
    }
    void onOptionBtnClick() {
        if (onOptionBtnClickCallBack) onOptionBtnClickCallBack();
    }

    bool backBtnEnabled = false;
    bool optionBtnEnabled = true;
    int inits = 0;
    int updates = 0;
};
