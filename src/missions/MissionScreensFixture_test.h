#pragma once
// Shared by the team page, reward strip and mission detail tests: the loopback game
// server, the battle content (heroes 1 to 4 with leader skill 5, enemies, items, maps, the
// tutorial's stage maps 362 and 363), a bundle of icons (stone 200001, chip 100001, hero 1,
// boss 2002), the texts, a stored player with teams, and a lobby controller with a top bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "BundleFixture.h"
#include "foundation/Clone.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SkillData.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "tutorial/Tuto_Data.h"

namespace missionscreenstest {

using Roll = UserHeroTeam::JobRoll;

inline const char* kMissionScreenTexts =
    "KEY,en\n"
    "[[common_empty_skill_name]],No skill\n"
    "[[common_empty_skill_desc]],Nothing\n"
    "[[skill_5_name]],Rally\n"
    "[[skill_5_description]],Attack up\n"
    "[[item_200001_name]],Ember stone\n"
    "[[item_100001_name]],Chip\n"
    "[[common_none]],None\n"
    "[[enemy_skill_7_weakness]],Water\n"
    "[[enemy_skill_7_desc]],Hardens\n"
    "[[map_101_name]],Old Road\n"
    "[[popup_try_again_later]],Try again later\n"
    "[[error_no_energy]],Not enough energy\n";

class MissionScreensTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::loadCSV(kMissionScreenTexts);
        LocalizationHelper::installLocalizeHooks();
        battle = std::make_unique<qbtest::BattleFixture>(tempDir() + "/db");
        engine::AssetBundleWriter icons;
        for (const char* name : {"#item_200001-icon", "#item_100001-icon", "#hero_001-icon", "#enemy_2002-icon"})
            icons.addTexture(name, 96, 96);
        ASSERT_EQ(qbtest::openBundle(icons, tempDir() + "/bundles", "icons.bundle"), "");

        user = std::make_shared<User>();
        user->energy = 50;
        InfoController::GetInstance()->setInstanceInfo(user);
        storeTutorial(Tuto_Data::AllTutorSteps);

        auto* lobbyObject = engine::GameObject::create("Lobby");
        lobbyObject->setActive(false);
        lobby = lobbyObject->addComponent<LobbySceneController>();
        auto* bar = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        bar->coinsLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Coins", bar->transform())->addComponent<gui::UILabel>());
        lobby->topBarController = engine::Ref<TopBarController>(bar);
    }

    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }

    // An owned hero (or a lent one) of a content kind, read as the login reads it.
    static std::shared_ptr<UserHero> hero(int userHeroId, int heroId, bool lent = false) {
        auto h = std::make_shared<UserHero>();
        h->userHeroDict = std::make_shared<Value>(qbtest::BattleFixture::heroBlock(userHeroId, heroId, lent));
        h->isFriendUserHero = lent;
        h->init(false);
        return h;
    }
    // A team of four owned heroes (ids from base), Member_3 left empty when three is set.
    static std::shared_ptr<UserHeroTeam> team(int teamId, int base, bool three = false) {
        auto t = std::make_shared<UserHeroTeam>();
        t->team_id = teamId;
        t->teamHeroDict[Roll::Leader] = hero(base, 1);
        t->teamHeroDict[Roll::Member_1] = hero(base + 1, 2);
        t->teamHeroDict[Roll::Member_2] = hero(base + 2, 3);
        if (!three) t->teamHeroDict[Roll::Member_3] = hero(base + 3, 4);
        return t;
    }
    static std::vector<std::shared_ptr<SkillData>> skillRows(const std::vector<int>& ids) {
        std::vector<DBParam> params(ids.begin(), ids.end());
        return DatabaseGManager::GetInstance()->getDataFromDB<SkillData>(DatabaseGManager::QueryEnum::GetSkillBySkillId_Batch,
                                                                        params);
    }
    // A copy of the hero whose kind has another leader skill.
    static std::shared_ptr<UserHero> withLeaderSkill(std::shared_ptr<UserHero> h, int skillId) {
        h->heroData = Clone(h->heroData);
        h->heroData->leader_skill_id = skillId;
        return h;
    }

    std::unique_ptr<qbtest::BattleFixture> battle;
    std::shared_ptr<User> user;
    LobbySceneController* lobby = nullptr;
};

}  // namespace missionscreenstest
