#pragma once
// The tips popup ("TipsPopup"): shows the tips its opener names. An opener sets
// showSpecifiedTipsIdList to the tip ids, showTipsCount to their number and isTipsRandom
// to false before each show (the battle, the growth screens and the tutorial open it so).
// Without a list it shows the first showTipsCount tips, or that many at random; more than
// there are shows each tip once, and with no tips it shows nothing and still closes.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/PopupBaseControllerV2.h"

class UI_GameHints;

class TipsPopupController : public PopupBaseControllerV2 {
public:
    std::shared_ptr<engine::PoolTemplate> gameHintsTemplate;
    engine::Ref<engine::GameObject> gameHintsContainer;
    engine::Ref<UI_GameHints> gameHints;

    // Set by the opener before showing; showTipsCount is kept across resets.
    int showTipsCount = 0;
    bool isTipsRandom = false;
    std::optional<std::vector<int>> showSpecifiedTipsIdList;

    void init() override {}
    void showPopUp() override;
    void onDespawned() override;  // OnDespawned
    void reset();

    static void buildTemplate(engine::GameObject* root, std::shared_ptr<engine::PoolTemplate> hints);
    // Makes "TipsPopup" known to the popup manager (idempotent), with the game's tip
    // atlases or, for tests, `atlasCount` of them.
    static void registerTemplate();
    static void registerTemplate(int atlasCount);

private:
    void despawnViewer();
};
