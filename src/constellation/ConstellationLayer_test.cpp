// The constellation overview on the loopback game server: the info request and its answer
// (stocks, counters, the reward notice, the mining companion and its sound), the error
// path that must leave the screen stack usable, the cells' pictures, the tutorial's
// constellation, and the star map opened from a cell.
#include "constellation/ConstellationLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FixedNow.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationNode.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/ConstellationData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "net/LoopbackFixture_test.h"
#include "net/StarBlocks_test.h"
#include "net/Reward.h"
#include "net/UserStarExtract.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

using engine::GameObject;

namespace {

// A type of its own, so that a dynamic_cast of the current layer tells a plain screen from the
// overview. The screen below the overview and the one later laid over it both use it.
class OverviewFirstScreen : public LobbyScreenStandIn {};

// The tests share one order: register the reply, open(), wait for shown(), then read the layer's
// fields. The reply has to come first because the overview asks as soon as it is shown. Content
// data and a finished tutorial are put in place by SetUp; a test that needs the tutorial running
// stores other steps before open().
class OverviewTest : public nettest::LoopbackTest<> {
protected:
    // Set in the constructor because the test framework runs it before SetUp, so both values are
    // in place when LoopbackTest::SetUp starts.
    OverviewTest() {
        accessToken = "at-5e1c";
        quickRetry = true;
    }
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The clock is pinned, so nothing that depends on the present time can differ between
        // runs.
        engine::Clock::setFixed(qbtest::kNow * 1000, 0);
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Texts the assertions compare literally. Only constellation 1 has a translated name here,
        // so the name check is made on the first cell.
        gui::Localization::set("English", {{"[[popup_constell_finish_title]]", "Extraction done"},
                                           {"[[popup_constell_finish]]", "You got {0} x {1}"},
                                           {"[[item_501]]", "Gold chip"},
                                           {"[[item_502]]", "Silver chip"},
                                           {"[[constellation_1_name]]", "Lyra"},
                                           {"[[common_extract_stock]]", "Stock"}});
        gui::Localization::setLanguage("English");
        cacheClip("#sfx_047", 10.0f);  // long, so every source stays under the sound manager
        cacheClip("#bgm_3", 60.0f);
        settings = std::make_shared<LocalSettingData>();
        settings->constellationList = std::make_shared<std::vector<std::shared_ptr<ConstellationData>>>();
        // Ids run without a gap to 5 and then jump to 9, which has no picture of its own. The
        // position follows from the id: constellation 2 lies at (200, -40), which the first test
        // reads back from its cell.
        for (int id : {1, 2, 3, 4, 5, 9}) addConstellation(id, 100 * id, -20 * id);
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        // The item's name is a localization key, not the shown text, so the popup has to translate
        // it: 501 becomes "Gold chip".
        for (auto [id, name] : {std::pair{501, "[[item_501]]"}, std::pair{502, "[[item_502]]"}}) {
            auto item = std::make_shared<Item>();
            item->item_id = id;
            item->name = name;
            settings->itemList->push_back(item);
        }
        InfoController::GetInstance()->setInstanceInfo(settings);
        // With the tutorial's steps done the overview asks the server. Tests of the tutorial
        // overwrite this record before opening the screen.
        storeTutorial(Tuto_Data::AllTutorSteps);
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);  // its start is not wanted; its fade panel is
        GameObject* fade = GameObject::create("Fade", lobby->transform());
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        // The controller is set up before the first addLayer, and the settings, tutorial record
        // and lobby that screens may read are in place by then.
        LayerController::GetInstance()->init();
        // A screen below, so going back is possible.
        auto first = engine::PoolTemplate::fromFactory("FirstScreen", [](engine::Transform* p) {
            GameObject* go = GameObject::create("FirstScreen", p);
            go->addComponent<gui::UIPanel>();
            go->addComponent<OverviewFirstScreen>();
            return go;
        });
        LayerController::GetInstance()->addLayer(first, std::make_shared<LobbyScreenInfo>(lobby), false);
        // Lets the first screen finish appearing, so a test's open() starts from a resting stack.
        settle();
    }
    // Registers a sound under its key and puts the clip straight into the cache, so the sound can
    // be found without a bundle on disk. The length matters: a source whose clip had ended might
    // no longer be there for miningPlays() to read.
    static void cacheClip(const std::string& key, float length) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto a = std::make_shared<engine::AudioClipAsset>();
        a->name = key;
        a->length = length;
        bundles->RegisterAsset(key, {{"type", "sound"}});
        bundles->AddCache(key, a, true);
    }
    // Appends in call order, and the cells come out in that order, so cell index 5 is
    // constellation 9. The name is stored as a key such as [[constellation_1_name]].
    void addConstellation(int id, int x, int y) {
        auto c = std::make_shared<ConstellationData>();
        c->constellation_id = id;
        c->name = "[[constellation_" + std::to_string(id) + "_name]]";
        c->x = x;
        c->y = y;
        settings->constellationList->push_back(c);
    }
    // Stores a fresh record instead of changing the present one, so current_phase starts out empty
    // and a phase found later was written by the screen.
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // The template is static, so repeated openings within a test and across tests go through one
    // template object instead of making a new one each time.
    static std::shared_ptr<engine::PoolTemplate> overviewTemplate() {
        static const auto tpl = engine::PoolTemplate::fromFactory("ConstellationLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("ConstellationLayer", p);
            ConstellationLayer::buildTemplate(go);
            return go;
        });
        return tpl;
    }
    // Wraps the given fields in the server's success envelope and registers them as the answer to
    // the info request, under the key i:es.
    void reply(const Value& extra) { server->reply("i:es", qbtest::GameServer::ok(qbtest::GameServer::success(extra))); }
    // Returns null when the overview has not become the current layer by the time the pump gives
    // up, so callers assert on the result before using it. The overview may still be waiting for
    // its answer at this point; shown() waits for the rest.
    ConstellationLayer* open() {
        LayerController::GetInstance()->addLayer(overviewTemplate(), std::make_shared<ConstellationLayer::ConstellationLayerInfo>(lobby),
                                                 false);
        // The first screen fades out, then the overview is shown and asks.
        pump([] { return dynamic_cast<ConstellationLayer*>(current()) != nullptr; });
        return dynamic_cast<ConstellationLayer*>(current());
    }
    // STATIC is reached only after the answer, or the popup that reports its failure, has been
    // dealt with. Labels and cells are therefore read after this returns true.
    bool shown(ConstellationLayer* l) {
        return pump([l] { return l->getLayerState() == Layer::LayerState::STATIC; });
    }
    // Twenty steps of 0.05 s, one second of game time, for fades and popup animations to end.
    void settle() { step(20, 0.05f); }
    static Layer* current() { return LayerController::GetInstance()->getCurrentLayer(); }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }
    // Collects the start times of the mining sound over the sound manager's sources. Successive
    // plays may land on different sources, and the sources are visited one after another, so the
    // times are sorted before anyone takes differences between neighbours. The pitch range is
    // checked here for each play found.
    static std::vector<double> miningPlays() {
        std::vector<double> out;
        auto* sound = SoundGManager::GetInstance();
        for (auto* source : sound->gameObject()->getComponentsInChildren<engine::AudioSource>(true))
            for (const auto& p : source->plays())
                if (p.clip == "#sfx_047") {
                    out.push_back(p.startTime);
                    EXPECT_GE(p.pitch, 0.9f);
                    EXPECT_LE(p.pitch, 1.1f);
                }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The index is the place in the list, not the constellation id: cell 2 is constellation 3. An
    // index past the end gives null.
    static UI_ConstellationNode* cell(ConstellationLayer* l, size_t i) {
        return i < l->ConstellationNodeList().size() ? l->ConstellationNodeList()[i].get() : nullptr;
    }

    std::shared_ptr<LocalSettingData> settings;
    LobbySceneController* lobby = nullptr;
};

// Covers reading and rounding of the stock. The halves go to the even neighbour, so 12.5 shows
// "12%" while 13.5, sent as text, shows "14%". Constellation 1 comes twice, and its first entry
// counts: 99 must not appear.
TEST_F(OverviewTest, TheAnswerFillsCellsAndCountersAndNoExtractionMeansNoCompanion) {
    reply(Value{{"i",
                 {{"es",
                   {{"list",
                     {{{"constellation_id", 1}, {"stock", 12.5}},
                      {{"constellation_id", 2}, {"stock", "13.5"}},
                      {{"constellation_id", 1}, {"stock", 99}}}},
                    {"total_extract", 17}}},
                  {"fi", {{"user_friend_extract_count", 2}}}}}});
    ConstellationLayer* l = open();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(shown(l));
    // One request fetches the three parts together: constellations, running extraction and friend
    // counters.
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(nettest::actionFields(reqs[0].fields), (nettest::Fields{{"i", R"({"es":[],"se":[],"fi":[]})"}}));

    ASSERT_EQ(l->ConstellationNodeList().size(), 6u);
    EXPECT_EQ(text(cell(l, 0)->stockValueLabel), "12%");
    EXPECT_EQ(text(cell(l, 1)->stockValueLabel), "14%");
    EXPECT_EQ(text(cell(l, 2)->stockValueLabel), "") << "no stock: no value";
    EXPECT_EQ(text(cell(l, 2)->stockLabel), "Stock") << "the caption stays";
    EXPECT_EQ(text(cell(l, 0)->nameLabel), "Lyra");
    EXPECT_EQ(cell(l, 1)->transform()->localPosition(), engine::Vector3(200, -40, 0));
    EXPECT_EQ(text(l->totalExtractCountLabel), "17");
    EXPECT_EQ(text(l->friendExtractCountLabel), "2");
    EXPECT_EQ(text(l->invitationCountLabel), "0") << "a missing counter reads 0";

    // The answer has no "se" part, so there is no extraction and the parts that belong to one stay
    // hidden.
    EXPECT_FALSE(l->chipContainer->activeSelf());
    EXPECT_FALSE(l->extractStatusButton->activeSelf());
    EXPECT_FALSE(l->gaChaTrans);
    // Three seconds, well beyond the 0.5 s before a first mining sound and the 0.8 s between
    // repeats, so a routine started by mistake would be heard.
    step(60, 0.05f);
    EXPECT_TRUE(miningPlays().empty());
    EXPECT_TRUE(PopupGManager::openPopups().empty());
}

// The picture's place depends on the constellation and not on the cell's place in the scroll view.
// Ids 1 to 5 have a row each; id 9 in cell 5 falls back to the first picture and takes that
// picture's position too, (0, -60, 300).
TEST_F(OverviewTest, CellsPlaceTheirPicturesByTheTableAndAnIdBeyondThePicturesUsesTheFirst) {
    reply(Value{{"i", {{"es", Value::object()}}}});
    ConstellationLayer* l = open();
    ASSERT_TRUE(l && shown(l));
    struct Row {
        size_t cell;
        const char* picture;
        engine::Vector3 position;
    } rows[] = {
        {0, "ConstellationPicture1", {0, -60, 300}}, {1, "ConstellationPicture2", {0, 0, 600}},
        {2, "ConstellationPicture3", {0, -96, 200}}, {3, "ConstellationPicture4", {0, -85, 200}},
        {4, "ConstellationPicture5", {0, 0, 0}},     {5, "ConstellationPicture1", {0, -60, 300}},
    };
    for (const auto& r : rows) {
        UI_ConstellationNode* c = cell(l, r.cell);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->constellationTrans(), nullptr) << r.cell;
        EXPECT_EQ(c->constellationTrans()->gameObject()->name(), r.picture) << r.cell;
        // The expected position is local to the cell's own container, so the parent is checked as
        // well; under another parent the same numbers would be another place.
        EXPECT_EQ(c->constellationTrans()->parent(), c->constellationContainer->transform());
        EXPECT_EQ(c->constellationTrans()->localPosition(), r.position) << r.cell;
    }
    // The fallback is not silent: the log names the constellation, which is how wrong content data
    // gets noticed.
    EXPECT_TRUE(logs.contains("no picture for constellation 9", engine::LogLevel::Warning)) << logs.dump();
}

// The description names just one item, here 2 x Gold chip from item 501, while the reward handed
// to the popup keeps both items and the 30 coins. Taking only the first item into the popup would
// lose the rest.
TEST_F(OverviewTest, ARewardNoticeShowsOnePopupNamingTheFirstItemAndListingTheWholeReward) {
    reply(Value{{"i",
                 {{"es",
                   {{"reward_notice",
                     {{"user_message_id", 812}, {"reward", {{"item", {{"501", 2}, {"502", 1}}}, {"coin", 30}}}}}}},
                  {"se", Value::array()}}}});
    ConstellationLayer* l = open();
    ASSERT_TRUE(l && shown(l));
    auto popups = PopupGManager::FindPopups<GeneralImagePopupController>();
    ASSERT_EQ(popups.size(), 1u);
    GeneralImagePopupController* p = popups[0];
    EXPECT_TRUE(p->isShown());
    EXPECT_EQ(p->popupName, PopupName::POPUP_GENERAL_OK);
    EXPECT_EQ(p->title(), "Extraction done");
    EXPECT_EQ(p->description(), "You got 2 x Gold chip");
    ASSERT_TRUE(p->gainedReward() && p->gainedReward()->rewardDict);
    EXPECT_EQ((*p->gainedReward()->rewardDict)["item"].size(), 2u);
    EXPECT_EQ((*p->gainedReward()->rewardDict)["coin"], 30);
    // Closed, it goes back to its pool.
    p->onCenterBtnClick();
    settle();
    EXPECT_TRUE(PopupGManager::FindPopups<GeneralImagePopupController>().empty());
    EXPECT_TRUE(PoolHelper::pool(PoolHelper::PoolType::UI)->instanceCount("GeneralImagePopup") >= 1);
}

// The extraction has id 900 and belongs to constellation 2; the first is read back from the layer
// and the second from the star map's info at the end.
TEST_F(OverviewTest, ARunningExtractionShowsTheCompanionAndRepeatsTheMiningSoundUntilDeactivated) {
    reply(Value{{"i", {{"es", Value::object()}, {"se", starblocks::extraction(900, 44, 2)}}}});
    ConstellationLayer* l = open();
    ASSERT_TRUE(l);
    ASSERT_TRUE(pump([l] { return l->userStarExtract != nullptr; }));
    // Taken right after the pump sees the extraction, before waiting for the screen to settle,
    // because the first sound is timed from the answer and not from the end of the fade.
    double answered = engine::Time::time();
    ASSERT_TRUE(shown(l));
    EXPECT_TRUE(l->chipContainer->activeSelf());
    EXPECT_TRUE(l->extractStatusButton->activeSelf());
    ASSERT_TRUE(l->gaChaTrans);
    EXPECT_EQ(l->gaChaTrans->parent(), l->gaChaMiningContainer->transform());
    ASSERT_TRUE(l->gaChaAnim);
    EXPECT_EQ(l->gaChaAnim->animationName, "mining00");
    // The sorting order is part of the look: it decides whether the companion is drawn in front of
    // or behind its neighbours.
    EXPECT_EQ(l->gaChaAnim->gameObject()->getComponent<engine::MeshRenderer>()->sortingOrder(), 1);
    EXPECT_EQ(l->userStarExtract->user_star_extract_id, 900);

    // Counted from the answer the sounds fall at about 0.5, 1.3, 2.1, 2.9 and 3.7 s, so four more
    // seconds are enough for at least four of them.
    step(80, 0.05f);  // four seconds
    auto plays = miningPlays();
    ASSERT_GE(plays.size(), 4u);
    // The tolerance of 0.06 leaves room for one step of 0.05 s between the answer's arrival and
    // the moment it was noted. The gaps between plays have no such uncertainty and are held to a
    // millionth of a second.
    EXPECT_NEAR(plays[0] - answered, 0.5, 0.06);
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_NEAR(plays[i] - plays[i - 1], 0.8, 1e-6) << i;

    // The two seconds that follow would hold at least two more sounds at 0.8 s apart, so an
    // unchanged count means the routine has stopped.
    l->gameObject()->setActive(false);
    size_t before = miningPlays().size();
    step(40, 0.05f);
    EXPECT_EQ(miningPlays().size(), before) << "the routine ends with the screen's object";

    // The extraction shortcut opens the star map at the extracted star.
    l->gameObject()->setActive(true);
    l->onViewExtractingStar();
    settle();
    auto* map = dynamic_cast<SelectConstellationLayer*>(current());
    ASSERT_NE(map, nullptr);
    auto* info = map->layerInfo.get();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->constellationId, 2);
    // This flag is what sets the shortcut apart from a cell press, which opens the map with it
    // false.
    EXPECT_TRUE(info->moveToExtractStar);
    EXPECT_EQ(info->lobbySceneController.get(), lobby);
}

TEST_F(OverviewTest, ACellPressOpensTheStarMapOfItsConstellation) {
    reply(Value{{"i", {{"es", Value::object()}}}});
    // The star map makes a request of its own, so it needs an answer here or it could not come to
    // rest.
    server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"st", Value::array()}}}})));
    ConstellationLayer* l = open();
    ASSERT_TRUE(l && shown(l));
    auto* trigger = cell(l, 2)->gameObject()->getComponent<gui::UIEventTrigger>();
    ASSERT_NE(trigger, nullptr);
    // A single handler on the cell; a second one would run the opening twice for one press.
    ASSERT_EQ(trigger->onClick.size(), 1u);
    gui::EventDelegate::execute(trigger->onClick);
    settle();
    auto* map = dynamic_cast<SelectConstellationLayer*>(current());
    ASSERT_NE(map, nullptr);
    auto* info = map->layerInfo.get();
    ASSERT_NE(info, nullptr);
    // Cell 2 holds the third entry of the list, constellation 3.
    EXPECT_EQ(info->constellationId, 3);
    EXPECT_FALSE(info->moveToExtractStar);
    // The map settles (its title card, its star replies) before going back.
    ASSERT_TRUE(pump([map] { return map->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive(); }));
    // Back: the overview asks again and rebuilds its cells without piling them up.
    LayerController::GetInstance()->removeLayer();
    ASSERT_TRUE(pump([] { return dynamic_cast<ConstellationLayer*>(current()) != nullptr; }));
    ASSERT_TRUE(shown(l));
    EXPECT_EQ(l->ConstellationNodeList().size(), 6u);
    // The list alone would not show left-over objects. Counting the scroll view's children proves
    // that the first visit's six cells are gone from the scene as well.
    EXPECT_EQ(l->scrollView->transform()->childCount(), 6);
    EXPECT_EQ(server->requestCount("i:es"), 2);
}

// Both kinds of failure must end the same way: a popup, then the screen with zero counters, cells
// without stock, and the extraction that was already stored. The cases run one after the other on
// the same layer stack, so the second also depends on the first having left it in order.
TEST_F(OverviewTest, AServerErrorShowsTheSkipPopupWhoseAnswerLeavesTheStackUsable) {
    auto stored = std::make_shared<UserStarExtract>();
    stored->userStarExtractDict = std::make_shared<Value>(starblocks::extraction(800, 44));
    InfoController::GetInstance()->setInstanceInfo(stored);
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
    } cases[] = {
        {"a server error", qbtest::GameServer::ok(qbtest::GameServer::failure("150001", "[[popup_server_busy]]"))},
        {"a reply that fails to parse",
         qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i",
                                                                   {{"es", {{"total_extract", 5}}},
                                                                    {"se", [] {
                                                                         Value se = starblocks::extraction(901, 45);
                                                                         // A text where a time belongs makes the extraction
                                                                         // unreadable and with it the whole reply. The valid
                                                                         // total of 5 beside it must not be applied either:
                                                                         // the counter is expected to read 0.
                                                                         se["end_ts"] = "soon";
                                                                         return se;
                                                                     }()}}}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        server->reply("i:es", c.reply);
        ConstellationLayer* l = open();
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(pump([] { return !PopupGManager::FindPopups<GeneralPopupController>().empty(); }));
        step(10, 0.05f);
        // The screen is held in SHOWING while the popup waits. Only the player's confirmation lets
        // it go on to STATIC.
        EXPECT_EQ(l->getLayerState(), Layer::LayerState::SHOWING) << "nothing shows before the answer" << logs.dump();
        GeneralPopupController* popup = PopupGManager::FindPopups<GeneralPopupController>().front();
        EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
        // The popup must have finished opening before its button is pressed.
        ASSERT_TRUE(pump([popup] { return popup->getPopStatus() == PopupState::NORMAL; }));
        popup->onCenterBtnClick();
        ASSERT_TRUE(shown(l));
        EXPECT_EQ(text(l->totalExtractCountLabel), "0");
        EXPECT_EQ(text(l->friendExtractCountLabel), "0");
        EXPECT_EQ(text(l->invitationCountLabel), "0");
        ASSERT_EQ(l->ConstellationNodeList().size(), 6u);
        EXPECT_EQ(text(cell(l, 0)->stockValueLabel), "");
        ASSERT_TRUE(l->userStarExtract) << "the stored extraction is shown";
        EXPECT_EQ(l->userStarExtract->user_star_extract_id, 800);
        // The stored record is checked besides the layer's own copy: extraction 901 from the
        // unreadable reply must not have replaced 800 in either place.
        auto kept = InfoController::GetInstance()->getInstanceInfo<UserStarExtract>();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->user_star_extract_id, 800);
        EXPECT_TRUE(l->chipContainer->activeSelf());
        // The stack is settled: going back works.
        LayerController::GetInstance()->removeLayer();
        ASSERT_TRUE(pump([] { return dynamic_cast<OverviewFirstScreen*>(current()) != nullptr; }));
        settle();
        // The cells go when the layer is taken off, so the next case opens an empty overview.
        EXPECT_EQ(l->ConstellationNodeList().size(), 0u) << "reset when it went back to its pool";
    }
}

// With only the demo step done, the screen shows a constellation with id 0, which is not in the
// content list, and fills in fixed values: a stock of "0%" and a total of "---". Id 0 uses the
// first picture. No reply is registered, as none may be asked for.
TEST_F(OverviewTest, TheTutorialShowsItsConstellationWithoutARequest) {
    storeTutorial(Tuto_Data::Finished_DEMO);
    ConstellationLayer* l = open();
    ASSERT_TRUE(l && shown(l));
    EXPECT_EQ(server->requestCount(), 0);
    ASSERT_EQ(l->ConstellationNodeList().size(), 1u);
    UI_ConstellationNode* c = cell(l, 0);
    EXPECT_EQ(c->constellationData()->constellation_id, 0);
    EXPECT_EQ(c->constellationData()->name, "[[constellation_0_name]]");
    ASSERT_NE(c->constellationTrans(), nullptr);
    EXPECT_EQ(c->constellationTrans()->gameObject()->name(), "ConstellationPicture1");
    EXPECT_EQ(text(c->stockValueLabel), "0%");
    EXPECT_EQ(text(l->totalExtractCountLabel), "---");
    EXPECT_EQ(text(l->friendExtractCountLabel), "0");
    EXPECT_EQ(text(l->invitationCountLabel), "0");
    EXPECT_FALSE(l->chipContainer->activeSelf());
    // Opening the overview at this step must not write a tour phase; that happens after the single
    // extraction step.
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase.empty());
}

// Guards the choice between tutorial and content being made at each showing. If it were made once
// at init, the cell of constellation 0 would stay on after the tutorial.
TEST_F(OverviewTest, ShownAgainAfterTheTutorialTheOverviewListsTheContentsConstellations) {
    storeTutorial(Tuto_Data::Finished_DEMO);
    ConstellationLayer* l = open();
    ASSERT_TRUE(l && shown(l));
    ASSERT_EQ(l->ConstellationNodeList().size(), 1u);
    // The tutorial ends while another screen is up; the lobby's route then shows the same
    // overview again, without a new init.
    storeTutorial(Tuto_Data::AllTutorSteps);
    reply(Value{{"i", {{"es", {{"list", Value::array()}, {"total_extract", 3}}}}}});
    static const auto other = engine::PoolTemplate::fromFactory("OverviewOtherScreen", [](engine::Transform* p) {
        GameObject* go = GameObject::create("OverviewOtherScreen", p);
        go->addComponent<gui::UIPanel>();
        go->addComponent<OverviewFirstScreen>();
        return go;
    });
    LayerController::GetInstance()->addLayer(other, std::make_shared<LobbyScreenInfo>(lobby), false);
    // The type check alone would not do: the new screen has to be at rest before the overview is
    // brought back over it.
    ASSERT_TRUE(pump([] { return dynamic_cast<OverviewFirstScreen*>(current()) && current()->getLayerState() == Layer::LayerState::STATIC; }));
    LayerController::GetInstance()->ShowLayerOnTop(l, true);
    ASSERT_TRUE(pump([l] { return current() == l && l->getLayerState() == Layer::LayerState::STATIC; }));
    // The first opening ran in the tutorial and asked nothing, so this one request belongs to the
    // second showing.
    EXPECT_EQ(server->requestCount(), 1);
    ASSERT_EQ(l->ConstellationNodeList().size(), 6u) << "the tutorial's one cell was kept";
    EXPECT_EQ(cell(l, 0)->constellationData()->constellation_id, 1);
    EXPECT_EQ(text(l->totalExtractCountLabel), "3");
}

// The steps are flags joined by OR, so two can be finished at once. The tutorial still counts as
// running with both set, which is why no request goes out while the phase is stored.
TEST_F(OverviewTest, AfterTheSingleExtractionStepTheTourPhaseIsStored) {
    storeTutorial(Tuto_Data::Finished_DEMO | Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
    ConstellationLayer* l = open();
    ASSERT_TRUE(l && shown(l));
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase, "11.6");
    EXPECT_EQ(server->requestCount(), 0);
}

}  // namespace
