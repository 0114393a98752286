// The task detail popup opened from the rows: its cells in order for each part of a bundle
// (textures from a real asset bundle), no cell for energy, the centre button's text and
// answer, and one shared popup per row kind that follows the row that opened it last.
#include <gtest/gtest.h>

#include "RewardsFixture_test.h"
#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "rewards/MailBoxPopupController.h"
#include "rewards/UI_DailyMissionMsgNode.h"
#include "rewards/UI_PaymentBonusMsgNode.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"

namespace {

using namespace rewardstest;

// Adds to the rewards fixture what item and hero cells need to show a picture: an asset bundle on
// disk, the mapping from picture names to it, and an initialised AssetBundleManager.
class MailBoxPopupTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        DownloadController::setupStaticParams();
        engine::files::createDirectories(DownloadController::savingPath_assetBundle());
        engine::AssetBundleWriter pictures;
        for (const char* name : {"#stone_7-icon", "#stone_8-icon", "#h1001-icon"}) pictures.addTexture(name, 96, 96);
        auto bytes = pictures.toBytes();
        std::string text(bytes.begin(), bytes.end());
        // The bundle file is named after the SHA1 of its own bytes, and the same hash is entered
        // under "icons". A different file name would leave the "icons" entry pointing at a file
        // that does not exist.
        std::string hash = HashHelper::SHA1::getHashByBytes(std::string_view(text));
        auto names = std::make_shared<ABFileNames>();
        (*names->bundleNameToHash)["icons"] = hash;
        ASSERT_TRUE(engine::files::writeAllText(DownloadController::savingPath_assetBundle() + hash, text));
        // Each "name" has to match a texture written above and each "bid" the "icons" key. The
        // inner JSON is passed as a string, hence the raw literal.
        content->rows("tbl_asset_mapping",
                      {Value{{"asset_mapping_id", 1}, {"category", "icon"}, {"key", "icon"},
                             {"asset_bundle_info", R"({"a": {"name": "#stone_7-icon", "bid": "icons"},
                                                      "b": {"name": "#stone_8-icon", "bid": "icons"},
                                                      "c": {"name": "#h1001-icon", "bid": "icons"}})"}}});
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        InfoController::GetInstance()->setInstanceInfo(names);
        // Runs last, once the file, the mapping row and the bundle names are in place, and waits
        // so that no test body starts before it has finished.
        engine::Workers::runOnWorkerAndWait([] { QuorvelBrevint::AssetBundleManager::GetInstance()->Initialize(); });
    }
    // What each cell shows: "sprite:<name> x<qty>" or "texture:<name> x<qty>".
    static std::vector<std::string> cells(MailBoxPopupController* p) {
        std::vector<std::string> out;
        for (engine::Transform* t : p->uiGrid->transform()->children()) {
            auto* info = t->gameObject()->getComponent<UI_ItemInfo>();
            if (!info) continue;
            std::string shown;
            // A cell counts as a texture only when its texture object is active and holds a
            // picture. A picture that failed to load is therefore reported as "sprite:" and fails
            // the comparison instead of passing unnoticed.
            if (info->uiTexture->gameObject()->activeSelf() && info->uiTexture->mainTexture())
                shown = "texture:" + info->uiTexture->mainTexture()->name;
            else
                shown = "sprite:" + info->uiSprite->spriteName();
            // The space is added even when the quantity text is empty, which is why the expected
            // hero cell is "texture:#h1001-icon " with a trailing blank.
            out.push_back(shown + " " + info->text());
        }
        return out;
    }
    // Uses at(), so an index past the last row throws instead of reading outside the list. The row
    // stays owned by the list.
    UI_DailyMissionMsgNode* row(int k) { return daily->messageNodeList.at(static_cast<size_t>(k)).get(); }
};

TEST_F(MailBoxPopupTest, TheCellsFollowTheBundleInTheirOrderAndSkipWhatHasNoCell) {
    struct Case {
        const char* name;
        Value reward;
        std::vector<std::string> cells;
    };
    // The first case names item before credit and coin but expects coin, credit, items: the order
    // comes from showPopUp, not from the bundle. Items 500001 and 500002 are the silver and gold
    // keys, shown as sprites, while 700 has a texture.
    const std::vector<Case> cases = {
        {"coin, credit and two items",
         Value{{"item", {{"700", 2}, {"500001", 1}}}, {"credit", 5}, {"coin", 10}},
         {"sprite:item2 x10", "sprite:item1 x5", "texture:#stone_7-icon x2", "sprite:IconKeySilver x1"}},
        {"a gold key and a hero without quantity", Value{{"item", {{"500002", 3}}}, {"hero", Value::array({Value{{"hero_id", 1001}}})}},
         {"sprite:IconKeyGold x3", "texture:#h1001-icon "}},
        {"merge heroes as one cell", Value{{"merge_hero", Value::array({Value{{"zodiac", 1}}, Value{{"zodiac", 2}}})}},
         {"sprite:IconHeroGold_s x1"}},
        {"energy only", Value{{"energy", 5}}, {}},
        {"experience, power and limits", Value{{"exp", 5}, {"power", 1}, {"hero_limit", 5}, {"friend_limit", 5}}, {}},
    };
    std::vector<Value> missions;
    int id = 1;
    // One mission per case with ids counting up from 1, so that row k carries the reward of
    // cases[k].
    for (const auto& c : cases) missions.push_back(dailyMission(id++, 0, 0, 3, 1, "", c.reward));
    server->reply("i:up", dailyList({}, missions));
    showDaily();
    // Stops the test here if a row is missing, since the loop below pairs rows and cases by index.
    ASSERT_EQ(daily->messageNodeList.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        row(static_cast<int>(k))->OnMailDetail();
        settle();
        // Read after the row was opened, because the shared popup is made on first use.
        auto* p = UI_DailyMissionMsgNode::_mailBoxPopupController.get();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isShown());
        EXPECT_EQ(p->popupName, PopupName::POPUP_MAILBOX);
        EXPECT_EQ(p->uiTitle->text(), "Win three battles");
        // The popup is the same object in each pass, so an exact match also shows that the
        // previous case's cells are gone; the energy case has to come up empty right after the
        // merge hero cell.
        EXPECT_EQ(cells(p), cases[k].cells);
        p->onCenterBtnClick();
        settle();
    }
}

TEST_F(MailBoxPopupTest, OnlyAClaimableTaskOffersTheClaimAndTheSecondRowOfAKindIsTheOneClaimed) {
    // Missions 3 and 4 can be claimed, 5 is still open and 8 is already claimed; bonus 7 is the
    // open one.
    server->reply("i:up", dailyList({paymentBonus(6, 1, 0), paymentBonus(7, 0, 0)},
                                    {dailyMission(3, 1, 0), dailyMission(4, 1, 0), dailyMission(5, 0, 0), dailyMission(8, 1, 1)}));
    showDaily();
    // Pins the row order that the indexes below rely on: row(2) is mission 5 and row(3) is mission
    // 8.
    ASSERT_EQ(dailyIds(), (std::vector<int>{3, 4, 5, 8}));
    struct Case {
        const char* name;
        UI_TaskMsgNode* row;
        // Points at the static Ref rather than at the popup, which may not exist yet when the
        // table is built; the loop reads it after opening the row.
        engine::Ref<MailBoxPopupController>* shared;
        const char* button;
        const char* description;
    };
    const Case cases[] = {
        {"an open mission", row(2), &UI_DailyMissionMsgNode::_mailBoxPopupController, "OK", "Win three battles today\nx40"},
        {"a claimed mission", row(3), &UI_DailyMissionMsgNode::_mailBoxPopupController, "OK", "Win three battles today\nx40"},
        {"an open bonus", daily->paymentBonusNodeList[1].get(), &UI_PaymentBonusMsgNode::_mailBoxPopupController, "OK",
         "Buy any pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.row->OnMailDetail();
        settle();
        auto* p = c.shared->get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->centerBtnText->text(), c.button);
        EXPECT_EQ(p->uiDesc->text(), c.description);
        p->onCenterBtnClick();
        settle();
        EXPECT_FALSE(p->isShown()) << "the centre button only closes";
    }
    // Neither count can be negative, so a sum of 0 proves that none of the three centre clicks
    // sent a request of either kind.
    EXPECT_EQ(requests("q/g") + requests("p/g"), 0);

    // Two claimable rows of one kind share one popup; it shows and claims the row that opened it last.
    row(0)->OnMailDetail();
    settle();
    MailBoxPopupController* shared = UI_DailyMissionMsgNode::_mailBoxPopupController.get();
    EXPECT_EQ(shared->centerBtnText->text(), "Claim");
    // Leaves the first row through the back button, so its reward is not claimed and the single
    // request checked below can only come from the second row.
    shared->onBackBtnClick();
    settle();
    row(1)->OnMailDetail();
    settle();
    EXPECT_EQ(UI_DailyMissionMsgNode::_mailBoxPopupController.get(), shared) << "one popup for the kind";
    EXPECT_NE(UI_PaymentBonusMsgNode::_mailBoxPopupController.get(), shared) << "another for the bonuses";
    // Queued before the click, so the answer is ready when the claim request goes out.
    server->reply("q/g", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward", {{"reward", {{"coin", 40}}}}}})));
    shared->onCenterBtnClick();
    // An assertion rather than an expectation, because the next line indexes the first recorded
    // request.
    ASSERT_TRUE(waitFor("q/g", 1));
    // "4" is the id of row(1). A popup still tied to the row that opened it first would have sent
    // "3".
    EXPECT_EQ(requestsOn("q/g")[0].field("v"), "4");
    EXPECT_FALSE(row(1)->receiveButton->isEnabled());
    EXPECT_TRUE(row(0)->receiveButton->isEnabled()) << "the first row was only looked at";

    // Leaving the tab pools the rows and releases the shared popups.
    dailyTab->setActive(false);
    // The static Refs are empty from here on, so the raw pointer in shared must not be used any
    // more.
    EXPECT_FALSE(UI_DailyMissionMsgNode::_mailBoxPopupController);
    EXPECT_FALSE(UI_PaymentBonusMsgNode::_mailBoxPopupController);
}

// Drives the popup directly, without any task row, to check setReward, showPopUp and reset on
// their own.
TEST_F(MailBoxPopupTest, TheRewardSetterAndTheResetClearTheCells) {
    // Create looks the template up by name, so it is registered first.
    MailBoxPopupController::registerTemplate();
    auto* p = PopupGManager::Create<MailBoxPopupController>(MailBoxPopupController::kTemplateName);
    ASSERT_NE(p, nullptr);
    p->setReward(std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 1}, {"credit", 2}})));
    p->uiTitle->setText("T");
    PopupGManager::ShowPopUp(p, false);
    settle();
    // Two cells, one for the coin and one for the credit.
    EXPECT_EQ(cells(p).size(), 2u);
    p->setReward(std::make_shared<Reward>(std::make_shared<Value>(Value{{"energy", 1}})));
    EXPECT_TRUE(cells(p).empty()) << "setting a reward takes the cells back";
    // Called directly on the popup that is already open. Energy has no cell, so the grid stays
    // empty.
    p->showPopUp();
    EXPECT_TRUE(cells(p).empty());
    p->setReward(std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 1}})));
    p->showPopUp();
    // Exactly one: the coin and credit cells from the first bundle must not come back beside the
    // new coin cell.
    ASSERT_EQ(cells(p).size(), 1u);
    p->reset();
    EXPECT_TRUE(cells(p).empty());
    EXPECT_EQ(p->uiTitle->text(), "");
    // reset does not blank the button as it does the title; it puts back the localized confirm
    // text, "OK" here.
    EXPECT_EQ(p->centerBtnText->text(), "OK");
}

}  // namespace
