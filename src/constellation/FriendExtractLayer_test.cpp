// The extraction invitation popup and the friends' extraction requests screen on the
// loopback game server: the invited-ids record across openings, single and all-at-once
// invitations and their failures, the rows' slide-in, the pages' paging with its end and
// its failures, the rows' countdown and help button, the join, and the tutorial's row.
#include "constellation/FriendExtractLayer.h"

#include <gtest/gtest.h>

#include "FixedNow.h"
#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/ExtractionLayer.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "platform/engine/Assets.h"
#include "constellation/FriendExtractRequestController.h"
#include "constellation/UI_FriendExtractRequestNode.h"
#include "foundation/UserDefaultGManager.h"
#include "net/LoopbackFixture_test.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "shell/LobbySceneController.h"
#include "social/UI_FriendListNode.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"

using engine::GameObject;

namespace {

class FriendExtractFirstScreen : public LobbyScreenStandIn {};

// A friend entry as the server sends it, without a leader hero.
Value friendExtractFriend(int accountId, const std::string& name) {
    return Value{{"account_id", accountId}, {"name", name},          {"level", 10},
                 {"last_active_ts", 1000},  {"friend_status", 1}, {"leader", nullptr}};
}

// With no entries the reply still carries a JSON array, because the list starts as one and not as
// null.
qbtest::CannedReply friendExtractFriends(const std::vector<Value>& entries) {
    Value list = Value::array();
    for (const auto& e : entries) list.push_back(e);
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"uf", list}}}}));
}

// One request row as the server sends it.
Value friendExtractRequest(int accountId, int extractId, int userCount, int power, int64_t endIn) {
    // endIn counts seconds from the fixed test time. new_end_ts lies half as far ahead, by integer
    // division: 3725 gives 1862. The extraction id is separate from the account id, so a test can
    // see which of the two was sent.
    return Value{{"account_id", accountId},
                 {"name", "F" + std::to_string(accountId)},
                 {"user_star_extract_id", extractId},
                 {"user_count", userCount},
                 {"reward_chip_rate", 2},
                 {"requirement", {{"power", power}}},
                 {"end_ts", qbtest::kNow + endIn},
                 {"new_end_ts", qbtest::kNow + endIn / 2}};
}

// block is the key the page's list stands under, "ie" or "fe", and has to match the route it
// answers. A null nextOffset leaves the field out of the reply instead of sending null.
qbtest::CannedReply friendExtractPage(const std::string& block, const std::vector<Value>& rows, const Value& nextOffset,
                                      int total) {
    Value list = Value::array();
    for (const auto& r : rows) list.push_back(r);
    Value page{{"list", list}, {"total_count", total}};
    if (!nextOffset.is_null()) page["next_offset"] = nextOffset;
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{block, page}}}}));
}

class FriendExtractTest : public nettest::LoopbackTest<> {
protected:
    // Set in the constructor because LoopbackTest::SetUp runs after it, so both values are in
    // place when the base starts up.
    FriendExtractTest() {
        accessToken = "at-92";
        quickRetry = true;
    }
    void SetUp() override {
        LoopbackTest::SetUp();
        // The clock is set in milliseconds while the server's times are in seconds, hence the
        // factor 1000. It stands still until a test sets it again, so the countdown texts can be
        // compared exactly.
        engine::Clock::setFixed(qbtest::kNow * 1000, 0);
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Texts the tests compare; {0} takes the friend's name. Keys no test reads, such as those
        // of the page titles, are left out.
        gui::Localization::set("English", {{"[[common_tab_friend_extract_help]]", "Help"},
                                           {"[[common_invited]]", "Invited"},
                                           {"[[common_help]]", "Go help"},
                                           {"[[common_frd_extract_help_name]]", "{0} asks"},
                                           {"[[common_frd_extracting_name]]", "{0} mines"},
                                           {"[[popup_constell_ppl_full]]", "Full"},
                                           {"[[common_gacha]]", "Miner"}});
        gui::Localization::setLanguage("English");
        // The starting state the tests build on: extraction 77 is the one stored records are
        // matched against, power 50 is too low for a row that needs 80, and a finished tutorial
        // keeps the screen on the server's lists.
        storeExtraction(77);
        storePower(50);
        storeTutorial(Tuto_Data::AllTutorSteps);
        ExtractInvitationPopupController::registerTemplate();
    }
    // Stores a fresh object, so calling it again within a test, as with 78, gives the player
    // another current extraction with default values in its other fields.
    static void storeExtraction(int id) {
        auto e = std::make_shared<UserStarExtract>();
        e->user_star_extract_id = id;
        InfoController::GetInstance()->setInstanceInfo(e);
    }
    static void storePower(int power) {
        // Changes the stored user if there is one, so its other fields survive; a new one is made
        // when none is stored yet.
        auto u = InfoController::GetInstance()->getInstanceInfo<User>();
        if (!u) u = std::make_shared<User>();
        u->power = power;
        InfoController::GetInstance()->setInstanceInfo(u);
    }
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }

    // --- the popup ---
    ExtractInvitationPopupController* openPopup() {
        auto* p = PopupGManager::Create<ExtractInvitationPopupController>(ExtractInvitationPopupController::kTemplateName);
        if (p) PopupGManager::ShowPopUp(p, true);
        return p;
    }
    // requests counts from the start of the test, not from this opening: the second opening waits
    // for 2, the third for 3. The list is tested too, because the server counts a request before
    // its reply has been applied.
    bool listed(ExtractInvitationPopupController* p, int requests) {
        return pump([&] { return server->requestCount("i:uf") >= requests && p->_friendList; });
    }
    static std::vector<int32_t> rowIds(ExtractInvitationPopupController* p) {
        std::vector<int32_t> ids;
        for (auto& r : p->_friendNodeList)
            if (r && r->friend_) ids.push_back(r->friend_->accountId);
        return ids;
    }
    // One string for each "f" field of the invitation requests, as sent. The number of strings
    // tells how many requests went out, and their text which friends were invited and in what
    // order.
    std::vector<std::string> inviteLists() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == "s/v")
                for (const auto& [k, v] : r.fields)
                    if (k == "f") out.push_back(v);
        return out;
    }
    // "{}" comes back when nothing has been stored. Tests use that as a sign: they wait until the
    // text differs to know that an invitation was recorded.
    static std::string storedRecord() {
        return UserDefaultGManager::GetInstance()->Load(ExtractInvitationPopupController::kInvitedIdsTag,
                                                        UserDefaultGManager::FileType::UserDefault, "{}", true);
    }
};

TEST_F(FriendExtractTest, TheFriendListAsksForStarExtractionFriendsWithTheirLeader) {
    server->reply("i:uf", friendExtractFriends({friendExtractFriend(1, "A")}));
    auto* p = openPopup();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(listed(p, 1));
    // The size shows that opening the popup asks for the friend list and nothing else. The JSON is
    // compared as text, so the order of its keys counts as well as the values.
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(nettest::actionFields(reqs[0].fields),
              (nettest::Fields{{"i", R"({"uf":{"g":0,"r":false,"l":true,"e":true,"s":1}})"}}));
    ASSERT_EQ(rowIds(p), (std::vector<int32_t>{1}));
    EXPECT_EQ(text(p->_friendNodeList[0]->buttonLabel), "Help");
    EXPECT_TRUE(p->inviteBtn->isEnabled());
}

TEST_F(FriendExtractTest, AFriendInvitedToThisExtractionIsLeftOutAndANewExtractionListsEveryoneAgain) {
    server->reply("i:uf", friendExtractFriends({friendExtractFriend(1, "A"), friendExtractFriend(2, "B"),
                                                friendExtractFriend(3, "C")}));
    server->reply("s/v", qbtest::GameServer::ok(qbtest::GameServer::success()));
    auto* p = openPopup();
    ASSERT_TRUE(p && listed(p, 1));
    // Row 1 is friend 2. No frame runs between this call and the next two checks, so they see the
    // row before a reply could be applied.
    p->OnSendInvitation(p->_friendNodeList[1].get());
    EXPECT_FALSE(p->_friendNodeList[1]->confirmBtn->isEnabled()) << "disabled before the server answers";
    EXPECT_EQ(text(p->_friendNodeList[1]->buttonLabel), "Invited");
    ASSERT_TRUE(pump([] { return storedRecord() != "{}"; }));
    EXPECT_EQ(storedRecord(), R"({"user_star_extract_id":77,"list":[2]})");

    // A new popup (as after a restart) reads the record back from the settings file.
    PopupGManager::DespawnPopup(p);
    auto* again = openPopup();
    ASSERT_TRUE(again && listed(again, 2));
    // Friend 2 is in the record for extraction 77, so the three friends the server sends again
    // become the rows 1 and 3.
    EXPECT_EQ(rowIds(again), (std::vector<int32_t>{1, 3}));
    PopupGManager::DespawnPopup(again);

    // Another extraction: the old record is ignored, and kept until an invitation replaces it.
    storeExtraction(78);
    // 78 differs from the record's 77, so friend 2 comes back. Reading does not rewrite the file:
    // the last check still finds the record of 77.
    auto* fresh = openPopup();
    ASSERT_TRUE(fresh && listed(fresh, 3));
    EXPECT_EQ(rowIds(fresh), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(storedRecord(), R"({"user_star_extract_id":77,"list":[2]})");
}

TEST_F(FriendExtractTest, InviteAllSendsOneRequestInListOrderAndWithEveryoneInvitedSendsNothing) {
    // With ids out of numeric order, a sorted request would read [3,5,9] and so can be told apart
    // from one in list order.
    server->reply("i:uf", friendExtractFriends({friendExtractFriend(5, "E"), friendExtractFriend(3, "C"),
                                                friendExtractFriend(9, "I")}));
    server->reply("s/v", qbtest::GameServer::ok(qbtest::GameServer::success()));
    auto* p = openPopup();
    ASSERT_TRUE(p && listed(p, 1));
    p->OnInviteAllFriends();
    for (auto& r : p->_friendNodeList) {
        EXPECT_FALSE(r->confirmBtn->isEnabled());
        EXPECT_EQ(text(r->buttonLabel), "Invited");
    }
    EXPECT_FALSE(p->inviteBtn->isEnabled());
    ASSERT_TRUE(pump([] { return storedRecord() != "{}"; }));
    EXPECT_EQ(inviteLists(), (std::vector<std::string>{"[5,3,9]"}));
    // Called directly, past the disabled button, so the method itself has to notice that nobody is
    // left. The ten frames give a second request time to reach the server before the count is
    // checked.
    p->OnInviteAllFriends();
    step(10, 0.05f);
    EXPECT_EQ(inviteLists().size(), 1u) << "everyone invited: nothing sent";
}

TEST_F(FriendExtractTest, AFailedInvitationKeepsItsRowOffAndListsTheFriendAgainNextTime) {
    server->reply("i:uf", friendExtractFriends({friendExtractFriend(1, "A"), friendExtractFriend(2, "B")}));
    server->reply("s/v", qbtest::GameServer::ok(qbtest::GameServer::failure("e1", "[[no_invite]]")));
    auto* p = openPopup();
    ASSERT_TRUE(p && listed(p, 1));
    p->OnSendInvitation(p->_friendNodeList[0].get());
    // The error popup marks the moment the failure has been handled; before it, the checks below
    // would hold simply because no reply had come.
    ASSERT_TRUE(pump([&] { return PopupGManager::FindPopup<GeneralPopupController>() != nullptr; }));
    EXPECT_TRUE(p->invitedFriendList.empty());
    EXPECT_FALSE(p->_friendNodeList[0]->confirmBtn->isEnabled()) << "off for the rest of this showing";
    EXPECT_EQ(storedRecord(), "{}") << "nothing stored for a failure";
    // Shows the same popup again. Its rows are rebuilt from a new reply and the record, and as
    // friend 1 was not recorded, both friends return.
    p->showPopUp();
    ASSERT_TRUE(listed(p, 2));
    EXPECT_EQ(rowIds(p), (std::vector<int32_t>{1, 2}));
}

TEST_F(FriendExtractTest, ADamagedRecordReadsWhatItCanWithAWarning) {
    // Each case gives a stored text, the ids read from it for extraction 77 and whether a warning
    // is logged. Text that is no JSON object gives no ids and warns. In [4,"x",6.5,8] the string
    // and the fraction are dropped, leaving 4 and 8, also with a warning. A record of extraction
    // 76 is normal after a change and is passed over in silence, as is a list that is no array.
    struct Case {
        const char* record;
        std::vector<int32_t> ids;
        bool warned;
    } cases[] = {
        {"not json", {}, true},
        {"[1,2]", {}, true},
        {R"({"user_star_extract_id":77,"list":[4,"x",6.5,8]})", {4, 8}, true},
        {R"({"user_star_extract_id":76,"list":[4]})", {}, false},
        {R"({"user_star_extract_id":77,"list":"4"})", {}, false},
        {R"({"user_star_extract_id":77,"list":[4,5]})", {4, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // Without this, a warning from the case before would still be found and the cases that
        // expect none would fail.
        logs.clear();
        EXPECT_EQ(ExtractInvitationPopupController::readInvitedIds(c.record, 77), c.ids);
        EXPECT_EQ(logs.contains("ExtractInvitationPopup", engine::LogLevel::Warning), c.warned) << logs.dump();
    }
    // The same through the whole popup: the unreadable record has to be in the settings before the
    // popup opens, and the friend must still be listed.
    UserDefaultGManager::GetInstance()->Save(std::string("{broken"), ExtractInvitationPopupController::kInvitedIdsTag,
                                             UserDefaultGManager::FileType::UserDefault);
    server->reply("i:uf", friendExtractFriends({friendExtractFriend(1, "A")}));
    auto* p = openPopup();
    ASSERT_TRUE(p && listed(p, 1));
    EXPECT_EQ(rowIds(p), (std::vector<int32_t>{1}));
}

TEST_F(FriendExtractTest, BadFriendBlocksAreLoggedAndLoseNoRecord) {
    // Friend 7 is in the record but in neither reply, so the last two checks can tell that bad
    // replies neither clear the record nor drop ids from it.
    UserDefaultGManager::GetInstance()->Save(std::string(R"({"user_star_extract_id":77,"list":[7]})"),
                                             ExtractInvitationPopupController::kInvitedIdsTag,
                                             UserDefaultGManager::FileType::UserDefault);
    Value badId = friendExtractFriend(2, "B");
    badId["account_id"] = "two";
    // The first reply has no "uf" at all, which leaves an empty list; the second mixes one good
    // friend with a text id and a bare number.
    server->replySequence("i:uf", {qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"x", 1}}}})),
                                   friendExtractFriends({friendExtractFriend(1, "A"), badId, Value(5)})});
    auto* p = openPopup();
    ASSERT_TRUE(p && listed(p, 1));
    EXPECT_TRUE(p->_friendNodeList.empty());
    EXPECT_TRUE(logs.contains("no \"i\".\"uf\" list", engine::LogLevel::Error)) << logs.dump();
    p->showPopUp();
    ASSERT_TRUE(listed(p, 2));
    EXPECT_EQ(rowIds(p), (std::vector<int32_t>{1})) << "the unreadable entries are left out";
    // The numbers in the log are positions in the list counted from 0, so the good friend is entry
    // 0 and the two bad ones are 1 and 2.
    EXPECT_TRUE(logs.contains("friend entry 1 cannot be read", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(logs.contains("friend entry 2 cannot be read", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(storedRecord(), R"({"user_star_extract_id":77,"list":[7]})");
    EXPECT_EQ(p->invitedFriendList, (std::vector<int32_t>{7}));
}

TEST_F(FriendExtractTest, SixVisibleRowsSlideInOneAfterAnotherAndTheRedrawFollows) {
    std::vector<Value> six;
    for (int i = 1; i <= 6; ++i) six.push_back(friendExtractFriend(i, "P" + std::to_string(i)));
    server->reply("i:uf", friendExtractFriends(six));
    auto* p = openPopup();
    ASSERT_TRUE(p && listed(p, 1));
    ASSERT_EQ(p->_friendNodeList.size(), 6u);
    engine::Transform* last = p->_friendNodeList[5]->body->transform();
    // The start offset is read from the row instead of being written here. The bound of 100 makes
    // sure the row really starts out of place, as otherwise the later checks would prove nothing.
    const float shifted = last->localPosition().x;
    EXPECT_GT(shifted, 100.0f);
    // The frame that applied the reply has already run its tweens for 0.05 s.
    step(21, 0.05f);  // 1.1 s: the last one starts now
    // 21 frames and the one already run make 22 × 0.05 = 1.1 s. The slide is just about to start,
    // so the full offset is still there.
    EXPECT_FLOAT_EQ(last->localPosition().x, shifted);
    step(1, 0.05f);  // half of its 0.1 s slide
    // The slide is linear: after 0.05 of its 0.1 s half the offset is left, and after the next
    // frame none.
    EXPECT_NEAR(last->localPosition().x, shifted / 2, 0.01f);
    step(1, 0.05f);
    EXPECT_NEAR(last->localPosition().x, 0.0f, 0.01f);
    // The redraw at 1.4 s (D = 1.3 after six rows, + 0.1).
    auto* widget = p->_friendNodeList[0]->body.get();
    const int before = widget->changeCount();
    // 1.2 s have passed by now. Three frames lead to 1.35 s and two more to 1.45 s, so the checks
    // lie on either side of 1.4 s and rounding in the summed frame times cannot tip them.
    step(3, 0.05f);  // 1.35 s
    EXPECT_EQ(widget->changeCount(), before);
    step(2, 0.05f);  // 1.45 s
    EXPECT_GT(widget->changeCount(), before);
}

// --- the requests screen ---

class FriendExtractScreenTest : public FriendExtractTest {
protected:
    void SetUp() override {
        FriendExtractTest::SetUp();
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);
        GameObject* fade = GameObject::create("Fade", lobby->transform());
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        // After a join the lobby opens its extraction screen from this template. The join and
        // tutorial tests wait for that layer to become the current one.
        lobby->extractionLayerTemplate = engine::PoolTemplate::fromFactory("ExtractionLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("ExtractionLayer", p);
            go->addComponent<gui::UIPanel>();
            go->addComponent<ExtractionLayer>();
            return go;
        });
        LayerController::GetInstance()->init();
        auto first = engine::PoolTemplate::fromFactory("FirstScreen", [](engine::Transform* p) {
            GameObject* go = GameObject::create("FirstScreen", p);
            go->addComponent<gui::UIPanel>();
            go->addComponent<FriendExtractFirstScreen>();
            return go;
        });
        // A first layer is put in and given a second of frames (20 × 0.05 s) to come up before a
        // test adds the screen it is about.
        LayerController::GetInstance()->addLayer(first, std::make_shared<LobbyScreenInfo>(lobby), false);
        step(20, 0.05f);
    }
    FriendExtractLayer* open() {
        // One template serves the tests of the whole run; its factory holds no state of a single
        // test. The pump waits for the layer to become current, and the cast gives null if it does
        // not, which callers assert on.
        static const auto tpl = FriendExtractLayer::makeTemplate();
        LayerController::GetInstance()->addLayer(tpl, std::make_shared<FriendExtractLayer::FriendExtractLayerInfo>(lobby), false);
        pump([] { return dynamic_cast<FriendExtractLayer*>(LayerController::GetInstance()->getCurrentLayer()) != nullptr; });
        return dynamic_cast<FriendExtractLayer*>(LayerController::GetInstance()->getCurrentLayer());
    }
    bool answered(FriendExtractRequestController* page, const std::string& route, int count) {
        // The count alone is not enough: it rises when the request arrives, while bGettingRequests
        // is cleared once the page has taken the reply. count runs from the start of the test.
        return pump([&] { return server->requestCount(route) >= count && !page->bGettingRequests; });
    }
    // Opens the screen and waits for the request page's first list reply.
    void openFirstPage(FriendExtractRequestController*& page) {
        // A fatal assertion returns just from this helper and needs a void function, so the page
        // comes back through the reference, and callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        FriendExtractLayer* l = open();
        ASSERT_TRUE(l);
        page = l->r1.get();
        ASSERT_TRUE(page);
        ASSERT_TRUE(answered(page, "i:ie", 1));
    }
    // The "i" field of each request on the route in order of arrival, so both the number of page
    // requests and the offset each asked for can be checked.
    std::vector<std::string> offsets(const std::string& route) const {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == route)
                for (const auto& [k, v] : r.fields)
                    if (k == "i") out.push_back(v);
        return out;
    }
    // The player lets go of the list with its panel at clip offset y.
    static void letGo(FriendExtractRequestController* page, float y) {
        // Sets the position and raises the end of a drag directly, without pointer input. In the
        // tests an offset of 10 is a list pulled above its top and 0 one at rest.
        auto* panel = page->scrollView->panel();
        panel->setClipOffset({0, y});
        page->scrollView->onDragFinished();
    }
    LobbySceneController* lobby = nullptr;
};

TEST_F(FriendExtractScreenTest, OpensOnTabOneAndTabsSwitchPagesAndCannotBeSwitchedOff) {
    server->reply("i:ie", friendExtractPage("ie", {friendExtractRequest(4, 40, 1, 10, 600)}, 1, 1));
    server->reply("i:fe", friendExtractPage("fe", {friendExtractRequest(6, 60, 2, 10, 600)}, 1, 1));
    FriendExtractLayer* l = open();
    ASSERT_NE(l, nullptr);
    FriendExtractRequestController* p1 = l->r1.get();
    FriendExtractRequestController* p2 = l->r2.get();
    ASSERT_TRUE(answered(p1, "i:ie", 1));
    EXPECT_TRUE(p1->gameObject()->activeSelf());
    EXPECT_FALSE(p2->gameObject()->activeSelf());
    ASSERT_EQ(p1->requestNodeList.size(), 1u);
    EXPECT_EQ(text(p1->requestNodeList[0]->nameLabel), "F4 asks");
    EXPECT_EQ(text(p1->requestNodeList[0]->requestBtnLabel), "Go help");
    EXPECT_EQ(text(p1->requestCountlabel), "1/999");

    l->tabs[0]->onClick();  // pressing the tab that is on leaves it on
    EXPECT_TRUE(l->tabs[0]->value());
    // Both tabs are in one group, so turning this one on turns tab 0 off, and the handlers of the
    // two toggles swap the pages.
    l->tabs[1]->setValue(true);
    ASSERT_TRUE(answered(p2, "i:fe", 1));
    EXPECT_FALSE(p1->gameObject()->activeSelf());
    ASSERT_EQ(p2->requestNodeList.size(), 1u);
    EXPECT_EQ(text(p2->requestNodeList[0]->nameLabel), "F6 mines");
    l->tabs[0]->setValue(true);
    ASSERT_TRUE(answered(p1, "i:ie", 2)) << "the page reloads when shown again";
    // The second request starts at 0 again, although the first reply named 1 as the next offset: a
    // page shown again gives up its place and loads from the top.
    EXPECT_EQ(offsets("i:ie"), (std::vector<std::string>{R"({"ie":{"offset":0}})", R"({"ie":{"offset":0}})"}));
    l->Hide();
    EXPECT_FALSE(l->tabs[0]->value());
    EXPECT_FALSE(l->tabs[1]->value());
}

TEST_F(FriendExtractScreenTest, PagingEndsWithAnEmptyPageAndAPullAboveTheTopAsksNothing) {
    // The first page holds one row of a total of 7 and points to offset 5; the empty second page
    // ends the list. Its total of 0 must not replace the 7 on the label.
    server->replySequence("i:ie", {friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 0, 600)}, 5, 7),
                                   friendExtractPage("ie", {}, 0, 0)});
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    EXPECT_EQ(text(p->requestCountlabel), "7/999");
    letGo(p, 10);  // pulled above the top
    step(5, 0.05f);
    EXPECT_EQ(server->requestCount("i:ie"), 1);
    letGo(p, 0);  // one short row: the end is in view
    ASSERT_TRUE(answered(p, "i:ie", 2));
    EXPECT_TRUE(p->bNoMoreRequests);
    EXPECT_EQ(text(p->requestCountlabel), "7/999") << "next_offset 0 keeps the total";
    // With bNoMoreRequests set, a further pull sends nothing, so the offsets asked for stay 0 and
    // 5.
    letGo(p, 0);
    step(5, 0.05f);
    EXPECT_EQ(offsets("i:ie"), (std::vector<std::string>{R"({"ie":{"offset":0}})", R"({"ie":{"offset":5}})"}));
}

TEST_F(FriendExtractScreenTest, ANextOffsetOfZeroOnAFirstPageKeepsTheCountAndStopsPaging) {
    // The page was asked for at 0 and names 0 as the next one. Following it would load the same
    // row over and over, so the page keeps its row and stops. The total of 9 is not taken over
    // either, and the label stays at 0.
    server->reply("i:ie", friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 0, 600)}, 0, 9));
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    EXPECT_EQ(text(p->requestCountlabel), "0/999");
    EXPECT_TRUE(p->bNoMoreRequests);
    EXPECT_TRUE(logs.contains("does not move on", engine::LogLevel::Warning)) << logs.dump();
    letGo(p, 0);
    step(5, 0.05f);
    EXPECT_EQ(server->requestCount("i:ie"), 1) << "no page 0 again, no duplicate rows";
    EXPECT_EQ(p->requestNodeList.size(), 1u);
}

TEST_F(FriendExtractScreenTest, ANextOffsetThatDoesNotMoveOnAfterALaterPageStopsPaging) {
    // The second page, asked for at 5, names 5 again. Its row is still added, giving two rows, but
    // the list counts as finished.
    server->replySequence("i:ie", {friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 0, 600)}, 5, 7),
                                   friendExtractPage("ie", {friendExtractRequest(2, 12, 1, 0, 600)}, 5, 7)});
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    letGo(p, 0);
    ASSERT_TRUE(answered(p, "i:ie", 2));
    EXPECT_TRUE(p->bNoMoreRequests);
    letGo(p, 0);
    step(5, 0.05f);
    EXPECT_EQ(server->requestCount("i:ie"), 2);
    EXPECT_EQ(p->requestNodeList.size(), 2u);
    EXPECT_EQ(text(p->requestCountlabel), "7/999");
}

TEST_F(FriendExtractScreenTest, AFailedListResendsTheSameOffsetOnRightOnly) {
    // One failure takes two refusals: the first is met by the automatic re-send, and the second
    // brings up the error popup. So the count is 3 when the popup shows, and the request after
    // RIGHT is the fourth.
    server->replySequence("i:ie", {friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 0, 600)}, 3, 4),
                                   qbtest::GameServer::ok(qbtest::GameServer::failure("e9", "[[busy]]")),
                                   qbtest::GameServer::ok(qbtest::GameServer::failure("e9", "[[busy]]")),
                                   friendExtractPage("ie", {friendExtractRequest(2, 12, 1, 0, 600)}, 6, 4)});
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    letGo(p, 0);
    ASSERT_TRUE(pump([&] { return p->listAction()->ErrorPopup() != nullptr; }));
    EXPECT_TRUE(p->bGettingRequests);
    p->onPopupBtnClick(p->listAction()->ErrorPopup(), PopupButton::LEFT);
    step(5, 0.05f);
    EXPECT_EQ(server->requestCount("i:ie"), 3) << "another answer leaves the page waiting (one automatic re-send)";
    // bGettingRequests is still true here: the page counts as waiting until RIGHT re-sends, so
    // letting go has to send nothing.
    letGo(p, 0);
    step(5, 0.05f);
    EXPECT_EQ(server->requestCount("i:ie"), 3) << "nor does letting go of the list ask";
    p->onPopupBtnClick(p->listAction()->ErrorPopup(), PopupButton::RIGHT);
    ASSERT_TRUE(answered(p, "i:ie", 4));
    EXPECT_EQ(offsets("i:ie").back(), R"({"ie":{"offset":3}})");
    EXPECT_EQ(p->requestNodeList.size(), 2u);
}

TEST_F(FriendExtractScreenTest, APageOfNonObjectsIsRefusedAndThePageKeepsItsRows) {
    // Well-formed JSON whose list holds numbers instead of objects. Its next_offset of 9 shows
    // whether anything is taken from a refused reply: the page has to stay at 3.
    Value bad = Value{{"i", {{"ie", {{"list", {1, 2}}, {"next_offset", 9}, {"total_count", 9}}}}}};
    server->replySequence("i:ie", {friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 0, 600)}, 3, 4),
                                   qbtest::GameServer::ok(qbtest::GameServer::success(bad)),
                                   friendExtractPage("ie", {friendExtractRequest(2, 12, 1, 0, 600)}, 6, 4)});
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    letGo(p, 0);
    ASSERT_TRUE(pump([&] { return p->listAction()->ErrorPopup() != nullptr; }));
    EXPECT_TRUE(logs.contains("is not an object")) << logs.dump();
    EXPECT_EQ(p->requestNodeList.size(), 1u);
    EXPECT_EQ(p->next_offset, 3);
    // The third reply is still unused at this point: unlike a refusal by the server, the
    // unreadable page was not re-sent by itself. RIGHT asks for offset 3 again and gets it.
    p->onPopupBtnClick(p->listAction()->ErrorPopup(), PopupButton::RIGHT);
    ASSERT_TRUE(answered(p, "i:ie", 3));
    EXPECT_EQ(offsets("i:ie").back(), R"({"ie":{"offset":3}})");
    EXPECT_EQ(p->requestNodeList.size(), 2u);
}

TEST_F(FriendExtractScreenTest, RowsCountDownGateHelpByPowerAndStopWhenFinished) {
    // The first row needs power 80 and ends in 3725 s = 1 h 2 min 5 s, its new end in 1862 s = 31
    // min 2 s. The second ends in 2 s and needs 10, which the stored 50 covers.
    server->reply("i:ie", friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 80, 3725),
                                                   friendExtractRequest(2, 12, 2, 10, 2)},
                                            2, 2));
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    step(1, 0.05f);
    UI_FriendExtractRequestNode* costly = p->requestNodeList[0].get();
    UI_FriendExtractRequestNode* ending = p->requestNodeList[1].get();
    EXPECT_EQ(text(costly->waitingTimeLabel), "1:02:05");
    EXPECT_EQ(text(costly->newTimeLabel), "0:31:02");
    EXPECT_EQ(text(costly->userCountLabel), "1/4");
    EXPECT_FALSE(costly->requestButton->isEnabled()) << "power 50 is below 80";
    EXPECT_TRUE(ending->requestButton->isEnabled());
    // 80 just meets the requirement, so the limit itself counts as enough. Five seconds on, the
    // second row is 3 s past its end, and both of its times stop at zero instead of going
    // negative.
    storePower(80);
    engine::Clock::setFixed((qbtest::kNow + 5) * 1000, 0);
    step(1, 0.05f);
    EXPECT_TRUE(costly->requestButton->isEnabled()) << "on by itself as power refills";
    EXPECT_EQ(text(ending->waitingTimeLabel), "0:00:00");
    EXPECT_EQ(text(ending->newTimeLabel), "0:00:00");
    EXPECT_FALSE(ending->requestButton->isEnabled());
    EXPECT_FALSE(ending->friendExtractData) << "the finished row stops";
}

TEST_F(FriendExtractScreenTest, AFullExtractionIsRefusedAndThreeParticipantsJoin) {
    // Four participants are the limit, shown as "/4" in the rows. The first row is full; the
    // second has one place left.
    server->reply("i:ie", friendExtractPage("ie", {friendExtractRequest(1, 11, 4, 0, 600), friendExtractRequest(2, 12, 3, 0, 600)},
                                            2, 2));
    server->reply("s/j", qbtest::GameServer::ok(qbtest::GameServer::success()));
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    p->requestNodeList[0]->OnClickRequest();
    ASSERT_TRUE(p->_fullExtractPopupController);
    EXPECT_EQ(p->_fullExtractPopupController->description(), "Full");
    step(5, 0.05f);
    EXPECT_EQ(server->requestCount("s/j"), 0);
    p->requestNodeList[1]->OnClickRequest();
    ASSERT_TRUE(pump([&] { return server->requestCount("s/j") == 1; }));
    nettest::Fields join;
    for (const auto& r : server->requests())
        if (r.route == "s/j") join = nettest::actionFields(r.fields);
    // "f" is the friend's account 2 and "u" the extraction 12, so mixing up the two ids would
    // show.
    EXPECT_EQ(join, (nettest::Fields{{"c", "s"}, {"a", "j"}, {"f", "2"}, {"u", "12"}, {"p", "0"}, {"i", R"({"us":[],"se":[]})"}}));
    ASSERT_TRUE(pump([] { return dynamic_cast<ExtractionLayer*>(LayerController::GetInstance()->getCurrentLayer()) != nullptr; }))
        << "the lobby opens the extraction screen";
}

// A join stays the only one out until its reply: presses of the same or another row's help
// meanwhile send nothing and the help buttons are off; a refused join gives them back.
TEST_F(FriendExtractScreenTest, HelpPressesWhileAJoinIsOutSendOneJoin) {
    server->reply("i:ie", friendExtractPage("ie", {friendExtractRequest(1, 11, 1, 0, 600), friendExtractRequest(2, 12, 2, 0, 600)},
                                            2, 2));
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    step(1, 0.05f);
    auto refused = qbtest::GameServer::ok(qbtest::GameServer::failure("150010", "already joined"));
    // The delay keeps the join unanswered while the buttons are checked and the rows pressed again
    // below.
    refused.delayMs = 400;
    server->reply("s/j", refused);
    UI_FriendExtractRequestNode* first = p->requestNodeList[0].get();
    UI_FriendExtractRequestNode* second = p->requestNodeList[1].get();
    gui::UICamera::click(first->requestButton->gameObject());
    step(1, 0.05f);
    EXPECT_FALSE(first->requestButton->isEnabled()) << "off while the join is out";
    EXPECT_FALSE(second->requestButton->isEnabled());
    // Called directly since the buttons are off: the press handling itself has to notice the join
    // in progress, not just the disabled buttons.
    first->OnClickRequest();
    second->OnClickRequest();
    // Two requests are expected because the refusal is re-sent once. Loading must have ended too,
    // as the second reply is still on its way when the count reaches 2.
    ASSERT_TRUE(pump([&] { return server->requestCount("s/j") >= 2 && !Loading::IsActive(); }));
    step(10, 0.05f);
    EXPECT_EQ(server->requestCount("s/j"), 2) << "one join and the request base's one re-send of its refusal";
    for (const auto& r : server->requests()) {
        // 11 is the first row's extraction; a press of the second row getting through would show
        // up as 12.
        if (r.route == "s/j") {
            EXPECT_EQ(r.field("u"), "11");
        }
    }
    EXPECT_TRUE(first->requestButton->isEnabled()) << "back once the join is over";
    EXPECT_TRUE(second->requestButton->isEnabled());
}

TEST_F(FriendExtractScreenTest, TheTutorialRowAsksNothingAndHelpStartsTheGroupExtraction) {
    // Has to be stored before the screen opens. With this step the page shows a row made on the
    // client, which is why no server reply is prepared and the request count stays 0.
    storeTutorial(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
    FriendExtractLayer* l = open();
    ASSERT_TRUE(l);
    FriendExtractRequestController* p = l->r1.get();
    step(10, 0.05f);
    EXPECT_EQ(server->requestCount(), 0);
    ASSERT_EQ(p->requestNodeList.size(), 1u);
    EXPECT_EQ(text(p->requestCountlabel), "1/999");
    EXPECT_EQ(text(p->requestNodeList[0]->nameLabel), "Miner asks");
    // 4000 s later an ordinary row whose time is up would have dropped its data; this one has to
    // keep it so that the tutorial can go on.
    engine::Clock::setFixed((qbtest::kNow + 4000) * 1000, 0);
    step(1, 0.05f);
    EXPECT_TRUE(p->requestNodeList[0]->friendExtractData) << "the tutorial row never finishes";
    p->requestNodeList[0]->OnClickRequest();
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    ASSERT_TRUE(tuto);
    EXPECT_EQ(tuto->current_phase, "11.6.4");
    auto extract = InfoController::GetInstance()->getInstanceInfo<UserStarExtract>();
    ASSERT_TRUE(extract);
    // The 77 stored in SetUp has been replaced: the group extraction is built on the client and
    // carries id 0 instead of one from the server.
    EXPECT_EQ(extract->user_star_extract_id, 0);
    ASSERT_EQ(extract->user_list.size(), 2u) << "the companion and the player";
    // 900 s from the press, not from the opening of the screen: the clock had been moved on by
    // 4000 s before the row was pressed.
    EXPECT_EQ(extract->end_ts, qbtest::kNow + 4000 + 900);
    ASSERT_TRUE(pump([] { return dynamic_cast<ExtractionLayer*>(LayerController::GetInstance()->getCurrentLayer()) != nullptr; }));
}

TEST_F(FriendExtractScreenTest, ADeterminedRowShowsItsChipOnlyWhenThePictureLoads) {
    // Items 501 and 502 get the asset keys chip_501 and chip_502, but a texture is registered for
    // 502 alone. So row 0 has a reward without a picture, row 1 a reward with one and row 2 no
    // reward.
    auto settings = std::make_shared<LocalSettingData>();
    settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
    for (int id : {501, 502}) {
        auto item = std::make_shared<Item>();
        item->item_id = id;
        item->asset_key = "chip_" + std::to_string(id);
        settings->itemList->push_back(item);
    }
    InfoController::GetInstance()->setInstanceInfo(settings);
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto tex = std::make_shared<engine::TextureAsset>();
    // The name is the item's asset key between "#" and "-icon"; under another name the picture
    // would not be found and row 1 would show the unknown sprite.
    tex->name = "#chip_502-icon";
    bundles->RegisterAsset(tex->name, {{"type", "texture"}});
    bundles->AddCache(tex->name, tex, true);
    Value missing = friendExtractRequest(1, 11, 1, 0, 600), loaded = friendExtractRequest(2, 12, 1, 0, 600),
          hidden = friendExtractRequest(3, 13, 1, 0, 600);
    missing["reward"] = Value{{"item", {{"501", 1}}}};
    loaded["reward"] = Value{{"item", {{"502", 1}}}};
    server->reply("i:ie", friendExtractPage("ie", {missing, loaded, hidden}, 3, 3));
    FriendExtractRequestController* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFirstPage(p));
    ASSERT_EQ(p->requestNodeList.size(), 3u);
    // Chip and unknown sprite exclude each other. The three rows share a reward_chip_rate of 2,
    // yet stars appear just with the chip, so a row whose picture is missing looks like one
    // without a reward.
    struct Case {
        size_t row;
        bool chip, unknown;
        size_t stars;
    } cases[] = {{0, false, true, 0}, {1, true, false, 2}, {2, false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        UI_FriendExtractRequestNode* n = p->requestNodeList[c.row].get();
        EXPECT_EQ(n->chipTexture->gameObject()->activeSelf(), c.chip);
        EXPECT_EQ(n->unknownSprite->gameObject()->activeSelf(), c.unknown);
        EXPECT_EQ(n->starSpriteList.size(), c.stars);
    }
    EXPECT_EQ(p->requestNodeList[1]->starSpriteList[1]->transform()->localPosition(), engine::Vector3(17.5f, 0, 0));
}

}  // namespace
