// The locked-theme mission screen on real theme and map rows and the loopback game server:
// which islands a locked kind lists and where they stand, the key counters and the key test,
// the unlock popups and the unlock request with its reply, the input lock after an unlock,
// expiry and the tour's bit, the touch area's ray, the tour's hooks and the lobby's
// registration; and the plain rules behind them.
#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/LockedMissionLayer.h"
#include "missions/LockedMissionRules.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_ThemeNode.h"
#include "net/ActionUnlockTheme.h"
#include "net/LoopbackFixture_test.h"
#include "net/MissionAchievement.h"
#include "net/ResponseParserHelper.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserItem.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "social/FriendDetailLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"

namespace {

using namespace missionstest;
using MTT = MissionThemeType;

// The texts are short so a popup's whole sentence can be compared. {0} takes the price, {1} the
// key's name looked up by item id, {2} the opening's duration: price 3, item 500001 and 5400
// seconds give "Pay 3 silver keys to open it for 1h30m?".
inline const char* kLockedMissionTexts =
    "KEY,en\n"
    "[[popup_title]],Notice\n"
    "[[popup_can_unlock]],Pay {0} {1} to open it for {2}?\n"
    "[[popup_cannot_unlock]],You have not enough keys\n"
    "[[item_500001_name]],silver keys\n"
    "[[item_500002_name]],gold keys\n"
    "[[common_hour]],h\n"
    "[[common_minute]],m\n"
    "[[popup_add_hero_limit_confirm]],Your hero box is full\n";

// These ids appear in three places that must agree: the stored stacks' item_id, the item object
// inside unlock_requirement, and the item_..._name texts above.
constexpr int kLockedSilverKey = 500001;
constexpr int kLockedGoldKey = 500002;

// Combines the mission screen's fixture with the loopback server, so a test can put theme rows in
// the store, tap through the real layer and read the request the server received. The lobby, its
// bars and the UI camera are built by hand in SetUp.
class LockedMissionLayerTest : public nettest::LoopbackTest<MissionsTest> {
protected:
    // Set in the constructor, so the token is already there when the base SetUp runs.
    LockedMissionLayerTest() { accessToken = "at-locked"; }
    // Leaves a player with 3 silver keys, no gold stack, a finished tour and no heroes. Themes and
    // maps are not written here; a test writes them before it opens the screen, because the strip
    // is built from them on opening.
    void SetUp() override {
        LoopbackTest::SetUp();
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::loadCSV(kLockedMissionTexts);
        HeroLimitPopupController::registerTemplate();
        MissionBonusPopupController::registerTemplate();
        LayerController::GetInstance()->init();
        localSettings->maxHeroLimit = 100;
        auto user = std::make_shared<User>();
        user->level = 1;
        user->energy = 20;
        user->max_energy = 30;
        // With the empty hero list stored below, a limit of 10 keeps the hero-limit popup away
        // when the screen opens. The test for that popup stores ten heroes to reach the limit.
        user->hero_limit = 10;
        InfoController::GetInstance()->setInstanceInfo(user);
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<UserHero>>());
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<MissionAchievement>>());
        // With the tour's bits set, an expired opening counts as locked. The expiry test clears
        // one of them to get the other behaviour.
        storeTutorial(Tuto_Data::AllTutorSteps);
        storeKeys(3, -1);

        auto* lobbyObject = engine::GameObject::create("Lobby");
        // The object is switched off before the component goes on; the tests use the lobby only as
        // the holder of the bars and camera wired below.
        lobbyObject->setActive(false);
        lobby = lobbyObject->addComponent<LobbySceneController>();
        auto* top = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        top->backBtn = engine::Ref<gui::UIButton>(engine::GameObject::create("Back", top->transform())->addComponent<gui::UIButton>());
        lobby->topBarController = engine::Ref<TopBarController>(top);
        bar = engine::GameObject::create("BotBar")->addComponent<BotBarController>();
        lobby->botBarController = engine::Ref<BotBarController>(bar);
        uiCamera = engine::GameObject::create("UICamera")->addComponent<gui::UICamera>();
        lobby->uiCamera = engine::Ref<gui::UICamera>(uiCamera);
        // This flag is static and so outlives a test. It starts at true here because an unlock
        // switches it off, and the tests check that it comes back on.
        LobbySceneController::enableBackKey = true;
        // The unlock effects, each with its particle system and service.
        for (const char* digits : {"0222", "0223"})
            engine::Templates::registerTemplate(std::string("Template_GFX_") + digits, [](engine::GameObject* root) {
                // The effect must not start by itself on being spawned, and its run of 1 second is
                // shorter than the 1.5 seconds of input lock.
                auto* ps = root->addComponent<engine::ParticleSystem>();
                ps->duration = 1;
                ps->playOnAwake = false;
                root->addComponent<FXLManager>();
            });
    }
    void TearDown() override {
        // The captured log is printed only for a failed test, and before the base TearDown.
        if (HasFailure()) std::cerr << logs.dump();
        LoopbackTest::TearDown();
    }

    // Replaces the stored tutorial record with one holding exactly these step bits, so a single
    // tour can be marked undone by masking its bit out of AllTutorSteps.
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // The key stacks as a reply's item block stores them; a negative count stores no stack.
    static void storeKeys(int silver, int gold) {
        // The rows go through the same parser a server reply uses. Item 7 is added whatever the
        // counts are, so the list holds an unrelated stack even when neither key has one.
        Value list = Value::array();
        if (silver >= 0)
            list.push_back(Value{{"user_item_id", 1}, {"item_id", kLockedSilverKey}, {"item_type", 5}, {"qty", silver}, {"extra", nullptr}});
        if (gold >= 0)
            list.push_back(Value{{"user_item_id", 2}, {"item_id", kLockedGoldKey}, {"item_type", 5}, {"qty", gold}, {"extra", nullptr}});
        list.push_back(Value{{"user_item_id", 3}, {"item_id", 7}, {"item_type", 2}, {"qty", 9}, {"extra", nullptr}});
        // The old list is dropped first, so a stack from an earlier call is gone when this call
        // passes a negative count for it.
        InfoController::GetInstance()->resetInstanceInfo<ModelList<UserItem>>();
        Value block{{"ui", list}};
        ResponseParserHelper::updateUserItem(block);
    }
    // Gives -1 when there is no stack, which keeps "no stack" apart from a stack that was paid
    // down to 0.
    static int storedQty(int itemId) {
        auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>();
        return LockedMissionRules::stackQty(items.get(), itemId).value_or(-1);
    }
    // Opening records as the unlock reply's "uu" block stores them.
    static void storeOpenings(const Value& uu) {
        // The block maps a theme id, written as a string, to the end of its opening in server
        // seconds, for example {"21": now + 3600} for one hour from now.
        Value block{{"uu", uu}};
        ResponseParserHelper::updateUserUnlockedThemes(block);
    }
    // Builds a theme row whose order equals its id, so the strip's order among islands of equal
    // lock state can be read off the ids. A key of 500001 at price 3 becomes {"item": {"500001":
    // 3}} as the requirement's text.
    static Value lockedTheme(int id, int type, int keyId, int price, Value fields = Value::object()) {
        Value f{{"order", id}, {"unlock_duration", 5400},
                {"unlock_requirement", R"({"item": {")" + std::to_string(keyId) + "\": " + std::to_string(price) + "}}"}};
        // The caller's fields are written last and win over the defaults, which is how a test puts
        // in a broken requirement or an ended time window.
        for (auto it = fields.begin(); it != fields.end(); ++it) f[it.key()] = *it;
        return themeRow(id, type, f);
    }
    static Value plainMap(int id, int themeId) {
        Value r = mapRow(id, themeId, 1, R"({"energy": 5})");
        r["path"] = "";
        return r;
    }
    // Five Special_Locked themes 21..25 (silver 3, except 22: gold 1), maps for 21 and 23,
    // five strip positions.
    void writeLockedIslands() {
        // Themes 21 to 25 are type 5, the Special_Locked kind; 61 is type 6, TimeLimit_Locked, and
        // must stay off the strip until the kind is switched.
        writeThemes({lockedTheme(21, 5, kLockedSilverKey, 3), lockedTheme(22, 5, kLockedGoldKey, 1), lockedTheme(23, 5, kLockedSilverKey, 3),
                     lockedTheme(24, 5, kLockedSilverKey, 3), lockedTheme(25, 5, kLockedSilverKey, 3), lockedTheme(61, 6, kLockedGoldKey, 2)});
        writeMaps({plainMap(2101, 21), plainMap(2102, 21), plainMap(2103, 21), plainMap(2301, 23)});
        localSettings->specialThemePositionList = std::make_shared<std::vector<glm::vec2>>(
            std::vector<glm::vec2>{{-200, 10}, {0, 20}, {200, 30}, {400, 40}, {600, 50}});
    }

    // A themeId of -1 opens the screen with no island asked for; another id makes the screen bring
    // that island in. Keys, openings and themes must be stored before this call. The template is
    // built on the first call and used again within the test.
    LockedMissionLayer* open(MTT kind, int themeId = -1) {
        if (!layerTemplate) layerTemplate = LockedMissionLayer::buildTemplate();
        LayerController::GetInstance()->addLayer(
            layerTemplate, std::make_shared<LockedMissionLayer::LockedMissionLayerInfo>(lobby, kind, themeId, -1, false),
            false);
        auto* layer = LayerController::GetInstance()->GetLayer<LockedMissionLayer>();
        EXPECT_NE(layer, nullptr);
        settle();
        return layer;
    }
    // Runs frames of 0.05 seconds; the default is 12 of them, enough for the screen's moves and
    // popups to finish. It is too coarse for checks close to the input lock's end, which call step
    // directly.
    void settle(float seconds = 0.6f) { step(static_cast<int>(seconds / 0.05f), 0.05f); }
    // Opens the screen again as the lobby reuses it: reset, a new info, shown on top.
    void reopen(LockedMissionLayer* layer, MTT kind, int themeId) {
        // Popups from the previous opening are despawned first, so that what the next checks find
        // in these two references was made by the new opening.
        PopupGManager::DespawnPopup(layer->_unlockPopupController);
        PopupGManager::DespawnPopup(layer->_cannotUnlockPopupController);
        layer->reset();
        layer->init(std::make_shared<LockedMissionLayer::LockedMissionLayerInfo>(lobby, kind, themeId, -1, false));
        layer->Show();
        settle();
    }

    // Theme ids in strip order, with -1 for an empty slot or a node without a theme, so such a
    // slot shows up in the comparison instead of crashing the test.
    static std::vector<int> islandIds(const LockedMissionLayer* layer) {
        std::vector<int> out;
        for (const auto& n : layer->themeNodeList) out.push_back(n && n->theme ? n->theme->theme_id : -1);
        return out;
    }
    // Finds the node by theme, not by slot, since unlocking changes the slots on the next build.
    // Look the node up again after a load: an older pointer need not show the same theme. Gives
    // null when the theme is not listed.
    static UI_ThemeNode* island(const LockedMissionLayer* layer, int themeId) {
        for (const auto& n : layer->themeNodeList)
            if (n && n->theme && n->theme->theme_id == themeId) return n.get();
        return nullptr;
    }
    static PopupBaseControllerV2* latestPopup() { return PopupGManager::getLatestPopup(); }
    // Returns the field of the first request on that route, so it fits tests that send the route
    // once. The text returned for no match makes a comparison fail readably.
    std::string requestField(const std::string& route, const std::string& field) const {
        for (const auto& r : server->requests())
            if (r.route == route) return r.field(field);
        return "<no request>";
    }
    // The reply carries opening records and nothing about items, so any change in the key stacks
    // after it was made by the client.
    static qbtest::CannedReply unlockReply(const Value& uu) {
        return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"uu", uu}}}}));
    }
    static void tapIsland(UI_ThemeNode* node) {
        // The handlers are copied before they run, because a handler may change the node's own
        // list while the loop is going. This path does not pass through the UI camera, so a tap
        // made here is not stopped by the input lock.
        auto handlers = node->eventTrigger->onClick;
        for (const auto& d : handlers) d.execute();
    }
    // Answers the unlock popup with its right button and waits for the reply to be handled.
    void unlockThrough(LockedMissionLayer* layer) {
        ASSERT_TRUE(layer->_unlockPopupController);
        // The server keeps the requests of earlier rounds, so the wait is for a count above this
        // one. The request must have arrived and the loading display must be gone, since either
        // alone can be true before the reply is handled.
        const int before = server->requestCount("g/u");
        layer->_unlockPopupController->onRightBtnClick();
        ASSERT_TRUE(pump([&] { return server->requestCount("g/u") > before && !Loading::IsActive(); }));
        step(1);
    }

    // Opens the screen on silver island 21 with keys for it and answers its unlock popup, the
    // server granting two hours; stops in the frame the reply is handled in, where the input
    // lock starts.
    void unlockIsland21(LockedMissionLayer*& layer, UI_ThemeNode*& node) {
        // Results come back through reference parameters because the fatal assertions can only be
        // used in a function returning void; callers wrap the call in ASSERT_NO_FATAL_FAILURE to
        // stop when one fails.
        writeLockedIslands();
        storeKeys(3, 1);
        layer = open(MTT::Special_Locked, 21);
        ASSERT_TRUE(layer);
        // The reply must be queued before the button is pressed. Two hours is chosen to differ
        // from the theme's own 5400 seconds, so a test can tell which of the two the island took.
        server->reply("g/u", unlockReply(Value{{"21", kServerNow + 7200}}));
        node = island(layer, 21);
        ASSERT_TRUE(node);
        ASSERT_TRUE(layer->_unlockPopupController);
        layer->_unlockPopupController->onRightBtnClick();
        // Waits on the lock state alone and does not settle afterwards: further frames would use
        // up part of the 1.5 seconds that the callers measure.
        ASSERT_TRUE(pump([&] { return !node->isLocked; }));
    }

    LobbySceneController* lobby = nullptr;
    BotBarController* bar = nullptr;
    gui::UICamera* uiCamera = nullptr;
    std::shared_ptr<engine::PoolTemplate> layerTemplate;
};

// Covers three states of the store: both stacks there, the gold stack absent, and no item list at
// all. The last two must give 0 in the label and in the count, because the key test compares the
// count.
TEST_F(LockedMissionLayerTest, KeyCountersReadTheStoredStacksAndAMissingStackCountsAsNone) {
    writeLockedIslands();
    storeKeys(3, 4);
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->silverKeyValueLabel->text(), "3");
    EXPECT_EQ(layer->goldKeyValueLabel->text(), "4");
    EXPECT_EQ(std::pair(layer->silverKeyOnHand, layer->goldKeyOnHand), std::pair(3, 4));
    storeKeys(3, -1);
    layer->updateThemeKeysCount();
    EXPECT_EQ(layer->goldKeyValueLabel->text(), "0");
    EXPECT_EQ(layer->goldKeyOnHand, 0);
    InfoController::GetInstance()->resetInstanceInfo<ModelList<UserItem>>();
    layer->updateThemeKeysCount();
    EXPECT_EQ(std::pair(layer->silverKeyOnHand, layer->goldKeyOnHand), std::pair(0, 0));
    EXPECT_EQ(layer->silverKeyValueLabel->text(), "0");
    // The kind switch carries no level lock on this screen.
    EXPECT_FALSE(layer->missionThemeButton->levelLockedIcon->activeSelf());
}

TEST_F(LockedMissionLayerTest, UnlockedIslandsStandFirstAndTakeTheFirstPositions) {
    // Openings for 23 and 25 move those two to the front and keep their order; 21, 22 and 24
    // follow in theirs.
    writeLockedIslands();
    storeOpenings(Value{{"23", kServerNow + 3600}, {"25", kServerNow + 60}});
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{23, 25, 21, 22, 24}));
    // Positions belong to slots, not themes: theme 23 stands first and so takes (-200, 10), while
    // 21 moves to the third position, (200, 30).
    const engine::Vector3 want[] = {{-200, 10, 0}, {0, 20, 0}, {200, 30, 0}, {400, 40, 0}, {600, 50, 0}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(layer->themeNodeList[k]->defaultPosition, want[k]) << k;
        EXPECT_EQ(layer->themeNodeList[k]->transform()->localPosition(), want[k]) << k;
        EXPECT_EQ(layer->themeNodeList[k]->isLocked, k >= 2) << k;
    }
    // Every island is wired, locked ones included.
    for (const auto& n : layer->themeNodeList) EXPECT_EQ(n->eventTrigger->onClick.size(), 1u);
    // The kind switch goes to TimeLimit_Locked and lists its own theme.
    layer->LoadThemeNodesByMissionType(MTT::TimeLimit_Locked);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{61}));
    // None is no kind of its own here; it keeps the list last chosen, which is 61's and not the
    // one the screen was opened with.
    layer->LoadThemeNodesByMissionType(MTT::None);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{61})) << "None builds the last list again";
}

TEST_F(LockedMissionLayerTest, AnOutOfRangeKindIsLoggedAndLeavesAnEmptyStrip) {
    writeLockedIslands();
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->themeNodeList.size(), 5u);
    // Normal and Special are valid kinds elsewhere but not on this screen, and 99 is no kind at
    // all. The three are handled alike: the islands shown before are removed, not kept.
    for (MTT kind : {MTT::Normal, MTT::Special, static_cast<MTT>(99)}) {
        layer->LoadThemeNodesByMissionType(kind);
        EXPECT_TRUE(layer->themeNodeList.empty());
        EXPECT_TRUE(logs.contains("mission kind " + std::to_string(static_cast<int>(kind)) + " is out of range",
                                  engine::LogLevel::Error));
    }
}

TEST_F(LockedMissionLayerTest, OpeningWithALockedThemesIdBringsItInAndOffersTheRightPopup) {
    writeLockedIslands();
    struct Case {
        // The price is 3 silver for theme 24 and 1 gold for 22. The second and fourth rows have
        // plenty of the other key (9 gold, 5 silver), which must not make up for the one that is
        // short.
        int silver, gold, theme;
        bool unlockPopup;
    } cases[] = {{3, -1, 24, true}, {2, 9, 24, false}, {0, 1, 22, true}, {5, 0, 22, false}};
    LockedMissionLayer* layer = nullptr;
    for (const Case& c : cases) {
        // Keys are stored before the screen opens, since opening with a locked theme's id runs the
        // key test at once.
        storeKeys(c.silver, c.gold);
        if (!layer)
            layer = open(MTT::Special_Locked, c.theme);
        else
            reopen(layer, MTT::Special_Locked, c.theme);
        ASSERT_TRUE(layer);
        UI_ThemeNode* node = island(layer, c.theme);
        ASSERT_TRUE(node);
        EXPECT_EQ(layer->selectedTheme.get(), node);
        // The id asked for is used up once the island has been brought in; it reads -1 again
        // although the screen was opened with 24 or 22.
        EXPECT_EQ(layer->displayThemeID, -1);
        EXPECT_FALSE(layer->isBackBtnShow) << "a locked island is not zoomed into";
        // The strip's content came to the island (it lies right of the origin).
        EXPECT_FLOAT_EQ(layer->scrollView->transform()->localPosition().x, -node->transform()->localPosition().x);
        auto* popup = dynamic_cast<GeneralPopupController*>(latestPopup());
        ASSERT_TRUE(popup) << c.theme;
        if (c.unlockPopup) {
            EXPECT_EQ(popup, layer->_unlockPopupController.get());
            // The two popups differ in kind: the offer asks for a confirmation, the refusal has
            // only an OK.
            EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_CONFIRM);
            EXPECT_EQ(popup->description(), c.theme == 22 ? "Pay 1 gold keys to open it for 1h30m?"
                                                           : "Pay 3 silver keys to open it for 1h30m?");
        } else {
            EXPECT_EQ(popup, layer->_cannotUnlockPopupController.get());
            EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
            EXPECT_EQ(popup->description(), "You have not enough keys");
        }
        // Closes the popup before the next round, so that the latest popup found there belongs to
        // that round.
        popup->onCenterBtnClick();
        settle();
    }
}

TEST_F(LockedMissionLayerTest, ARequirementNamingNoKeyAlwaysGetsTheCannotUnlockPopup) {
    // One requirement cannot be parsed, the other names item 7, which is neither key. Both leave
    // the price without a usable key, and 99 of each key does not help: such a theme must not
    // become free.
    writeThemes({lockedTheme(21, 5, kLockedSilverKey, 3, {{"unlock_requirement", "not json"}}),
                 lockedTheme(22, 5, 7, 1)});
    storeKeys(99, 99);
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    for (int id : {21, 22}) {
        tapIsland(island(layer, id));
        EXPECT_EQ(latestPopup(), layer->_cannotUnlockPopupController.get()) << id;
        latestPopup()->onCenterBtnClick();
        settle();
    }
    EXPECT_TRUE(logs.contains("names no", engine::LogLevel::Warning));
}

TEST_F(LockedMissionLayerTest, TheUnlockReplyOpensTheIslandTakesTheKeysAndLocksInputForItsEffect) {
    LockedMissionLayer* layer = nullptr;
    UI_ThemeNode* node = nullptr;
    ASSERT_NO_FATAL_FAILURE(unlockIsland21(layer, node));
    // The theme goes out twice, as the plain field m and inside the JSON of i, where the list is
    // itself a string.
    EXPECT_EQ(requestField("g/u", "m"), "21");
    EXPECT_EQ(requestField("g/u", "i"), R"({"uu":"[21]"})");
    // The end of the opening comes from the reply (7200 seconds from now), not from the theme's
    // own duration of 5400.
    EXPECT_EQ(node->expiryTime, kServerNow + 7200);
    // The reply held no item block, so the layer itself took the price off: 3 silver in store
    // minus 3 leaves 0, and the gold stack keeps its 1.
    EXPECT_EQ(storedQty(kLockedSilverKey), 0) << "taken off the stored stack";
    EXPECT_EQ(storedQty(kLockedGoldKey), 1);
    EXPECT_EQ(layer->silverKeyValueLabel->text(), "0");
    auto* fxPool = engine::ObjectPool::find("FX");
    ASSERT_TRUE(fxPool);
    // Silver has effect 0222 and gold 0223; one copy is spawned, at the island's unlock button.
    EXPECT_EQ(fxPool->spawnedCount("Template_GFX_0222"), 1);
    EXPECT_EQ(fxPool->spawnedCount("Template_GFX_0223"), 0);
    engine::GameObject* fx = engine::GameObject::find("Template_GFX_0222");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->transform()->position(), node->unlockBtn->transform()->position());
    // Input is off for 1.5 s: a tap on an island goes nowhere.
    EXPECT_FALSE(uiCamera->useTouch);
    EXPECT_FALSE(uiCamera->useMouse);
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    int taps = 0;
    node->eventTrigger->onClick.push_back(gui::EventDelegate([&taps] { ++taps; }));
    // This click goes through the UI camera, unlike tapIsland, so the switched-off input is what
    // stops it. The counter added to the island would show a tap that got through.
    gui::UICamera::click(node->gameObject());
    EXPECT_EQ(taps, 0);
    // 1.3 seconds in one frame stays under the lock's 1.5; the 0.25 that follows makes 1.55 and
    // passes it. Input returns and the zoom starts in that same frame.
    step(1, 1.3f);
    EXPECT_FALSE(layer->isBackBtnShow);
    EXPECT_FALSE(uiCamera->useTouch);
    step(1, 0.25f);
    EXPECT_TRUE(uiCamera->useTouch);
    EXPECT_TRUE(LobbySceneController::enableBackKey);
    EXPECT_TRUE(layer->isBackBtnShow) << "then the island view opens";
    settle();
    EXPECT_EQ(layer->mapNodeList.size(), 3u);
    // The key panel is faded out while an island's maps are shown, because the keys matter only on
    // the strip.
    EXPECT_FLOAT_EQ(layer->keyPanel->alpha(), 0.0f);
    // The zoom-out brings the key panel back.
    layer->onTopBarBackBtnClick();
    settle();
    EXPECT_FALSE(layer->isBackBtnShow);
    EXPECT_FLOAT_EQ(layer->keyPanel->alpha(), 1.0f);
}

// The touch, mouse and back-key switches live outside the layer, so if leaving did not restore
// them the next screen would have no input.
TEST_F(LockedMissionLayerTest, LeavingTheScreenDuringTheInputLockGivesInputBack) {
    LockedMissionLayer* layer = nullptr;
    UI_ThemeNode* node = nullptr;
    ASSERT_NO_FATAL_FAILURE(unlockIsland21(layer, node));
    ASSERT_FALSE(uiCamera->useTouch);
    // The hide stops the unlock's routine, which would have switched input on again.
    layer->Hide();
    EXPECT_TRUE(uiCamera->useTouch);
    EXPECT_TRUE(uiCamera->useMouse);
    EXPECT_TRUE(LobbySceneController::enableBackKey);
    // Two seconds go past the point where the stopped routine would have ended, to show that
    // nothing switches input off again later.
    settle(2);
    EXPECT_TRUE(uiCamera->useTouch);
}

TEST_F(LockedMissionLayerTest, AReplyWithoutTheOpeningOrWithAnExpiredOneChangesNothing) {
    writeLockedIslands();
    struct Case {
        // The first reply has a valid opening, but for theme 23 while 21 was asked for; the second
        // names 21 with an end one second in the past. In neither case may the player lose keys.
        const char* name;
        Value uu;
    } cases[] = {{"another theme", Value{{"23", kServerNow + 600}}}, {"expired", Value{{"21", kServerNow - 1}}}};
    LockedMissionLayer* layer = nullptr;
    for (const Case& c : cases) {
        // The first round's reply brings an opening of 23. Records and keys are put back so the
        // second round starts from the same state.
        InfoController::GetInstance()->resetInstanceInfo<ModelList<UserUnlockedTheme>>();
        storeKeys(3, 1);
        if (!layer)
            layer = open(MTT::Special_Locked, 21);
        else
            reopen(layer, MTT::Special_Locked, 21);
        ASSERT_TRUE(layer);
        server->reply("g/u", unlockReply(c.uu));
        unlockThrough(layer);
        EXPECT_TRUE(island(layer, 21)->isLocked) << c.name;
        EXPECT_EQ(storedQty(kLockedSilverKey), 3) << c.name;
        EXPECT_EQ(layer->silverKeyValueLabel->text(), "3") << c.name;
        EXPECT_TRUE(uiCamera->useTouch) << c.name;
        // Waits longer than the unlock's 1.5 seconds, so a zoom that was merely delayed would be
        // seen.
        settle(2);
        EXPECT_FALSE(layer->isBackBtnShow) << c.name;
    }
    EXPECT_TRUE(logs.contains("holds no opening of theme 21", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.contains("has expired already", engine::LogLevel::Warning));
}

TEST_F(LockedMissionLayerTest, TheReplyOpensTheThemeItWasSentForEvenWhenTheSelectionMovedMeanwhile) {
    writeLockedIslands();
    storeKeys(3, 1);
    auto* layer = open(MTT::Special_Locked, 21);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->_unlockPopupController);
    // The stalled reply holds the answer back until releaseStalled, which leaves time to change
    // the selection between request and answer.
    qbtest::CannedReply stalled = unlockReply(Value{{"21", kServerNow + 600}});
    stalled.mode = qbtest::CannedReply::Mode::Stall;
    server->reply("g/u", stalled);
    layer->_unlockPopupController->onRightBtnClick();
    // The request must have reached the server before the selection moves; otherwise the test
    // would not show which of the two the request's theme was taken from.
    ASSERT_TRUE(pump([&] { return server->requestCount("g/u") == 1; }));
    // The player moves on to the gold island before the answer comes.
    layer->selectedTheme = engine::Ref<UI_ThemeNode>(island(layer, 22));
    server->releaseStalled();
    ASSERT_TRUE(pump([&] { return !Loading::IsActive() && !island(layer, 21)->isLocked; }));
    EXPECT_TRUE(island(layer, 22)->isLocked);
    EXPECT_EQ(storedQty(kLockedSilverKey), 0);
    // One gold key is just the price of 22. If the price were read from the current selection,
    // this stack would fall to 0 and the silver one would stay at 3.
    EXPECT_EQ(storedQty(kLockedGoldKey), 1) << "the gold island's price is not taken";
}

// The lock state is worked out when the strip is built, so the list is loaded again after the
// clock or the tour's bit has changed.
TEST_F(LockedMissionLayerTest, AnExpiryAtNowIsOpenAndOnceItPassedTheTourBitLocksItAtTheNextBuild) {
    writeLockedIslands();
    // An end equal to the server's current second is not yet past, so the island is open and
    // stands first.
    storeOpenings(Value{{"24", kServerNow}});
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    EXPECT_FALSE(island(layer, 24)->isLocked);
    EXPECT_EQ(islandIds(layer).front(), 24);
    // The opening is now 10 seconds past its end. From here on the tour's bit alone decides:
    // undone keeps 24 open, done locks it.
    setServerNow(kServerNow + 10);
    // Before the locked-mission tour is done an expired opening still counts.
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_LOCKED_MISSION);
    layer->LoadThemeNodesByMissionType(MTT::Special_Locked);
    EXPECT_FALSE(island(layer, 24)->isLocked);
    storeTutorial(Tuto_Data::AllTutorSteps);
    layer->LoadThemeNodesByMissionType(MTT::Special_Locked);
    EXPECT_TRUE(island(layer, 24)->isLocked);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{21, 22, 23, 24, 25})) << "among the locked ones, in theme order";
}

TEST_F(LockedMissionLayerTest, AThemeOutsideItsWindowIsListedOnlyWithAnOpeningRecord) {
    // Both 22 and 23 are past their valid_to, and 21 has no such limit; the only difference
    // between 22 and 23 is the record stored next.
    writeThemes({lockedTheme(21, 5, kLockedSilverKey, 3), lockedTheme(22, 5, kLockedSilverKey, 3, {{"valid_to", "2027-01-10 00:00:00"}}),
                 lockedTheme(23, 5, kLockedSilverKey, 3, {{"valid_to", "2027-01-10 00:00:00"}})});
    // The record ended 5000 seconds ago, but its mere presence keeps 23 on the strip. Being listed
    // and being unlocked are separate questions, so the island shows up locked.
    storeOpenings(Value{{"23", kServerNow - 5000}});
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{21, 23}));
    EXPECT_TRUE(island(layer, 23)->isLocked) << "its record expired";
}

TEST_F(LockedMissionLayerTest, TheTouchAreaOffersTheUnlockOnlyWhenItsRayHitsTheSelectedLockedIsland) {
    writeLockedIslands();
    storeKeys(3, 1);
    // With 21 open, asking for it zooms in on the island instead of offering a popup; the theme
    // camera the rays need is then active.
    storeOpenings(Value{{"21", kServerNow + 3600}});
    auto* layer = open(MTT::Special_Locked, 21);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->isBackBtnShow);
    settle();
    engine::Camera* camera = layer->themeCamera.get();
    ASSERT_TRUE(camera && camera->gameObject()->activeInHierarchy());
    engine::GameObject* area = layer->touchPanelCollider->gameObject();
    // Projects the island's world position through the theme camera, so a click at that point
    // sends its ray back through the island.
    auto pointOf = [&](UI_ThemeNode* n) {
        const engine::Vector3 p = camera->worldToScreenPoint(n->transform()->position());
        return gui::Vector2(p.x, p.y);
    };
    // The open island is unlocked: its own hit does nothing.
    gui::UICamera::click(area, pointOf(island(layer, 21)));
    EXPECT_EQ(latestPopup(), nullptr);
    // Stepped on to the locked island 23 (silver 3).
    UI_ThemeNode* locked = island(layer, 23);
    // Set directly, without a zoom. The touch area acts on the selected island, so the ray and the
    // selection have to name the same one.
    layer->selectedTheme = engine::Ref<UI_ThemeNode>(locked);
    gui::UICamera::click(area, pointOf(locked) + gui::Vector2(5000, 5000));
    EXPECT_EQ(latestPopup(), nullptr) << "a ray that hits nothing";
    gui::UICamera::click(area, pointOf(locked));
    ASSERT_EQ(latestPopup(), layer->_unlockPopupController.get());
    latestPopup()->onCenterBtnClick();
    settle();
    // Removes the popup altogether, not just closes it, so the last check can tell that no new one
    // was made.
    PopupGManager::DespawnPopup(layer->_unlockPopupController);
    // Outside a touch (no current touch) nothing happens: no popup is made again.
    layer->onDetectThemeNodeClick();
    EXPECT_FALSE(layer->_unlockPopupController);
}

TEST_F(LockedMissionLayerTest, TheToursHooksRunOnceAndTheMapTapOpensTheFriendChoiceWithGameZero) {
    writeLockedIslands();
    storeOpenings(Value{{"21", kServerNow + 3600}});
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    int listLoads = 0, mapShows = 0;
    // The hooks are set after the screen has opened, so its first load is not counted. Each is
    // cleared when it runs: two reloads give a count of 1.
    layer->tuto_onThemeListLoad = [&] { ++listLoads; };
    layer->tuto_onMapNodeShow = [&] { ++mapShows; };
    layer->ReloadThemeNodes();
    layer->ReloadThemeNodes();
    EXPECT_EQ(listLoads, 1);
    EXPECT_FALSE(layer->tuto_onThemeListLoad);
    // Island 21 is open, so the tap zooms in and shows its maps, and that is what fires the second
    // hook. The later setupUI shows the maps again with the hook already gone.
    tapIsland(island(layer, 21));
    settle();
    ASSERT_TRUE(layer->isBackBtnShow);
    EXPECT_EQ(mapShows, 1);
    layer->setupUI();
    EXPECT_EQ(mapShows, 1);
    ASSERT_EQ(layer->mapNodeList.size(), 3u);
    // Routes lead to the next node; the last node has none.
    auto handlers = layer->mapNodeList[1]->gameObject()->getComponent<gui::UIEventTrigger>()->onClick;
    for (const auto& d : handlers) d.execute();
    settle();
    auto* friends = dynamic_cast<FriendDetailLayer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_TRUE(friends);
    ASSERT_TRUE(friends->layerInfo);
    // The 0 is what this layer's friendGameId returns for any map; the kind is passed on so that
    // the friend choice knows which mission screen it came from.
    EXPECT_EQ(friends->layerInfo->game_id, 0);
    EXPECT_EQ(friends->layerInfo->missionThemeType, MTT::Special_Locked);
    EXPECT_TRUE(pump([&] { return server->requestCount("i:uf") == 1; }));
    EXPECT_EQ(requestField("i:uf", "i"), R"({"uf":{"g":1,"r":true,"l":true,"e":false}})");
}

TEST_F(LockedMissionLayerTest, TheHeroLimitPopupsBackAnswerKeepsThePlayerHereAndAMissingProductIsLogged) {
    writeLockedIslands();
    auto heroes = std::make_shared<ModelList<UserHero>>();
    // Ten heroes are exactly the limit of 10 set in SetUp, and reaching it is enough to bring the
    // popup up on opening.
    for (int i = 0; i < 10; ++i) heroes->push_back(std::make_shared<UserHero>());
    InfoController::GetInstance()->setInstanceInfo(heroes);
    auto* layer = open(MTT::Special_Locked);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->_heroLimitPopupController);
    EXPECT_EQ(latestPopup(), layer->_heroLimitPopupController.get());
    // The left answer needs a hero-limit product from the store. None is stored, so it logs a
    // warning and leaves the popup to be closed by the back button.
    layer->onPopupBtnClick(layer->_heroLimitPopupController.get(), PopupButton::LEFT);
    EXPECT_TRUE(logs.contains("no hero-limit product (2) stored", engine::LogLevel::Warning));
    layer->_heroLimitPopupController->onBackBtnClick();
    settle();
    EXPECT_EQ(LayerController::GetInstance()->getCurrentLayer(), layer);
    EXPECT_EQ(latestPopup(), nullptr);
}

// The lobby's first step, reachable from a test.
class LockedMissionLobbyProbe : public LobbySceneController {
public:
    using LobbySceneController::startFirstStep;
};

// Without the popups the screen tests register.
class LockedMissionLobbyTest : public MissionsTest {};

TEST_F(LockedMissionLobbyTest, TheLobbyFillsTheLockedScreenAndTheHeroLimitPopupWhenTheSceneBroughtNone) {
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    // Shows that the popup's template is not registered beforehand, so its successful creation
    // further down must come from the lobby's first step.
    EXPECT_FALSE(PopupGManager::Create<HeroLimitPopupController>(HeroLimitPopupController::kTemplateName));
    auto* go = engine::GameObject::create("ProbeLobby");
    go->setActive(false);
    auto* probe = go->addComponent<LockedMissionLobbyProbe>();
    ASSERT_FALSE(probe->lockedMissionLayerTemplate);
    probe->startFirstStep();
    ASSERT_TRUE(probe->lockedMissionLayerTemplate);
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, probe->lockedMissionLayerTemplate);
    ASSERT_TRUE(t);
    auto* screen = t->gameObject()->getComponent<LockedMissionLayer>();
    ASSERT_TRUE(screen);
    // Checked on a spawned copy, not on the template, because it is the copy's references that
    // have to be filled in.
    EXPECT_TRUE(screen->touchPanelCollider);
    EXPECT_TRUE(screen->keyPanel);
    EXPECT_TRUE(screen->friendDetailLayerTemplate);
    auto* popup = PopupGManager::Create<HeroLimitPopupController>(HeroLimitPopupController::kTemplateName);
    EXPECT_TRUE(popup);
    // A template the scene brought is kept.
    auto own = LockedMissionLayer::buildTemplate();
    probe->lockedMissionLayerTemplate = own;
    // The first step runs a second time with a template already set and must not build over it;
    // the same pointer has to remain.
    probe->startFirstStep();
    EXPECT_EQ(probe->lockedMissionLayerTemplate, own);
}

// ---------------------------------------------------------------- the rules

TEST(LockedMissionRulesTest, DurationTextInWholeHoursAndMinutes) {
    // Seconds left over are dropped and a part that is 0 is left out: 90061 is 25 hours, 1 minute
    // and 1 second, so "25h1m", with hours not turned into days. Anything below a minute gives an
    // empty text.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{3600, "1h"}, {5400, "1h30m"}, {7200, "2h"}, {1800, "30m"}, {59, ""}, {0, ""}, {90061, "25h1m"}};
    for (const Case& c : cases) EXPECT_EQ(LockedMissionRules::durationText(c.seconds, "h", "m"), c.text) << c.seconds;
}

TEST(LockedMissionRulesTest, TheKeyTestComparesOnlyTheKeyThePriceNames) {
    // The columns are key id, price, silver and gold on hand. Having exactly the price is enough.
    // The last two rows have price 0 but an id that is neither key, and are refused all the same.
    struct Case {
        int keyId, price, silver, gold;
        bool suffices;
    } cases[] = {{kLockedSilverKey, 3, 3, 0, true}, {kLockedSilverKey, 3, 2, 99, false}, {kLockedGoldKey, 2, 99, 2, true},
                 {kLockedGoldKey, 2, 99, 1, false}, {7, 0, 99, 99, false},     {0, 0, 5, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LockedMissionRules::keysSuffice(c.keyId, c.price, c.silver, c.gold), c.suffices)
            << c.keyId << " " << c.price << " " << c.silver << " " << c.gold;
}

TEST(LockedMissionRulesTest, ListingUnlockingAndTheUnlockedFirstOrder) {
    // The first argument says whether the theme is within its time window, the second whether it
    // has an opening record; either one is enough.
    EXPECT_TRUE(LockedMissionRules::isListed(true, false));
    EXPECT_TRUE(LockedMissionRules::isListed(false, true));
    EXPECT_FALSE(LockedMissionRules::isListed(false, false));
    struct Case {
        // An expired record opens the theme only while the tour is undone, and without a record an
        // undone tour opens nothing.
        bool record, expired, tourDone, unlocked;
    } cases[] = {{true, false, true, true}, {true, true, true, false}, {true, true, false, true}, {false, false, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LockedMissionRules::isUnlocked(c.record, c.expired, c.tourDone), c.unlocked)
            << c.record << c.expired << c.tourDone;
    // The result lists old indexes in their new order: the unlocked ones, 1 and 3, come first,
    // then 0, 2 and 4, with neither group reordered within itself.
    EXPECT_EQ(LockedMissionRules::unlockedFirst({false, true, false, true, false}), (std::vector<size_t>{1, 3, 0, 2, 4}));
    EXPECT_EQ(LockedMissionRules::unlockEffectId(kLockedSilverKey), "GFX0222");
    EXPECT_EQ(LockedMissionRules::unlockEffectId(kLockedGoldKey), "GFX0223");
}

TEST(LockedMissionRulesTest, ThemesOfTheKindByOrderWithTiesInTableOrder) {
    auto theme = [](int id, int type, int order) {
        auto t = std::make_shared<Theme>();
        t->theme_id = id;
        t->type = type;
        t->order = order;
        return t;
    };
    // Three themes are of type 5: 1 with order 3, then 3 and 4, both with order 1. Sorting gives
    // 3, 4, 1, the tie keeping the table's order.
    LockedMissionRules::ThemeList all{theme(1, 5, 3), theme(2, 6, 1), theme(3, 5, 1), theme(4, 5, 1), theme(5, 1, 0)};
    // Turns a refused kind and an empty list into the same empty vector, so the check for Normal
    // below looks at the optional itself.
    auto ids = [](const std::optional<LockedMissionRules::ThemeList>& l) {
        std::vector<int> out;
        if (l)
            for (const auto& t : *l) out.push_back(t->theme_id);
        return out;
    };
    EXPECT_EQ(ids(LockedMissionRules::themeListForKind(MTT::Special_Locked, all, {})), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(ids(LockedMissionRules::themeListForKind(MTT::TimeLimit_Locked, all, {})), (std::vector<int>{2}));
    // For None the third argument, the last list, comes back as it is: theme 5 is of type 1 and
    // would not pass either locked kind's filter.
    EXPECT_EQ(ids(LockedMissionRules::themeListForKind(MTT::None, all, {all[4]})), (std::vector<int>{5}));
    EXPECT_FALSE(LockedMissionRules::themeListForKind(MTT::Normal, all, {}));
    // A null item list means there is no stack, and that is reported as no value, not as 0.
    EXPECT_EQ(LockedMissionRules::stackQty(nullptr, kLockedSilverKey), std::nullopt);
}

}  // namespace
