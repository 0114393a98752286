// The hero management screen in a started lobby over the loopback game server: the team
// pages and their sums, the teams tab's arrows and saves (with the failures that keep the
// edits), and the screen's own set-up, sell lock and tab bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroDictionaryController.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSellController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTeamsWorld_test.h"
#include "heroes/HeroWarehouseController.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_TeamEditNode.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/ActionManageTeam.h"
#include "net/JsonWriter.h"
#include "platform/gui/UIEventTrigger.h"
#include "net/UserHeroHelper.h"
#include "platform/engine/BoxCollider.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shell/LobbyWorldFixture_test.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/UI_PageControl.h"

namespace {

using EditRoll = UserHeroTeam::JobRoll;

// Rounds half away from zero: 2.5 becomes 3.0 and gives "3", -2.5 becomes -3.0 and gives "-3", and
// 12.4 becomes 12.9, which the cast cuts to "12".
std::string editWhole(double v) { return std::to_string(static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5))); }

// --- one page -------------------------------------------------------------------------------

class UI_TeamEditNodeTest : public heroteamsworld::HeroTeamsWorld {
protected:
    UI_TeamEditNode* page(std::shared_ptr<UserHeroTeam> team) {
        // The page comes from the pool and hangs under the first UI root. It is initialised with a
        // null first argument, so these tests need no open screen.
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_TeamEditNode::poolTemplate(),
                                                      gui::UIRoot::first()->transform());
        auto* p = t ? t->gameObject()->getComponent<UI_TeamEditNode>() : nullptr;
        EXPECT_NE(p, nullptr);
        p->init(nullptr, 0, std::move(team));
        return p;
    }
    static std::shared_ptr<UserHeroTeam> storedTeam(size_t index) {
        // The index is a position in the list, not a team id. The argument true gives a copy, so
        // edits on a page leave the stored teams alone.
        return (*InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true))[index];
    }
};

TEST_F(UI_TeamEditNodeTest, ThePageSumsAttackPerElementAndHpOverItsHeroes) {
    UI_TeamEditNode* p = page(storedTeam(0));  // fire 11, fire 12, water 13, empty
    auto water = ownedHero(13);
    // The two preconditions behind the fire sum below: 700 + 500 = 1200. If the fixture's heroes
    // change, the test stops here instead of failing on the label.
    ASSERT_EQ(ownedHero(11)->realAtk(), 700) << "no feeding bonus on the fire heroes";
    ASSERT_EQ(ownedHero(12)->realAtk(), 500);
    EXPECT_EQ(p->fireAttackValueLabel->text(), "1200");
    EXPECT_EQ(p->waterAttackValueLabel->text(), editWhole(water->realAtk()));
    EXPECT_EQ(p->woodAttackValueLabel->text(), "0");
    EXPECT_EQ(p->thunderAttackValueLabel->text(), "0");
    // The sum is rounded once, not hero by hero. Three heroes of 10.4 would read 31 (31.2
    // rounded), not 30.
    EXPECT_EQ(p->hpValueLabel->text(), editWhole(ownedHero(11)->realHp() + ownedHero(12)->realHp() + water->realHp()));
    EXPECT_EQ(p->hpBar->value(), 1);
    EXPECT_EQ(p->fireAttackLabel->text(), "ATK");
    // The empty fourth position: no hero node, the empty label showing, and a blank value instead
    // of a zero.
    HeroEditSlot* fourth = p->GetSlotByJobRoll(EditRoll::Member_3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_FALSE(fourth->teamHeroNode);
    EXPECT_TRUE(fourth->emptyLabel->gameObject()->activeSelf());
    EXPECT_EQ(fourth->emptyLabel->text(), "Empty");
    EXPECT_EQ(fourth->hpLabel->text(), "");
    HeroEditSlot* leader = p->GetSlotByJobRoll(EditRoll::Leader);
    ASSERT_TRUE(leader->teamHeroNode);
    EXPECT_FALSE(leader->emptyLabel->gameObject()->activeSelf());
    EXPECT_EQ(leader->attackLabel->text(), "700");
    // The slot's detail widget must point at the hero in the slot, as it is what a request for
    // details works from.
    EXPECT_EQ(leader->uiShowDetail->userHero->userHeroId, 11);
    EXPECT_EQ(leader->teamHeroNode->container->localScale().x, UI_TeamEditNode::kModelScale);
    EXPECT_EQ(p->leaderSkillNameLabel->text(), "Blaze Command");
    EXPECT_EQ(p->leaderSkillDesciptionLabel->text(), "Fire heroes strike harder");
    // The friend position exists in the enumeration but has no slot on this page, so the lookup
    // answers null.
    EXPECT_EQ(p->GetSlotByJobRoll(EditRoll::Friend), nullptr);
}

TEST_F(UI_TeamEditNodeTest, LeaderSkillTextsFollowTheLeadersRow) {
    struct Case {
        size_t team;
        const char* name;
        const char* description;
    };
    // A leader whose skill cannot be found and a team without a leader must read differently: the
    // first gets the substitute texts, the second gets blanks.
    for (const Case& c : {Case{0, "Blaze Command", "Fire heroes strike harder"},
                          Case{1, "No skill", "This hero leads without a skill"},  // skill 555 has no row
                          Case{2, "", ""}}) {                                      // no leader
        UI_TeamEditNode* p = page(storedTeam(c.team));
        EXPECT_EQ(p->leaderSkillNameLabel->text(), c.name) << c.team;
        EXPECT_EQ(p->leaderSkillDesciptionLabel->text(), c.description) << c.team;
    }
}

TEST_F(UI_TeamEditNodeTest, FeedingCountsAndPositionChecks) {
    UI_TeamEditNode* p = page(storedTeam(0));
    p->OnUpdateHeroInTeam(EditRoll::Member_3, ownedHero(15));
    // Hero 15 has been fed three times and shows the count; the leader has no count, and its label
    // is blank, not "+ 0".
    EXPECT_EQ(p->GetSlotByJobRoll(EditRoll::Member_3)->swallowCountLabel->text(), "+ 3");
    EXPECT_EQ(p->GetSlotByJobRoll(EditRoll::Leader)->swallowCountLabel->text(), "");
    EXPECT_EQ(p->Team()->teamHeroDict.at(EditRoll::Member_3)->userHeroId, 15);
    // Compares pointers: the same hero id but another object, so later changes to the team's hero
    // do not touch the owned one.
    EXPECT_NE(p->Team()->teamHeroDict.at(EditRoll::Member_3), ownedHero(15)) << "the team keeps its own copy";
    struct Case {
        int32_t id;
        EditRoll roll;
        bool answer;
    };
    // The call answers true when the position is held by another hero or by nobody. Hero 11 leads,
    // so 11 at Leader is false and 12 at Leader is true.
    for (const Case& c : {Case{11, EditRoll::Leader, false}, Case{12, EditRoll::Leader, true},
                          Case{13, EditRoll::Member_2, false}, Case{11, EditRoll::Member_2, true}}) {
        EXPECT_EQ(p->IsUserHeroHasJobRoll(c.id, c.roll), c.answer) << c.id << " at " << static_cast<int>(c.roll);
    }
    // A null hero empties the position by removing its entry from the dictionary, not by storing a
    // null in it.
    p->OnUpdateHeroInTeam(EditRoll::Member_3, nullptr);
    EXPECT_TRUE(p->IsUserHeroHasJobRoll(15, EditRoll::Member_3)) << "an empty position takes anyone";
    EXPECT_EQ(p->Team()->teamHeroDict.count(EditRoll::Member_3), 0u);
}

TEST_F(UI_TeamEditNodeTest, AHeroNoLongerOwnedShowsAnEmptySlot) {
    // Hero 99 is not among the owned heroes. The teams are stored before the page is made, because
    // the page works on a copy taken at that moment.
    storeTeams({Value{{"user_hero_team_id", 8}, {"leader", 11}, {"member_1", 99}}});
    UI_TeamEditNode* p = page(storedTeam(0));
    EXPECT_TRUE(p->GetSlotByJobRoll(EditRoll::Leader)->teamHeroNode);
    EXPECT_FALSE(p->GetSlotByJobRoll(EditRoll::Member_1)->teamHeroNode);
    EXPECT_TRUE(p->GetSlotByJobRoll(EditRoll::Member_1)->emptyLabel->gameObject()->activeSelf());
    // The missing hero is logged, and the rest of the team is still shown: the leader above has
    // its node.
    EXPECT_TRUE(logs.contains("does not own")) << logs.dump();
}

TEST_F(UI_TeamEditNodeTest, TheZodiacHeroAlternatesItsPlainWhiteAndBoostedCyanValues) {
    UI_TeamEditNode* p = page(storedTeam(0));
    auto water = ownedHero(13);  // kind 2003, the player's zodiac
    ASSERT_TRUE(UserHero::checkIfSameZodiacWithUser(water));
    UserHeroHelper helper;
    const auto& row = *water->heroData;
    // The expected plain value is rebuilt from its parts. nearbyint rounds halves to the even
    // number by default, so 2.5 gives 2 here where editWhole gives 3.
    const int plain = static_cast<int>(std::nearbyint(water->exAttack())) +
                      helper.CalculateAttribute(row.base_attack, row.max_attack, water->level, row.max_level,
                                                row.attriibuteCurveValue, 1);
    const std::string boosted = editWhole(water->realAtk());
    // If both values read the same, the alternation checked below could not be seen in the text.
    ASSERT_NE(std::to_string(plain), boosted);
    gui::UILabel* attack = p->GetSlotByJobRoll(EditRoll::Member_2)->attackLabel.get();
    // Leaves out the alpha, so the comparison depends on the colour alone.
    auto rgb = [](const gui::Color& c) { return std::vector<float>{c.r, c.g, c.b}; };
    EXPECT_EQ(attack->text(), std::to_string(plain));
    EXPECT_EQ(rgb(attack->color()), (std::vector<float>{1, 1, 1}));
    step(15, 0.05f);  // 0.75 s: the first loop's callback
    EXPECT_EQ(attack->text(), boosted);
    EXPECT_EQ(rgb(attack->color()), (std::vector<float>{0, 1, 1}));
    // Twenty steps of 0.05 s add one second to the 0.75 s already run.
    step(20, 0.05f);  // 1.75 s: the second
    EXPECT_EQ(attack->text(), std::to_string(plain));
    EXPECT_EQ(rgb(attack->color()), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(p->GetSlotByJobRoll(EditRoll::Leader)->attackLabel->text(), "700") << "other heroes do not blink";
}

// --- the screen in the lobby ------------------------------------------------------------------

class HeroEditScreenFixture : public heroteamsworld::HeroTeamsWorld {
protected:
    void SetUp() override {
        HeroTeamsWorld::SetUp();
        // Stored before a test calls open, which is where the lobby is made.
        lobbyworld::storeFinishedTutorial();
    }
    HeroEditLayer* screen() const { return LayerController::GetInstance()->GetLayer<HeroEditLayer>(); }
    HeroEditLayer* open() {
        // The lobby is made at the first call and kept, so a test can call open again after leave
        // and meet the same lobby.
        if (!lobby) {
            lobby = lobbyworld::makeLobby();
            step(30, 0.02f);
        }
        lobby->OnHeroBtnClick();
        // Waits at most 200 steps of 0.02 s, that is 4 s, for the opening to settle. The result is
        // null when there is no such screen.
        stepUntil([this] { return screen() && screen()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
        return screen();
    }
    // To another screen, until this one has hidden.
    void leave() {
        // The pointer is taken before the switch, so the wait below keeps watching this screen and
        // not whichever one is current.
        HeroEditLayer* s = screen();
        lobby->OnSummonBtnClick();
        EXPECT_TRUE(stepUntil(
            [&] {
                // Both halves are needed: the old screen has finished hiding and another one has
                // come to rest in its place.
                Layer* now = lobbyworld::current();
                return s->getLayerState() == Layer::LayerState::HIDDEN && now && now != s &&
                       now->getLayerState() == Layer::LayerState::STATIC;
            },
            200, 0.02f));
    }
    TeamEditController* teams() const { return screen() ? screen()->teamEditController.get() : nullptr; }
    UI_TeamEditNode* pageAt(size_t i) const { return teams()->teamEditNodeList.at(i).get(); }
    bool blockersShown() const {
        for (const auto& b : teams()->tabBlockers)
            if (!b->isShown()) return false;
        // With an empty list the loop finds nothing hidden, so without this test a tab without
        // blockers would count as blocked.
        return !teams()->tabBlockers.empty();
    }
    // The "l" and "i" fields of the last team request.
    std::pair<Value, std::string> lastTeamRequest() const {
        Value l;
        std::string i;
        // Later requests overwrite earlier ones, so the last one wins. Without a team request both
        // results keep their defaults.
        for (const auto& r : server->requests())
            if (r.route == "h/t")
                for (const auto& f : r.fields) {
                    if (f.first == "l") l = Value::parse(f.second);
                    if (f.first == "i") i = f.second;
                }
        return {l, i};
    }
    static qbtest::CannedReply teamReply(const Value& ids) {
        // The number of ids matters: a reply that lists fewer teams than were sent is treated as a
        // failed save, as the "fewer teams" case below shows.
        return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"user_hero_team_id_list", ids}}));
    }
    LobbySceneController* lobby = nullptr;
};

class TeamEditControllerTest : public HeroEditScreenFixture {};

TEST_F(TeamEditControllerTest, EditsOfTwoTeamsGoInOneRequestAndTheAcceptedReplyStoresThem) {
    ASSERT_TRUE(open());
    ASSERT_EQ(teams()->teamEditNodeList.size(), 3u);
    EXPECT_EQ(teams()->teamNumberSprite->spriteName(), "TitleTeamType_2") << "the default team's page";
    // Pages count from 0 and sprite names from 1, so team 2 is page 1 with the sprite ending in 2.
    EXPECT_EQ(teams()->pageControl->CurrentPage(), 1);
    EXPECT_FALSE(blockersShown());
    pageAt(1)->OnUpdateHeroInTeam(EditRoll::Member_1, ownedHero(12));  // team 2
    EXPECT_TRUE(blockersShown());
    pageAt(0)->OnUpdateHeroInTeam(EditRoll::Member_3, ownedHero(15));  // team 1
    // Three edits but two teams: the second edit of team 1 replaces hero 15 by 14 in the same
    // entry. As the latest edit, it also makes team 1 the last updated one.
    pageAt(0)->OnUpdateHeroInTeam(EditRoll::Member_3, ownedHero(14));  // team 1 again
    ASSERT_EQ(teams()->saveBook.editedTeams.size(), 2u) << "one entry per team";
    EXPECT_EQ(teams()->saveBook.lastUpdatedTeamId, 1);
    EXPECT_EQ(storedMember(1, EditRoll::Member_3), 0) << "nothing is stored before the server took it";

    // Queued before the tap, because the tap sends the request at once.
    server->reply("h/t", teamReply({1, 2}));
    auto blocker = teams()->tabBlockers.back();  // over the dictionary tab
    // Runs the blocker's click callback directly, in place of a tap on the screen.
    blocker->tabBlock->getComponent<gui::UIEventTrigger>()->onClick.front().execute();
    EXPECT_TRUE(teams()->callingUpdateApi());
    EXPECT_FALSE(screen()->tabs[3]->value()) << "the tab waits for the save";
    EXPECT_TRUE(screen()->tabs[0]->value());
    ASSERT_TRUE(pump([&] { return !teams()->callingUpdateApi(); })) << logs.dump();
    ASSERT_EQ(server->requestCount("h/t"), 1);
    auto [l, i] = lastTeamRequest();
    // The keys are list positions written as text, while the teams carry their ids. The default
    // mark goes to team 1, the one edited last, and empty positions are sent as empty texts.
    // Comparing parsed values makes the spacing irrelevant.
    const Value expected = Value::parse(
        R"({"0": {"user_hero_team_id": "1", "leader": 11, "member_1": 12, "member_2": 13, "member_3": 14, "default": 1},
            "1": {"user_hero_team_id": "2", "leader": 14, "member_1": 12, "member_2": "", "member_3": ""}})");
    EXPECT_EQ(l, expected) << l.dump();
    EXPECT_EQ(i, R"({"us":[]})");
    EXPECT_TRUE(teams()->saveBook.editedTeams.empty());
    EXPECT_FALSE(blockersShown());
    EXPECT_TRUE(screen()->tabs[3]->value()) << "the tapped tab is on once the save was taken";
    EXPECT_EQ(storedMember(1, EditRoll::Member_3), 14);
    EXPECT_EQ(storedMember(2, EditRoll::Member_1), 12);
    // Differing pointers show that the new team list does not share its heroes with the hero list.
    EXPECT_NE(teamMember(2, EditRoll::Member_1), ownedHero(12)) << "rebuilt from the stored heroes as copies";
}

TEST_F(TeamEditControllerTest, ANewTeamAndAnEmptiedPositionAreSentAsEmptyTexts) {
    auto fresh = std::make_shared<UserHeroTeam>();
    // A team with neither an id nor heroes, passed straight to the request builder without a
    // server. The 5 matches no team in the map, so no default mark is expected.
    std::map<int32_t, std::shared_ptr<UserHeroTeam>> edits{{0, fresh}};
    EXPECT_EQ(ActionManageTeam::teamsObject(edits, 5),
              Value::parse(R"({"0": {"user_hero_team_id": "", "leader": "", "member_1": "", "member_2": "", "member_3": ""}})"));
}

TEST_F(TeamEditControllerTest, AFailedSaveKeepsTheEditsAndTheBlockers) {
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
        const char* logged;
    };
    // Four ways to fail: the server refuses, the connection closes, the reply names one team for
    // two edits, and a success comes without the list. They must leave the screen in the same
    // state.
    const std::vector<Case> cases = {
        {"refused", qbtest::GameServer::ok(qbtest::GameServer::failure("E_TEAM", "team refused")), "did not go through"},
        {"no connection", qbtest::CannedReply::of(qbtest::CannedReply::Mode::Close), "did not go through"},
        {"fewer teams", teamReply({1}), "Edited Team Count not Match"},
        {"no team list", qbtest::GameServer::ok(qbtest::GameServer::success()), "user_hero_team_id_list"},
    };
    ASSERT_TRUE(open());
    // Edited once, before the loop. No case edits again, so each later case also shows that the
    // edits outlived the failure before it.
    pageAt(0)->OnUpdateHeroInTeam(EditRoll::Member_3, ownedHero(14));
    pageAt(1)->OnUpdateHeroInTeam(EditRoll::Member_1, ownedHero(12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a message found below belongs to this save and not to an
        // earlier one.
        logs.clear();
        server->clear();
        server->reply("h/t", c.reply);
        teams()->OnTabBlockerClicked(teams()->tabBlockers.front());
        ASSERT_TRUE(pump([&] { return !teams()->callingUpdateApi(); })) << logs.dump();
        EXPECT_TRUE(logs.contains(c.logged)) << logs.dump();
        EXPECT_EQ(teams()->saveBook.editedTeams.size(), 2u);
        EXPECT_TRUE(blockersShown());
        EXPECT_FALSE(screen()->tabs[1]->value()) << "the tab does not switch";
        EXPECT_TRUE(screen()->tabs[0]->value());
        // The tapped blocker is forgotten with the failure, so a later save cannot turn on a tab
        // the player asked for earlier.
        EXPECT_FALSE(teams()->tappedBlocker);
        auto* error = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
        ASSERT_NE(error, nullptr) << "the player is told";
        EXPECT_EQ(error->popupName, PopupName::POPUP_GENERAL_OK);
        // Closed in each round, so the latest popup found in the next round is that round's own.
        PopupGManager::ClosePopUp(error, false);
        step(5);
        EXPECT_EQ(storedMember(1, EditRoll::Member_3), 0);
    }
    server->clear();
    server->reply("h/t", teamReply({1, 2}));
    teams()->OnTabBlockerClicked(teams()->tabBlockers.front());
    ASSERT_TRUE(pump([&] { return !teams()->callingUpdateApi(); }));
    // The requests were cleared just before, so a count of one is the retry alone, sent without a
    // new edit.
    EXPECT_EQ(server->requestCount("h/t"), 1) << "the kept edits go again";
    EXPECT_EQ(storedMember(1, EditRoll::Member_3), 14);
    EXPECT_TRUE(screen()->tabs[1]->value());
}

TEST_F(TeamEditControllerTest, LeavingWithEditsSavesFirstAndAFailedSaveKeepsThePlayerOnTheScreen) {
    ASSERT_TRUE(open());
    int hides = 0;
    // Counts the hides that really start. A leave that is called off must not add to it.
    screen()->HideEvent.subscribe([&] { ++hides; });
    pageAt(0)->OnUpdateHeroInTeam(EditRoll::Member_3, ownedHero(14));
    server->reply("h/t", qbtest::GameServer::ok(qbtest::GameServer::failure("E_TEAM", "team refused")));
    // Asks for another screen while an edit is pending: the hide turns into a wait for the save.
    lobby->OnSummonBtnClick();
    EXPECT_TRUE(screen()->waitingForTeamSave());
    lobby->OnSummonBtnClick();  // a second leave while the save runs starts no second wait
    ASSERT_TRUE(pump([&] { return !teams()->callingUpdateApi(); })) << logs.dump();
    step(5);
    // The failed save has cleared the flag, which is how the waiting routine learns that it must
    // not hide the screen.
    EXPECT_FALSE(screen()->waitingForTeamSave());
    EXPECT_EQ(hides, 0);
    // The lobby had already moved on to the next screen when it asked this one to hide, so being
    // current again is the work of cancelPendingHide.
    EXPECT_EQ(LayerController::GetInstance()->currentLayer.get(), screen()) << "the screen stays current";
    EXPECT_EQ(lobbyworld::current(), screen());
    EXPECT_EQ(screen()->getLayerState(), Layer::LayerState::STATIC);
    EXPECT_EQ(teams()->saveBook.editedTeams.size(), 1u);
    // The error popup is closed before the second attempt, so it does not stand over the next
    // leave.
    if (auto* error = PopupGManager::getLatestPopup()) PopupGManager::ClosePopUp(error, false);
    step(5);

    server->clear();
    server->reply("h/t", teamReply({1}));
    // Kept because screen() looks the layer up again at each call, while the wait and the final
    // state concern this object.
    HeroEditLayer* s = screen();
    lobby->OnSummonBtnClick();
    ASSERT_TRUE(pump([&] { return s->getLayerState() == Layer::LayerState::HIDDEN; })) << logs.dump();
    step(20, 0.02f);
    // Neither of the two earlier leave requests added a hide; the accepted save adds exactly one.
    EXPECT_EQ(hides, 1) << "hidden once, after the save was taken";
    EXPECT_EQ(server->requestCount("h/t"), 1);
    EXPECT_EQ(storedMember(1, EditRoll::Member_3), 14);
    EXPECT_NE(lobbyworld::current(), nullptr);
    EXPECT_EQ(dynamic_cast<HeroEditLayer*>(lobbyworld::current()), nullptr);
}

TEST_F(TeamEditControllerTest, ArrowsFollowThePage) {
    ASSERT_TRUE(open());
    auto shown = [&](const engine::Ref<gui::TweenAlpha>& a) { return a->gameObject()->activeSelf(); };
    struct Case {
        const char* name;
        std::vector<int> teamIds;
        int defaultId;
        int page;
        bool left, right;
    };
    // An arrow shows where there is a page to go to: page 0 of three has the right one only, page
    // 2 the left one only, and a single page has none. Default id 77 matches no team, so page 0
    // opens.
    for (const Case& c : std::vector<Case>{{"one team", {1}, 1, 0, false, false},
                                          {"first of three", {1, 2, 3}, 1, 0, false, true},
                                          {"last of three", {1, 2, 3}, 3, 2, true, false},
                                          {"middle of three", {1, 2, 3}, 2, 1, true, true},
                                          {"no default team", {1, 2, 3}, 77, 0, false, true}}) {
        SCOPED_TRACE(c.name);
        auto list = std::make_shared<UserHeroTeamList>();
        for (int id : c.teamIds) {
            // The arrows depend on the number and the ids of the teams, so these teams carry an id
            // and no heroes.
            auto t = std::make_shared<UserHeroTeam>();
            t->teamDict = std::make_shared<Value>(Value{{"user_hero_team_id", id}});
            list->push_back(t);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
        InfoController::GetInstance()->getInstanceInfo<User>()->defaultHeroTeamId = c.defaultId;
        // With no caller the screen copies the stored teams again and resets the tab, so the build
        // below sees this case's list.
        screen()->onDataUpdated(nullptr);
        EXPECT_FALSE(teams()->_is_ui_setup);
        // Called directly because the teams tab is already on, and no new activation would build
        // it.
        teams()->setupUI();
        ASSERT_TRUE(teams()->_is_ui_setup);
        EXPECT_EQ(teams()->pageControl->CurrentPage(), c.page);
        EXPECT_EQ(teams()->teamNumberSprite->spriteName(), "TitleTeamType_" + std::to_string(c.page + 1));
        EXPECT_EQ(shown(teams()->leftArrow), c.left);
        EXPECT_EQ(shown(teams()->rightArrow), c.right);
        if (c.left && c.right) {
            // When both arrows show, their fades must stand at the same value, or the two would
            // blink out of step.
            EXPECT_EQ(teams()->leftArrow->value(), teams()->rightArrow->value());
        }
    }
    // From the first page, the right arrow pages on and both arrows show.
    InfoController::GetInstance()->getInstanceInfo<User>()->defaultHeroTeamId = 1;
    screen()->onDataUpdated(nullptr);
    teams()->setupUI();
    teams()->onRightArrowClick();
    EXPECT_EQ(teams()->pageControl->CurrentPage(), 1);
    EXPECT_EQ(teams()->teamNumberSprite->spriteName(), "TitleTeamType_2");
    EXPECT_TRUE(shown(teams()->leftArrow));
    EXPECT_TRUE(shown(teams()->rightArrow));
    // Both arrows are hidden as soon as a drag starts, even on the middle page, where both were
    // showing.
    teams()->OnScrollViewDragStarted();
    EXPECT_FALSE(shown(teams()->leftArrow));
    EXPECT_FALSE(shown(teams()->rightArrow));
}

TEST_F(TeamEditControllerTest, WithoutATeamListTheTabStaysUnbuiltUntilTheNextActivation) {
    // Removed before the opening, so the tab is activated with no list to build from.
    InfoController::GetInstance()->resetInstanceInfo<UserHeroTeamList>();
    ASSERT_TRUE(open());
    EXPECT_FALSE(teams()->_is_ui_setup);
    EXPECT_TRUE(teams()->teamEditNodeList.empty());
    EXPECT_FALSE(teams()->teamLabel->gameObject()->activeSelf());
    storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 11}}});
    // Reported in the name of the hero box, which makes the screen copy the newly stored teams and
    // reset the teams tab.
    screen()->onDataUpdated(screen()->wareHouseController.get());
    // The teams tab is still on, so turning it on again would change nothing. Going through the
    // dictionary tab turns it off first, and its second activation builds the pages.
    screen()->tabs[3]->setValue(true);
    screen()->tabs[0]->setValue(true);
    EXPECT_TRUE(teams()->_is_ui_setup);
    EXPECT_EQ(teams()->teamEditNodeList.size(), 1u);
}

TEST_F(TeamEditControllerTest, TheWholeTeamSelectorFillsTheCentredPage) {
    ASSERT_TRUE(open());
    teams()->OnMultipleSelectorClicked();
    auto* popup = teams()->_heroTeamSelectorPopupController.get();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }));
    // The selector works on the page's own team object, not on another copy.
    EXPECT_EQ(popup->team, pageAt(1)->Team()) << "team 2 is centred";
    EXPECT_TRUE(iconOf(popup, 14)->IsSelected) << "its leader is preselected";
    // The left button drops the preselected leader, hero 14; otherwise the two heroes tapped next
    // would not become leader and first member.
    popup->onLeftBtnClick();
    for (int32_t id : {13, 15}) iconOf(popup, id)->OnHeroSelected();
    popup->onRightBtnClick();
    // Positions are filled in the order of the taps: 13 leads, 15 follows, and the remaining
    // positions have no entry.
    EXPECT_EQ(pageAt(1)->Team()->teamHeroDict.at(EditRoll::Leader)->userHeroId, 13);
    EXPECT_EQ(pageAt(1)->Team()->teamHeroDict.at(EditRoll::Member_1)->userHeroId, 15);
    EXPECT_EQ(pageAt(1)->Team()->teamHeroDict.count(EditRoll::Member_2), 0u);
    // Two different numbers for one team: the edits are keyed by the page index, 1, while the last
    // updated team is remembered by its id, 2.
    EXPECT_EQ(teams()->saveBook.editedTeams.count(1), 1u);
    EXPECT_EQ(teams()->saveBook.lastUpdatedTeamId, 2);
    EXPECT_TRUE(blockersShown());

    // A slot tap opens the team-slot selector for that page and position.
    HeroEditSlot* slot = pageAt(0)->GetSlotByJobRoll(EditRoll::Member_1);
    // Taps the first member's slot on page 0, though page 1 is the centred one: the selector must
    // follow the tapped page.
    slot->slot->getComponent<gui::UIEventTrigger>()->onClick.front().execute();
    auto* single = teams()->_heroSelectorPopupController.get();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->targetJobRoll, EditRoll::Member_1);
    EXPECT_EQ(single->selectedUserHeroId, 12);
    // Cast to the interface so that both sides have the same pointer type; the address of a base
    // part can differ from that of the whole object.
    EXPECT_EQ(single->teamEditCallBack, static_cast<ITeamEditCallBack*>(pageAt(0)));
}

// --- the screen -----------------------------------------------------------------------------

class HeroEditLayerTest : public HeroEditScreenFixture {};

TEST_F(HeroEditLayerTest, OneIconPerHeroInTheSharedTableAndOneEmptyCellWithoutHeroes) {
    ASSERT_TRUE(open());
    auto heroes = storedHeroes();
    ASSERT_EQ(screen()->heroIconNodes.size(), heroes->size());
    EXPECT_EQ(screen()->userHeroList, heroes) << "the store's own list";
    // Checks the pairing by position and by pointer: icon i shows the very hero object at place i
    // of the store's list.
    for (size_t i = 0; i < heroes->size(); ++i) EXPECT_EQ(screen()->heroIconNodes[i]->userHero(), (*heroes)[i]);
    EXPECT_EQ(screen()->tableViewController->cellCount(), 1);
    // Asked without the copy argument, the store hands out its own list, so a different pointer
    // here means that the screen works on a copy.
    EXPECT_NE(screen()->userHeroTeamList, InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>()) << "a copy";
    EXPECT_TRUE(screen()->tabs[0]->value());

    leave();
    // Replaced while the screen is hidden, since the list is read once for each showing.
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroList>());
    ASSERT_TRUE(open());
    EXPECT_TRUE(screen()->heroIconNodes.empty());
    EXPECT_EQ(screen()->tableViewController->cellCount(), 1) << "one empty cell";
    auto* cell = screen()->tableViewController->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    ASSERT_NE(cell, nullptr);
}

TEST_F(HeroEditLayerTest, TheSellTabOpensWithItsMapAndTheLockTellsWhichMap) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(screen()->heroSellLock->activeSelf());
    // The two halves of the locked state go together: the lock is active and the tab's own
    // collider is off.
    EXPECT_FALSE(screen()->heroSellTabCollider->enabled());
    EXPECT_EQ(screen()->heroSellLockLabel->text(), "Ember Pass");
    screen()->onHeroSellLockClick();
    auto* popup = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    ASSERT_NE(popup, nullptr);
    // The map name from the lobby is filled into the localised text, the same name that the lock
    // label shows.
    EXPECT_EQ(popup->description(), "Complete Ember Pass first");
    PopupGManager::ClosePopUp(popup, false);
    step(5);

    // Marks map 7 as completed. The open screen does not react to that, so it has to be left and
    // opened again before the lock is asked about.
    UserDefaultGManager::GetInstance()->Save(true, "7", UserDefaultFileType::MapCompletion);
    leave();
    ASSERT_TRUE(open());
    EXPECT_FALSE(screen()->heroSellLock->activeSelf()) << "asked again at the next init";
    EXPECT_TRUE(screen()->heroSellTabCollider->enabled());
}

TEST_F(HeroEditLayerTest, OpeningAgainWhileCurrentDoesNothingAndWhileHiddenBuildsAfresh) {
    ASSERT_TRUE(open());
    HeroEditLayer* first = screen();
    // Each fresh opening brings a new info object, so the pointer serves as a mark of whether init
    // has run again.
    auto info = first->layerInfo;
    int shows = 0;
    first->ShowEvent.subscribe([&] { ++shows; });
    ASSERT_TRUE(open());
    EXPECT_EQ(screen(), first);
    EXPECT_EQ(first->layerInfo, info) << "not initialised again";
    EXPECT_EQ(shows, 0);

    leave();
    EXPECT_TRUE(first->heroIconNodes.empty()) << "the icons went back with the hide";
    EXPECT_FALSE(first->teamEditController->_is_ui_setup);
    ASSERT_TRUE(open());
    // The hidden screen is used again, not replaced, which is why its tabs must be wired once and
    // its contents reset at each hide.
    EXPECT_EQ(screen(), first);
    EXPECT_NE(first->layerInfo, info);
    // The first call of open while the screen was current added nothing, so this one count comes
    // from the second opening.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(first->heroIconNodes.size(), storedHeroes()->size());
    EXPECT_TRUE(first->teamEditController->_is_ui_setup);
}

TEST_F(HeroEditLayerTest, ATabThatChangedDataResetsTheOthers) {
    ASSERT_TRUE(open());
    HeroEditLayer* s = screen();
    struct Case {
        const char* name;
        engine::Component* caller;
        bool teamsReset, boxReset, sellReset;
    };
    // The caller is spared, since it already shows its own change. With no caller the three tabs
    // are reset.
    const std::vector<Case> cases = {{"teams", s->teamEditController.get(), false, true, true},
                                     {"hero box", s->wareHouseController.get(), true, false, true},
                                     {"sell", s->heroSellController.get(), true, true, false},
                                     {"none", nullptr, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three tabs are built again for each case, because the case before has reset some of
        // them and a reset shows only on a tab that is built.
        s->teamEditController->setupUI();
        s->wareHouseController->setupUI();
        s->heroSellController->setupUI();
        ASSERT_EQ(s->wareHouseController->_heroIconNodes.size(), s->heroIconNodes.size());
        ASSERT_EQ(s->heroSellController->_heroIconNodes.size(), s->heroIconNodes.size());
        // The dictionary's state is taken as it is, built or not; the test asks that it stays
        // unchanged.
        const bool dictionaryBuilt = s->heroDictionaryController->_is_ui_setup;
        // Holding the old list keeps it alive, so a new list cannot land at the same address and
        // the pointer comparison is meaningful.
        auto teamList = s->userHeroTeamList;
        s->onDataUpdated(c.caller);
        EXPECT_EQ(!s->teamEditController->_is_ui_setup, c.teamsReset);
        EXPECT_EQ(s->userHeroTeamList != teamList, c.teamsReset) << "the teams are copied afresh with the reset";
        EXPECT_EQ(s->wareHouseController->_heroIconNodes.empty(), c.boxReset);
        EXPECT_EQ(s->heroSellController->_heroIconNodes.empty(), c.sellReset);
        EXPECT_EQ(s->heroDictionaryController->_is_ui_setup, dictionaryBuilt) << "the dictionary is never reset";
    }
    // The reset clears what a tab has built but not its link to the screen. Only init sets that
    // link, and init does not run between a reset and the next build.
    EXPECT_EQ(s->wareHouseController->heroEditLayer.get(), s);
}

}  // namespace
