/*
 * Builds a whole playable world for tests of the talent screen and gives them helpers to drive it.
 * SetUp writes the content tables, loads them into the settings, stores the player's state and
 * prepares the server's bonus reply; the lobby is made later, by the first helper that needs it.
 * The openers build on one another, from lobby to screen to tab, and step frames until the wanted
 * state is there. SetUp reads the virtual row functions and the fields at the end of the class, so
 * a derived fixture must have its values in place before SetUp runs.
 */
#pragma once
// The talent screen in a started lobby over a real content database and the loopback game
// server: heroes of element 1 (one a still portrait, one skeletal, one animated skeletal),
// talents of every rate, a level table for rate 3 (each level L costs L of stone 501, one of
// stone 502 and 10 x L credit; element 2 asks for stone 503 instead), stones 501 to 503, the
// removal prices of rates 1 to 4, a player with credit, heroes with talents, stones and a team,
// the screen's real template and the effects the tabs play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/talents/HeroRemoveTalentController.h"
#include "heroes/talents/HeroTalentController.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "heroes/talents/UI_HeroTalentEditNode_v3.h"
#include "net/ContentRows.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIToggle.h"
#include "ui/PopupGManager.h"
#include "shell/LobbyWorldFixture_test.h"
#include "ui/PopupBaseControllerV2.h"

namespace talentworld {

// The column order here must match the order of the values in the setting rows that SetUp writes.
inline const std::vector<std::string> kTalentSettingColumns = {"game_setting_id", "key", "category", "value",
                                                               "valid_from", "valid_to"};

// An effect template "Template_GFX_<digits>" lasting a second.
inline void registerTalentEffect(const std::string& digits) {
    engine::Templates::registerTemplate("Template_GFX_" + digits, [](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 1;
        // The system does not start by itself when the object appears; it has to be played.
        ps->playOnAwake = false;
        root->addComponent<FXLManager>();
    });
}

class TalentWorld : public nettest::LoopbackTest<qbtest::EngineTest> {
protected:
    TalentWorld() { accessToken = "at-talent"; }

    void SetUp() override {
        // The base goes first, since the steps below use what it provides, such as the server and
        // the temporary folder; TearDown runs in the opposite order.
        nettest::LoopbackTest<qbtest::EngineTest>::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Texts with {0} or {{x}} keep their placeholders here, so a test can see whether the
        // screen filled them in. Of the hero names only that of 1001 is given, and of the rate
        // names only that of rate 3.
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[common_talent_warning]]", "Choose a talent"},
                                           {"[[popup_upgrade_talent]]", "Upgrade with stones?"},
                                           {"[[popup_upgrade_talent_2]]", "Upgrade for {0} credit?"},
                                           {"[[popup_remove_talent]]", "Remove the talent?"},
                                           {"[[common_talent_removed]]", "Removed"},
                                           {"[[common_talent_detail]]", "{0} {1}"},
                                           {"[[common_talent_rate_3]]", "Rare"},
                                           {"[[hero_talent_1_description]]", "Ignores breaks {{x}}%"},
                                           {"[[hero_talent_3_description]]", "Ignores breaks {{x}}%"},
                                           {"[[popup_buy_quorvel]]", "Buy credit for {0}?"},
                                           {"[[common_talent_warning_2]]", "No free slot"},
                                           {"[[common_talent_warning_3]]", "Choose a slot"},
                                           {"[[common_talent_warning_4]]", "Group already held"},
                                           {"[[popup_inherit_talent_3]]", "Inherit with stones?"},
                                           {"[[popup_inherit_talent_4]]", "Inherit for {0} credit?"},
                                           {"[[popup_not_show_again]]", "Do not ask again"},
                                           {"[[popup_buy_awake_chance]]", "Raise the chance for {0}?"},
                                           {"[[hero_1001]]", "Aster"}});
        gui::Localization::setLanguage("English");
        // The numbers 0197 to 0201 are those that talenttab::rateEffect names for the rates 1 to
        // 5.
        for (const char* d : {"0226", "0227", "0228", "0197", "0198", "0199", "0200", "0201", "0202", "0203", "0204", "0205",
                              "0206", "0207", "0208"})
            registerTalentEffect(d);
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        // The id runs through the texts: 1002 gives the name key "[[hero_1002]]" and the asset key
        // "h1002", from which ShowTalentPaperDoll forms "#h1002-portrait". Apart from the paper
        // doll, the heroes have the same values.
        auto hero = [](int id, int paperDoll) {
            return Value{{"hero_id", id}, {"name", "[[hero_" + std::to_string(id) + "]]"}, {"asset_key", "h" + std::to_string(id)},
                         {"element", 1}, {"rarity", 4}, {"max_level", 50}, {"exp_type", 1}, {"attribute_curve_type", 1},
                         {"base_attack", 100}, {"max_attack", 1000}, {"base_hp", 200}, {"max_hp", 2000}, {"base_critical", 10},
                         {"max_critical", 100}, {"base_critical_chance", 0.05}, {"max_critical_chance", 0.25},
                         {"active_skill_id", 0}, {"paper_doll", paperDoll}};
        };
        content->rows("tbl_hero", {hero(1001, 0), hero(1002, 1), hero(1003, 2)});
        std::vector<Value> talents;
        // For talents 1 to 5 the id, type, group and rate are one number, so a mix-up of these
        // columns would not show with them; the shared rows below have ids that differ from group
        // and rate.
        for (int rate = 1; rate <= 5; ++rate)
            talents.push_back(Value{{"hero_talent_id", rate}, {"type", rate}, {"group", rate}, {"rate", rate},
                                    {"name", "[[hero_talent_" + std::to_string(rate) + "_name]]"},
                                    {"description", "[[hero_talent_" + std::to_string(rate) + "_description]]"}, {"extra", ""}});
        // Talents 6 to 8 share groups with 1, 3 and 2: group 1 rate 2, group 3 rate 3, group 2 rate 1.
        const int shared[][3] = {{6, 1, 2}, {7, 3, 3}, {8, 2, 1}};
        for (const auto& t : shared)
            talents.push_back(Value{{"hero_talent_id", t[0]}, {"type", t[0]}, {"group", t[1]}, {"rate", t[2]},
                                    {"name", "[[hero_talent_" + std::to_string(t[0]) + "_name]]"},
                                    {"description", "[[hero_talent_" + std::to_string(t[0]) + "_description]]"}, {"extra", ""}});
        content->rows("tbl_hero_talent", talents);
        content->rows("tbl_hero_talent_level", levelRows());
        // Item 5 has another type than the stones, which gives stonesOf a row to pass over.
        content->rows("tbl_item", {stone(501), stone(502), stone(503),
                                   Value{{"item_id", 5}, {"type", 1}, {"subtype", 3}, {"asset_key", "chip"}}});
        const Value N = nullptr;
        // The values come from the fixture's fields and are stored as text, the JSON ones
        // included. N is a JSON null and leaves both validity dates open.
        content->table("tbl_game_setting", kTalentSettingColumns,
                       {{1, "ui_toggle_talent_upgrade", "ui", std::to_string(upgradeToggle), N, N},
                        {2, "hero_talent_remove_requirement", "hero", removeRequirement, N, N},
                        {3, "hero_talent_inherit_requirement", "hero", inheritRequirement, N, N},
                        {4, "hero_talent_awake_pool", "hero", awakePool, N, N},
                        {5, "hero_talent_awake_requirement", "hero", awakeRequirement, N, N}});
        // The tables must be complete by now, because this call reads them into the settings.
        buildSettings();
        lobbyworld::storeFinishedTutorial();
        storeUser(credit);
        storeHeroes(heroBlocks());
        Value items{{"ui", ownedItems()}};
        ResponseParserHelper::updateUserItem(items);
        // Heroes 11, 12 and 13 are in a team; 14, 15 and 19 are in none.
        storeTeams({Value{{"user_hero_team_id", 1}, {"leader", 11}, {"member_1", 12}},
                    Value{{"user_hero_team_id", 2}, {"leader", 13}}});
        // With `boostProduct` false the shop product is not stored, which lets a test see the
        // screen without it.
        if (boostProduct) {
            Value sp{{"sp", Value::array({Value{{"shop_product_id", 11}, {"type", 5}, {"name", "[[shop_awake]]"}, {"description", ""},
                                                {"popup_type", 1}, {"reward", "{}"}, {"requirement", R"({"credit": 2})"},
                                                {"extra", nullptr}}})}};
            ResponseParserHelper::updateShopProduct(sp);
        }
        // Set before a lobby exists, so the first request on this route already finds an answer
        // with both bonuses at zero.
        server->reply("i:ab", bonusReply(0, 0));
    }
    void TearDown() override {
        // Drops the database that buildSettings handed over, so that no later test reads this
        // one's rows through ContentRows.
        ContentRows::setDatabase(nullptr);
        nettest::LoopbackTest<qbtest::EngineTest>::TearDown();
    }

    static Value stone(int id) {
        return Value{{"item_id", id}, {"type", 2}, {"subtype", 1}, {"asset_key", "stone" + std::to_string(id)}};
    }
    // The requirement stays a JSON text, as the table stores it, so a test row can also hold JSON
    // of the wrong shape.
    static Value levelRow(int id, int rate, int level, const std::string& requirement) {
        return Value{{"hero_talent_rate", rate}, {"hero_talent_level_id", id}, {"level", level}, {"requirement", requirement}};
    }
    // Rate 3: level L costs L x 501 and 1 x 502 (element 1), 503 (element 2), 10 L credit; a
    // second row for level 7 comes later and must not count. Rate 1 level 2 is no object;
    // rate 2 level 2 names stone 599, which has no row.
    virtual std::vector<Value> levelRows() const {
        std::vector<Value> rows;
        int id = 1;
        // The outer key "1" holds the stones by element and the outer key "2" the credit. Level 6
        // becomes {"1": {"1": {"item": {"501": 6, "502": 1}}, "2": {"item": {"503": 100}}}, "2":
        // {"credit": 60}}.
        for (int level = 1; level <= 99; ++level)
            rows.push_back(levelRow(id++, 3, level,
                                    R"({"1": {"1": {"item": {"501": )" + std::to_string(level) +
                                        R"(, "502": 1}}, "2": {"item": {"503": 100}}}, "2": {"credit": )" +
                                        std::to_string(10 * level) + "}}"));
        // The amounts are far from those of the first row, 7 stones and 70 credit, so a price that
        // took this row would stand out.
        rows.push_back(levelRow(id++, 3, 7, R"({"1": {"1": {"item": {"501": 1000}}}, "2": {"credit": 1000}})"));
        // An array is valid JSON but has no options to read, the case in which TalentUpgradePrice
        // logs an error and keeps a price of zero.
        rows.push_back(levelRow(id++, 1, 2, R"([1, 2])"));
        rows.push_back(levelRow(id++, 2, 2, R"({"1": {"1": {"item": {"599": 1, "501": 1}}}, "2": {"credit": 5}})"));
        return rows;
    }
    // Stone 501: 100, stone 502: 50.
    virtual Value ownedItems() const { return Value::array({itemBlock(1, 501, 100), itemBlock(2, 502, 50)}); }
    static Value itemBlock(int userItemId, int itemId, int qty) {
        return Value{{"user_item_id", userItemId}, {"item_id", itemId}, {"item_type", 2}, {"qty", qty}, {"extra", nullptr}};
    }
    // Talents differ here only in id and level; the type text and the chance are the same for each
    // id.
    static Value talent(int talentId, int level) {
        return Value{{"talent_id", talentId}, {"talent_type", "Break_Ignore"}, {"args", {{"chance", 0.3}}}, {"level", level}};
    }
    // 11: three slots, rate 3 at level 5 in slot 1, rate 1 at 40 in slot 3; 12: one slot,
    // rate 4 in it; 13: no opened slot; 14: two slots, no talent; 15: only slot 3 (rate 4);
    // 19: rate 5 in slot 1, a rate without a removal price.
    virtual std::vector<Value> heroBlocks() const {
        // These heroes are all copies of content hero 1001, so they share element 1 and the still
        // portrait, and tests tell them apart by the user hero id. The talent keys are slot
        // numbers in text form, which lets slot 2 of hero 11 stay empty.
        return {ownHero(11, 1001, 3, Value{{"1", talent(3, 5)}, {"3", talent(1, 40)}}),
                ownHero(12, 1001, 1, Value{{"1", talent(4, 10)}}), ownHero(13, 1001, 0, Value::object()),
                ownHero(14, 1001, 2, Value::object()), ownHero(15, 1001, 3, Value{{"3", talent(4, 2)}}),
                ownHero(19, 1001, 1, Value{{"1", talent(5, 1)}})};
    }
    static Value ownHero(int userHeroId, int heroId, int slots, const Value& talents) {
        return Value{{"user_hero_id", userHeroId}, {"exp", 0}, {"active_skill_exp", 0}, {"lock", 0}, {"hero_id", heroId},
                     {"level", 10}, {"attack", 300}, {"hp", 600}, {"critical", 30}, {"critical_chance", 0.1},
                     {"active_skill_level", 1}, {"active_skill_countdown", 5}, {"slot", slots}, {"talent", talents}};
    }

    // Two readers need the same files: ContentRows gets a database of its own, and the shared
    // DatabaseGManager is pointed at the same folder and names. Setting up only one would leave
    // the other without this test's content.
    void buildSettings() {
        auto db = std::make_shared<DatabaseGManager>();
        db->savingPath_db = content->folder();
        db->SetDBFileNames(content->fileNames());
        ContentRows::setDatabase(db);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto data = std::make_shared<LocalSettingData>();
        // The load runs on a worker, and the call waits for it, so the settings are complete
        // before the next line publishes them. The lambda holds its own share of `data`.
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        InfoController::GetInstance()->setInstanceInfo(data);
    }
    static void storeUser(int credit) {
        Value u = nettest::profileBlock(4242, 500);
        u["credit"] = credit;
        Value block{{"us", u}};
        ResponseParserHelper::updateUserInfo(block);
    }
    static void storeHeroes(const std::vector<Value>& blocks) {
        auto list = std::make_shared<UserHeroList>();
        for (const auto& b : blocks) {
            auto h = std::make_shared<UserHero>();
            // The hero gets its own copy of the block, so later changes to it do not reach the
            // list the caller passed. `init` comes after, since it needs the dictionary in place.
            h->userHeroDict = std::make_shared<Value>(b);
            h->init(true);
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // Gives null both when no hero list is stored and when the id is not in it.
    static std::shared_ptr<UserHero> storedHero(int userHeroId) {
        if (auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
            for (const auto& h : *heroes)
                if (h && h->userHeroId == userHeroId) return h;
        return nullptr;
    }

    // The lobby with the real talent screen, settled on its home screen.
    void openLobby() {
        lobby = lobbyworld::makeLobby();
        // The real template has to be in place before the talent button is pressed, as openScreen
        // does next.
        lobby->heroTalentLayerTemplate = HeroTalentLayer::makeTemplate();
        step(30, 0.02f);
    }
    // Null while another screen, or none, is current; the openers use this to notice that the
    // talent screen did not come up.
    static HeroTalentLayer* screen() { return dynamic_cast<HeroTalentLayer*>(lobbyworld::current()); }
    HeroTalentLayer* openScreen() {
        // The lobby is made once and kept, so a test may open the screen again without starting
        // over.
        if (!lobby) openLobby();
        lobby->OnHeroTalentBtnClick();
        // Waits until the screen has stopped moving, for at most 300 steps. If the limit is
        // reached, the return value below may be null, so callers check it.
        stepUntil([] { return screen() && screen()->getLayerState() == Layer::LayerState::STATIC; }, 300, 0.02f);
        settlePopups();
        // Asked for afresh, so the caller gets the screen that is current after the popups have
        // settled.
        return screen();
    }
    // Lets popups finish opening or closing.
    void settlePopups() { step(20, 0.05f); }
    // Closes every popup (the tips one after the first opening).
    void closePopups() {
        PopupGManager::CloseAllPopups(false);
        settlePopups();
    }
    HeroTalentController* openUpgradeTab() {
        HeroTalentLayer* s = openScreen();
        if (!s) return nullptr;
        closePopups();
        HeroTalentController* c = s->heroTalentController.get();
        if (!c) return nullptr;
        // Set-up can take further frames after the screen has opened, so the flag is awaited
        // before the tab is handed out. No toggle is switched here, so this opener counts on the
        // screen starting with the upgrade tab.
        pump([c] { return c->_is_ui_setup; });
        return c;
    }
    HeroRemoveTalentController* openRemoveTab() {
        HeroTalentLayer* s = openScreen();
        if (!s) return nullptr;
        closePopups();
        // Tab 3 is the removal tab. It is switched on after the popups are closed, and its set-up
        // is awaited below.
        s->tabs[3]->setValue(true);
        HeroRemoveTalentController* c = s->heroRemoveTalentController.get();
        if (!c) return nullptr;
        pump([c] { return c->_is_ui_setup; });
        return c;
    }
    // Taps the hero slot of the panel and picks the hero in the picker (0: none); the ids
    // offered are returned. With `closeLeftOpen`, a picker still open afterwards (the pick
    // refused, or no hero picked) is closed.
    template <class Tab, class Panel>
    std::vector<int> pickOn(Tab* tab, Panel* panel, int userHeroId, bool closeLeftOpen) {
        // The offered ids are copied before an icon is tapped, because a successful pick may close
        // the picker.
        std::vector<int> offered;
        panel->onSelectHero();
        settlePopups();
        HeroSingleSelectorPopupController* p = tab->heroPicker();
        if (!p) {
            // ADD_FAILURE marks the test as failed but lets it run on, so a function that returns
            // a value can use it; the fatal ASSERT macros need a void function.
            ADD_FAILURE() << "no picker";
            return offered;
        }
        if (p->userHeroList)
            for (const auto& h : *p->userHeroList) offered.push_back(h->userHeroId);
        bool picked = false;
        // Empty nodes and nodes without a hero are passed over. The loop ends with the tap, so no
        // further icon is looked at after the picker has reacted.
        for (auto& icon : p->heroIconNodes)
            if (icon && icon->userHero() && icon->userHero()->userHeroId == userHeroId) {
                icon->onClick();
                settlePopups();
                picked = true;
                break;
            }
        // An id of 0 means that nobody should be picked, so finding no icon is a failure only for
        // other ids.
        if (!picked && userHeroId) ADD_FAILURE() << "no icon of hero " << userHeroId;
        // A picker still shown after a tap means that the pick was refused. Closing it here lets
        // the next step start without a popup in the way.
        if (closeLeftOpen && (!picked || shown(p))) {
            PopupGManager::CloseAllPopups(false);
            settlePopups();
        }
        return offered;
    }
    // The same on the tab's single panel.
    template <class Tab>
    std::vector<int> pick(Tab* tab, int userHeroId) {
        // Passes false, so a picker that refused the hero stays open for the test to look at.
        return pickOn(tab, tab->heroTalentEditNode3.get(), userHeroId, false);
    }
    // Answers a shown popup with RIGHT through its owner.
    template <class Tab>
    void answerRight(Tab* tab, PopupBaseControllerV2* popup) {
        // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for
        // the failure itself.
        ASSERT_NE(popup, nullptr);
        tab->onPopupBtnClick(popup, PopupButton::RIGHT);
    }
    // Looks at the whole hierarchy, so a popup under an inactive parent counts as not shown, and
    // so does null.
    static bool shown(PopupBaseControllerV2* p) { return p && p->gameObject()->activeInHierarchy(); }
    int requestsOn(const std::string& route) const { return server->requestCount(route); }
    // Walks the whole request list and keeps the latest match; a route that was not called gives a
    // default request, so check requestsOn first where that matters.
    qbtest::GameRequest lastRequest(const std::string& route) const {
        qbtest::GameRequest out;
        for (const auto& r : server->requests())
            if (r.route == route) out = r;
        return out;
    }
    // A success reply with the awakening bonuses (fractions).
    static qbtest::CannedReply bonusReply(double fail, double shop, int creditLeft = -1) {
        Value i{{"ab", {{"fail", fail}, {"shop", shop}}}};
        // The default of -1 leaves the user block out of the reply. A value of 0 is a real balance
        // and is sent.
        if (creditLeft >= 0) {
            Value u = nettest::profileBlock(4242, 500);
            u["credit"] = creditLeft;
            i["us"] = u;
        }
        return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", i}}));
    }
    // The tab of the screen at index, reached by its toggle and set up.
    template <class Tab>
    Tab* openTab(int index, engine::Ref<Tab> HeroTalentLayer::*member) {
        // The index and the member must name the same tab, such as 3 with
        // heroRemoveTalentController, the pair openRemoveTab uses. Otherwise the wait below is for
        // a tab that was not switched on.
        HeroTalentLayer* s = openScreen();
        if (!s) return nullptr;
        closePopups();
        s->tabs[static_cast<size_t>(index)]->setValue(true);
        Tab* c = (s->*member).get();
        if (!c) return nullptr;
        pump([c] { return c->_is_ui_setup; });
        settlePopups();
        return c;
    }
    // A success reply carrying the user (with credit) and the items.
    static qbtest::CannedReply itemsReply(int creditLeft, const Value& items) {
        // The whole profile block is sent with only the credit changed, using the same base values
        // as storeUser, so nothing else about the player moves.
        Value u = nettest::profileBlock(4242, 500);
        u["credit"] = creditLeft;
        Value extra{{"i", {{"us", u}, {"ui", items}}}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(extra));
    }

    int upgradeToggle = 1;
    // Enough to raise hero 11's rate 3 talent from level 5 to 14: levels 6 to 14 cost 900 credit
    // and 90 of the 100 stones 501. Level 15 would bring this to 1050 and 105, over both limits.
    int credit = 1000;
    bool boostProduct = true;
    // Option "1" lists the stones by rate and then by element, option "2" the credit by rate. Rate
    // 3 asks for 60 of stone 502 while the player owns 50, so that price cannot be paid in stones.
    std::string inheritRequirement =
        R"({"1": {"1": {"1": {"item": {"501": 2}}}, "2": {"1": {"item": {"501": 3, "502": 1}}},)"
        R"( "3": {"1": {"item": {"502": 60}}}, "4": {"1": {"item": {"501": 1}}}, "5": {"1": {"item": {"501": 5}}}},)"
        R"( "2": {"1": {"credit": 10}, "2": {"credit": 20}, "3": {"credit": 30}, "4": {"credit": 40}, "5": {"credit": 50}}})";
    std::string awakePool = R"({"4": {"2": 0.35, "3": 0.0125, "4": 0.0135, "5": 0.2345}})";
    std::string awakeRequirement = R"({"coin": 100})";
    std::string removeRequirement = R"({"1": {"credit": 10}, "2": {"credit": 20}, "3": {"credit": 30}, "4": {"credit": 40}})";
    std::unique_ptr<qbtest::ContentBuilder> content;
    // Null until openLobby has run, which is how openScreen knows whether it must make one.
    LobbySceneController* lobby = nullptr;
};

}  // namespace talentworld
