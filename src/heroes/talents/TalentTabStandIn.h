#pragma once
// The common body of the inherit and awake tabs until they are built (stand-in): each keeps
// its screen and lobby, counts its resets and set-ups, and sets itself up when its panel
// becomes active after a reset, like the real tabs.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroTalentLayer;
class LobbySceneController;

class TalentTabStandIn : public engine::MonoBehaviour {
public:
    int resets = 0;
    int setups = 0;
    bool _is_ui_setup = false;

    void init(HeroTalentLayer* screen, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    HeroTalentLayer* screen() const;

protected:
    engine::Ref<HeroTalentLayer> screen_;
    engine::Ref<LobbySceneController> lobby_;
};
