#pragma once
// The result of the last finished battle, as the lobby reads it when it starts. A small
// stand-in with what the lobby needs until the battle flow provides the real one behind
// the same name.
#include <cstdint>

#include "foundation/MemberTable.h"
#include "net/InfoSlot.h"

class EndGameTempData {
public:
    // 0 when the mission was finished, else the advice button pressed after a lost one
    // (1 hero upgrade, 2 hero edit, 3 hero summon).
    int32_t layerBtnChosen = 0;

    static const MemberTable<EndGameTempData>& members() {
        static const MemberTable<EndGameTempData> table =
            MemberTable<EndGameTempData>("EndGameTempData").field("layerBtnChosen", &EndGameTempData::layerBtnChosen);
        return table;
    }
};

QB_INFO_SLOT(EndGameTempData, 18, "endGameTempData")
