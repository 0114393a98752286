#pragma once
// The lobby's bottom bar. Stand-in until the lobby bars are built behind the same names:
// its battle, hero, summon and friend buttons, the callbacks the lobby wires, the features
// its start checks, and counters of what it was asked to do.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class LobbySceneController;

class BotBarController : public engine::MonoBehaviour {
public:
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> battleBtn;
    engine::Ref<engine::GameObject> heroBtn;
    engine::Ref<engine::GameObject> summonBtn;
    engine::Ref<engine::GameObject> friendBtn;

    Callback onLobbyBtnClickCallBack;
    Callback onMissionBtnClickCallBack;
    Callback onLockedMissionBtnClickCallBack;
    Callback onHeroBtnClickCallBack;
    Callback onHeroUpgradeBtnClickCallBack;
    Callback onHeroMergeBtnClickCallBack;
    Callback onHeroTalentBtnClickCallBack;
    Callback onConstellationBtnClickCallBack;
    Callback onConstellationLockedBtnClickCallBack;
    Callback onCooperationBtnClickCallBack;
    Callback onExtractionBtnClickCallBack;
    Callback onSummonBtnClickCallBack;
    Callback onFriendBtnClickCallBack;
    Callback onFriendSearchBtnClickCallBack;
    Callback onFriendEntertainBtnClickCallBack;
    Callback onWorldBossBtnClickCallBack;

    // The features the bar's start looks at, in this order; a feature found open for the
    // first time is queued for its unlock effect by the lobby's feature test.
    static const std::vector<std::string>& checkedFeatures();

    // Takes the lobby and checks the bar's features.
    void init(LobbySceneController* lobbySceneController);
    void setEnable(bool enabled) { enabledState = enabled; }
    void updateLobbyCount() { ++lobbyCountUpdates; }
    void updateTotalMapCount(int type) { mapCountUpdates.push_back(type); }
    void onLobbyBtnClick() {
        ++lobbyBtnClicks;
        if (onLobbyBtnClickCallBack) onLobbyBtnClickCallBack();
    }

    engine::Ref<LobbySceneController> lobbySceneController;
    bool enabledState = true;
    int inits = 0;
    int lobbyCountUpdates = 0;
    int lobbyBtnClicks = 0;
    std::vector<int> mapCountUpdates;
};
