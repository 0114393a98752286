// The extraction options popup shown through the older popup queue, and the extraction
// state button: prices and switches, the choices without a star map, a wrong payload, the grade-star row,
// the participant count and the countdown that stops.
#include "constellation/ExtractOptionsPopupController.h"

#include <gtest/gtest.h>

#include "constellation/StarMapFixture_test.h"
#include "constellation/UI_ExtractStateButton.h"
#include "foundation/PoolHelper.h"
#include "foundation/UIAtlasManager.h"
#include "platform/gui/UIAtlas.h"
#include "platform/engine/Collider.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "platform/gui/UITexture.h"
#include "ui/FingerTaps_test.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"

using namespace starmaptest;

namespace {

// Fixture for the popup tests: it builds extractions of a chosen state, shows them through the
// real queue and reads back what the popup displays.
class ExtractOptionsTest : public StarMapTest {
protected:
    // The base set-up comes first. The texts differ from their keys, so a label showing a raw key
    // would fail the comparison.
    void SetUp() override {
        StarMapTest::SetUp();
        gui::Localization::set("English", {{"[[common_instant_extract]]", "Finish now"},
                                           {"[[common_instant_extract_group]]", "Finish for all"},
                                           {"[[common_instant_invitation]]", "Invite"},
                                           {"[[common_instant_abandon]]", "Give up"},
                                           {"[[common_cancel_button]]", "Cancel"}});
        gui::Localization::setLanguage("English");
        PopupGManager::registerPopupTemplate(ExtractOptionsPopupController::kTemplateName,
                                             ExtractOptionsPopupController::buildTemplate);
        queue = PopupQueueController::GetInstance();
    }
    // An extraction with the participants and the prices (a null price object is left out).
    static std::shared_ptr<UserStarExtract> extraction(int participants, int64_t left, const Value& prices) {
        Value se = runningExtraction(900, 11, 3, 1, 1);
        se["end_ts"] = StarData::serverNow() + left;
        Value users = Value::array();
        // The list and user_count are kept in step: three participants are 7001, 7002 and 7003
        // with a count of 3.
        for (int i = 0; i < participants; ++i) users.push_back(Value{{"account_id", 7001 + i}, {"name", "P"}});
        se["user_list"] = users;
        se["user_count"] = participants;
        if (prices.is_null())
            se.erase("star_instant_extract_requirement");
        else
            se["star_instant_extract_requirement"] = prices;
        auto e = std::make_shared<UserStarExtract>();
        // The model reads from this dictionary, so it is set before init is called.
        e->userStarExtractDict = std::make_shared<Value>(se);
        e->init(true);
        return e;
    }
    // Gives null when the queue shows no popup or one of another class, hence the ASSERT_NE after
    // the calls.
    ExtractOptionsPopupController* show(std::shared_ptr<Popup> payload) {
        auto* p = queue->addPopupNow(std::move(payload), true, true);
        return dynamic_cast<ExtractOptionsPopupController*>(p);
    }
    // Leaves star map and lobby unset, so a test that presses a choice takes the path without a
    // star map.
    static std::shared_ptr<ExtractOptionsPopup> payloadOf(std::shared_ptr<UserStarExtract> e) {
        auto payload = std::make_shared<ExtractOptionsPopup>();
        payload->popupName = PopupName::POPUP_EXTRACT_OPTIONS;
        payload->userStarExtract = std::move(e);
        return payload;
    }
    // Taps taken (its collider) and the look that says so.
    static bool on(const engine::Ref<gui::UIButton>& b) {
        auto* c = b ? b->gameObject()->getComponent<engine::Collider>() : nullptr;
        const bool taps = c && c->enabled();
        EXPECT_EQ(b && b->state() == gui::UIButton::State::Disabled, !taps) << (b ? b->gameObject()->name() : "none");
        return taps;
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }

    PopupQueueController* queue = nullptr;
};

TEST_F(ExtractOptionsTest, PricesAndSwitchesFollowTheExtraction) {
    const Value both{{"self", {{"credit", 5}}}, {"group", {{"credit", 3}}}};
    struct OptionsCase {
        const char* name;
        bool withExtraction;
        int participants;
        int64_t left;
        Value prices;
        const char* self;
        const char* group;
        bool selfOn, groupOn, inviteOn, stopOn;
    };
    // Each row gives an extraction and what the popup must show for it. An end 5 seconds ago
    // counts as finished, so even the prices at hand are not shown. Four participants make the
    // extraction full, which turns off the invitation alone. A price of 0 is shown and can be
    // chosen, while the missing group price stays "---" with its button off.
    const OptionsCase cases[] = {
        {"no extraction", false, 1, 3600, both, "---", "---", false, false, false, false},
        {"finished", true, 1, -5, both, "---", "---", false, false, false, false},
        {"alone, the group price offered too", true, 1, 3600, both, "5", "3", true, true, true, true},
        {"full: no invite", true, 4, 3600, both, "5", "3", true, true, false, true},
        {"no prices", true, 2, 3600, Value(), "---", "---", false, false, true, true},
        {"a free price and none for the group", true, 2, 3600, Value{{"self", {{"credit", 0}}}}, "0", "---", true, false,
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same popup class is shown again for each row, so anything left over from the row
        // before would show up as a wrong price or switch.
        auto* p = show(payloadOf(c.withExtraction ? extraction(c.participants, c.left, c.prices) : nullptr));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text(p->instantExtractCreditLabel), c.self);
        EXPECT_EQ(text(p->instantGroupExtractCreditLabel), c.group);
        EXPECT_EQ(on(p->instantExtractButton), c.selfOn);
        EXPECT_EQ(on(p->instantGroupExtractButton), c.groupOn);
        EXPECT_EQ(on(p->inviteButton), c.inviteOn);
        EXPECT_EQ(on(p->stopExtractButton), c.stopOn);
        EXPECT_EQ(text(p->instantExtractLabel), "Finish now");
        EXPECT_EQ(text(p->instantExtractGroupLabel), "Finish for all");
        EXPECT_EQ(text(p->invitationLabel), "Invite");
        EXPECT_EQ(text(p->abandonLabel), "Give up");
        EXPECT_EQ(text(p->cancelBtnLabel), "Cancel");
        // Closes the popup and lets some frames pass, so the next row starts with an empty queue.
        queue->closePopup();
        step(5, 0.05f);
    }
}

// A payload that names no star map (the star map's own choices: the star map's tests): each
// choice closes the popup, says why it does nothing and sends nothing; back is the centre button.
TEST_F(ExtractOptionsTest, WithoutAStarMapEachChoiceClosesThePopupAndSendsNothingAndBackIsTheCentreButton) {
    // Listens to the payload's callback and counts centre presses; left and right are of no
    // interest here.
    struct Heard : PopupCallBack {
        int centre = 0;
        std::weak_ptr<Popup> last;  // weak: the payload holds this listener
        void onLeftBtnClick(std::shared_ptr<Popup>) override {}
        void onRightBtnClick(std::shared_ptr<Popup>) override {}
        void onCenterBtnClick(std::shared_ptr<Popup> p) override {
            ++centre;
            last = p;
        }
    };
    // Choices 0 to 3 are the four buttons, 4 is the back key. Every round has a fresh payload in
    // which both prices are offered, so the buttons are on and the missing star map is the reason
    // for doing nothing.
    for (int choice = 0; choice < 5; ++choice) {
        SCOPED_TRACE(choice);
        auto payload = payloadOf(extraction(1, 3600, Value{{"self", {{"credit", 5}}}, {"group", {{"credit", 3}}}}));
        auto heard = std::make_shared<Heard>();
        payload->callBack = PopupCallBackHandle(heard);
        auto* p = show(payload);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->user->credit, 100) << "a copy of the stored player";
        // Lets the opening settle before the requests are counted and the log is cleared, so what
        // is seen afterwards comes from the choice.
        step(20, 0.05f);
        const size_t sent = server->requests().size();
        logs.clear();
        if (choice < 4) {
            // Same order as the choice numbers.
            engine::Ref<gui::UIButton>* buttons[] = {&p->instantExtractButton, &p->instantGroupExtractButton, &p->inviteButton,
                                                     &p->stopExtractButton};
            // Runs the click handlers directly; taps through the screen have their own test below.
            gui::EventDelegate::execute((*buttons[choice])->onClick);
            step(40, 0.05f);
            EXPECT_EQ(server->requests().size(), sent) << "no request";
            EXPECT_EQ(queue->getCurrentPopup(), nullptr) << "closed";
            EXPECT_TRUE(logs.contains("no star map to act on", engine::LogLevel::Warning)) << logs.dump();
            // A choice is not a cancel: the popup closes, but the listener's centre callback stays
            // silent.
            EXPECT_EQ(heard->centre, 0);
            continue;
        }
        // Back must reach the listener exactly once, with the payload that was shown, and the
        // queue must then have no current popup.
        p->onBackBtnClick();
        EXPECT_EQ(heard->centre, 1);
        EXPECT_EQ(heard->last.lock(), payload);
        EXPECT_EQ(queue->getCurrentPopup(), nullptr) << "closed by the queue";
    }
}

TEST_F(ExtractOptionsTest, APayloadOfAnotherClassIsLoggedAndLeavesEveryChoiceOff) {
    // The popup name is the right one, so the queue makes the options popup; only the payload's
    // class is wrong, which is what its cast in init has to notice.
    auto other = std::make_shared<Popup>();
    other->popupName = PopupName::POPUP_EXTRACT_OPTIONS;
    logs.clear();
    auto* p = show(other);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(logs.contains("the payload is not an ExtractOptionsPopup", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(text(p->instantExtractCreditLabel), "---");
    EXPECT_EQ(text(p->instantGroupExtractCreditLabel), "---");
    for (auto* b : {&p->instantExtractButton, &p->instantGroupExtractButton, &p->inviteButton, &p->stopExtractButton})
        EXPECT_FALSE(on(*b));
    // No extraction may be taken from such a payload, otherwise the choices would have something
    // to act on.
    EXPECT_EQ(p->userStarExtract, nullptr);
}

// A finger on the screen, as a player gives it: each choice of a running extraction answers a
// tap on it, and a tap just beside it reaches no choice.
TEST_F(ExtractOptionsTest, EachChoiceAnswersAFingerOnItAndNoneBesideIt) {
    // Taps are given in screen positions, so the test needs a screen of known size and a camera to
    // convert the faces' rectangles.
    gui::UIRoot* root = gui::UIRoot::first();
    gui::testing::UITestScene::pixelScreen(root);
    engine::Camera* camera = gui::testing::UITestScene::addCamera(root->transform());
    const char* choices[] = {"InstantExtractButton", "InstantGroupExtractButton", "InviteButton", "StopExtractButton",
                             "CancelButton"};
    const engine::Vector2 screen(1280, 720);
    for (const char* choice : choices) {
        // Five choices, tapped once on the face and once beside it, make ten rounds, each with a
        // newly shown popup.
        for (bool onIt : {true, false}) {
            SCOPED_TRACE(std::string(choice) + (onIt ? " on it" : " beside it"));
            // One participant and both prices: with this extraction all choices are on, so a tap
            // without an answer cannot be blamed on a disabled button.
            auto* p = show(payloadOf(extraction(1, 3600, Value{{"self", {{"credit", 5}}}, {"group", {{"credit", 3}}}})));
            ASSERT_NE(p, nullptr);
            step(20, 0.05f);
            fingertaps::Presses presses;
            // Watches the whole popup, not just the chosen button, so that a press landing on a
            // neighbour is noticed.
            presses.watch(p->gameObject());
            std::vector<const gui::UIWidget*> faces;
            // The faces of all choices are handed to besideOf, because a point beside one button
            // could otherwise lie on the next; they are just 10 units apart.
            for (const char* other : choices) faces.push_back(fingertaps::faceOf(p->transform()->find(other)->gameObject()));
            GameObject* button = p->transform()->find(choice)->gameObject();
            const gui::UIWidget* face = fingertaps::faceOf(button);
            ASSERT_NE(face, nullptr);
            auto at = onIt ? std::optional<engine::Vector2>(fingertaps::screenRectOf(camera, face).centre())
                           : fingertaps::besideOf(camera, face, faces, screen);
            // Without a free point beside the face there would be nothing to tap, so the round
            // stops here.
            ASSERT_TRUE(at.has_value());
            gui::testing::UITestScene::tapAt(*at, [this] { step(1, 0.02f); });
            EXPECT_EQ(presses.of(button), onIt ? 1 : 0) << "answered: " << presses.answered();
            // Together with the line above this proves that the tap reached the chosen button and
            // no other: 1 and 1 on the face, 0 and 0 beside it.
            EXPECT_EQ(presses.total(), onIt ? 1 : 0) << "answered: " << presses.answered();
            // A tap on a choice has normally closed the popup already; after a miss it is still
            // open and is closed here.
            if (queue->getCurrentPopup()) queue->closePopup();
            step(10, 0.05f);
        }
    }
}

// Uses the star map set-up and the extraction helpers again, with a state button in place of the
// popup.
class ExtractStateButtonTest : public ExtractOptionsTest {
protected:
    UI_ExtractStateButton* makeButton() {
        // Static, so the template is made once and shared by the tests that call this; each call
        // spawns a button from it.
        static const auto tpl = engine::PoolTemplate::fromFactory("ExtractStateTestButton", [](engine::Transform* parent) {
            GameObject* go = GameObject::create("ExtractStateTestButton", parent);
            UI_ExtractStateButton::buildTemplate(go);
            return go;
        });
        return PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl)->gameObject()->getComponent<UI_ExtractStateButton>();
    }
};

TEST_F(ExtractStateButtonTest, GradeStarsOverlapByHalfAndEndAtSixteen) {
    auto* button = makeButton();
    // The last star sits at x 16 and the others follow to its left in steps of 16, half the width
    // of 32: three stars give -16, 0, 16. The counts run 1, 3, 4, 2, 0 on one button, so the row
    // has to grow and also shrink, and a star left over from a longer row would show in the list
    // size.
    const std::vector<std::vector<float>> rows = {{16}, {-16, 0, 16}, {-32, -16, 0, 16}, {0, 16}, {}};
    for (const auto& xs : rows) {
        button->SetStars(static_cast<int32_t>(xs.size()));
        ASSERT_EQ(button->starSpriteList.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            auto* s = button->starSpriteList[i].get();
            EXPECT_FLOAT_EQ(s->transform()->localPosition().x, xs[i]) << xs.size() << " stars, #" << i;
            EXPECT_EQ(s->width(), 32);
            // With the container at depth d the stars have d + 1, d + 2 and so on, so where two
            // overlap the right one is drawn on top.
            EXPECT_EQ(s->depth(), button->starContainer->depth() + static_cast<int>(i) + 1) << "each above the last";
        }
    }
}

TEST_F(ExtractStateButtonTest, CountAndCountdownThatStopsAtTheEnd) {
    auto* button = makeButton();
    Value se = runningExtraction(900, 11, 3, 1, 1);
    // Three seconds are long enough to see the countdown start and short enough to let it run out
    // within the test.
    se["end_ts"] = StarData::serverNow() + 3;
    se.erase("reward");  // undetermined
    se["user_list"] = Value::array({Value{{"account_id", 7001}, {"name", "A"}}, Value{{"account_id", 7002}, {"name", "B"}}});
    se["user_count"] = 2;
    auto e = std::make_shared<UserStarExtract>();
    e->userStarExtractDict = std::make_shared<Value>(se);
    e->init(true);
    button->init(e);
    EXPECT_EQ(button->extractCountLabel->text(), "2/4");
    EXPECT_TRUE(button->unknownChip->gameObject()->activeSelf()) << "undetermined: the hidden chip";
    EXPECT_FALSE(button->knownChipTexture->gameObject()->activeSelf());
    // No reward means no chip, and without a chip there is no grade to show as stars.
    EXPECT_TRUE(button->starSpriteList.empty());
    // A single step of no duration lets the time label be filled while the full three seconds are
    // still left.
    step(1, 0.0f);
    EXPECT_EQ(button->extractTimeLabel->text(), "0:00:03");
    // 80 steps of 0.05 s are 4 seconds, one more than the countdown has.
    step(80, 0.05f);
    EXPECT_EQ(button->extractTimeLabel->text(), "0:00:00");
    EXPECT_EQ(button->userStarExtract, nullptr) << "dropped once finished";
    // A marker text: if the button still wrote its time after the end, the marker would be
    // overwritten.
    button->extractTimeLabel->setText("kept");
    step(5, 0.05f);
    EXPECT_EQ(button->extractTimeLabel->text(), "kept") << "no more counting";
}

TEST_F(ExtractStateButtonTest, AChipWithoutPictureLeavesTheHiddenChipNotTheLastOne) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto picture = std::make_shared<engine::TextureAsset>();
    // Chip 501 has a picture in the bundle cache but no atlas sprite, so it has to appear through
    // the texture.
    bundles->RegisterAsset("#chip_501-icon", {{"type", "texture"}});
    bundles->AddCache("#chip_501-icon", picture, true);
    auto lost = std::make_shared<Item>();  // in no atlas and no bundle
    lost->item_id = 502;
    lost->asset_key = "chip_502";
    lost->subtype = 4;
    settings->itemList->push_back(lost);
    // An extraction whose reward is one piece of the given chip; the item id is the key, as text,
    // and the count is the value.
    auto withChip = [](int chip) {
        Value se = runningExtraction(900, 11, 3, 1, 1);
        se["reward"] = Value{{"item", {{std::to_string(chip), 1}}}};
        auto e = std::make_shared<UserStarExtract>();
        e->userStarExtractDict = std::make_shared<Value>(se);
        e->init(true);
        return e;
    };
    auto* button = makeButton();
    // The picture of 501 is shown first on purpose: only then can the next init prove that it is
    // taken away again.
    button->init(withChip(501));
    EXPECT_TRUE(button->knownChipTexture->gameObject()->activeSelf());
    EXPECT_FALSE(button->unknownChip->gameObject()->activeSelf());
    EXPECT_FALSE(button->knownChipSprite->gameObject()->activeSelf()) << "no atlas holds it";
    EXPECT_EQ(button->knownChipTexture->mainTexture(), picture);
    EXPECT_EQ(button->starSpriteList.size(), 3u);
    logs.clear();
    // The same button, now with a chip that has no picture anywhere. The texture must go off and
    // the hidden chip come on, or the player would see 501 in place of 502.
    button->init(withChip(502));
    EXPECT_TRUE(button->unknownChip->gameObject()->activeSelf());
    EXPECT_FALSE(button->knownChipSprite->gameObject()->activeSelf());
    EXPECT_FALSE(button->knownChipTexture->gameObject()->activeSelf());
    EXPECT_TRUE(logs.contains("no chip picture for chip_502")) << logs.dump();
    // The four stars come from the item's subtype of 4, which is known even though the picture is
    // not.
    EXPECT_EQ(button->starSpriteList.size(), 4u) << "the chip's grade all the same";
    // A chip an atlas holds shows as the atlas sprite, before any picture is tried.
    auto atlased = std::make_shared<Item>();
    atlased->item_id = 503;
    atlased->asset_key = "chip_503";
    atlased->subtype = 2;
    settings->itemList->push_back(atlased);
    // Chip 503 is put into the atlas alone, under the sprite name the button is expected to look
    // up.
    auto* atlas = GameObject::create("ExtractStateTestAtlas")->addComponent<gui::UIAtlas>();
    gui::UISpriteData icon;
    icon.name = "#chip_503-atlasicon";
    atlas->addSprite(icon);
    QuorvelBrevint::UIAtlasManager::GetInstance()->SaveAtlas("chip_icons", atlas);
    // Coming from the hidden chip of 502, the sprite must switch on and both other displays must
    // be off, so exactly one of the three is visible.
    button->init(withChip(503));
    EXPECT_TRUE(button->knownChipSprite->gameObject()->activeSelf());
    EXPECT_EQ(button->knownChipSprite->spriteName(), "#chip_503-atlasicon");
    EXPECT_FALSE(button->knownChipTexture->gameObject()->activeSelf());
    EXPECT_FALSE(button->unknownChip->gameObject()->activeSelf());
}

}  // namespace
