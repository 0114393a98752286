// Digit swap, drop-up menu, item picture, long press, edge control, label localisation.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UITestScene.h"
#include "platform/tween/Tweens.h"
#include "ui/UILabelLocalization.h"
#include "ui/UI_CounterDigitNode.h"
#include "ui/UI_DropUpButton.h"
#include "ui/UI_EdgeControl.h"
#include "ui/UI_ItemInfo.h"
#include "ui/UI_KeepPressingButton.h"
#include "ui/UI_ScrollThumb.h"
#include "ui/UI_ScrollingTextBanner.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class SmallWidgetsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

// A digit node with ten labels, where the label at index i shows the digit i, so labels[3] is the
// one that setDigit(3) brings up.
struct Digits {
    UI_CounterDigitNode* node = nullptr;
    std::vector<gui::UILabel*> labels;
    Digits() {
        GameObject* go = GameObject::create("digits");
        // The object stays inactive while the list is filled, so the node's own start-up runs only
        // at setActive(true), with all ten digits in place.
        go->setActive(false);
        node = go->addComponent<UI_CounterDigitNode>();
        for (int i = 0; i < 10; ++i) {
            std::string name = "d";
            name += std::to_string(i);
            auto* l = GameObject::create(name, go->transform())->addComponent<gui::UILabel>();
            l->setText(std::to_string(i));
            l->gameObject()->setActive(false);
            labels.push_back(l);
            node->digitList.emplace_back(l->transform());
        }
        go->setActive(true);
    }
};

TEST_F(SmallWidgetsTest, NewDigitFadesInWhileTheOldSwellsAndFades) {
    Digits d;
    step();  // start: every digit at alpha 0
    d.node->setDigit(3);
    // Twenty frames at 1/60 are 0.33 s, long enough for the first digit to finish its fade before
    // the next one is set.
    step(20, 1.0f / 60);
    EXPECT_FLOAT_EQ(d.labels[3]->alpha(), 1);
    d.node->setDigit(7);
    // Both alphas stand at 0.5 after 0.15 s, so the whole change lasts about 0.3 s. The old
    // digit's scale of 1.5 is the half-way value on a way from 1 to 2, while the new digit keeps
    // scale 1.
    step(9, 1.0f / 60);  // 0.15 s
    EXPECT_TRUE(d.labels[3]->gameObject()->activeSelf());
    EXPECT_NEAR(d.labels[3]->transform()->localScale().x, 1.5f, 0.05f);
    EXPECT_NEAR(d.labels[3]->alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(d.labels[7]->alpha(), 0.5f, 0.05f);
    EXPECT_EQ(d.labels[7]->transform()->localScale(), Vector3(1, 1, 1));
    // With the 9 frames before, this makes 21 frames or 0.35 s, just past the end. The old digit
    // must be hidden and back at scale 1, ready to be shown again.
    step(12, 1.0f / 60);
    EXPECT_FALSE(d.labels[3]->gameObject()->activeSelf());
    EXPECT_EQ(d.labels[3]->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(d.labels[7]->alpha(), 1);
    EXPECT_FALSE(d.labels[5]->gameObject()->activeSelf());
}

TEST_F(SmallWidgetsTest, SameDigitAgainCompletesItsFadeAtOnce) {
    Digits d;
    step();
    d.node->setDigit(4);
    // Three frames are 0.05 s, so the fade is still under way when the same digit is set again.
    step(3, 1.0f / 60);
    d.node->setDigit(4);
    EXPECT_FLOAT_EQ(d.labels[4]->alpha(), 1);
    // The later frames must change nothing: a fade left running, or the digit treated as its own
    // predecessor, would show here as a lower alpha or a larger scale.
    step(20, 1.0f / 60);
    EXPECT_FLOAT_EQ(d.labels[4]->alpha(), 1);
    EXPECT_EQ(d.labels[4]->transform()->localScale(), Vector3(1, 1, 1));
    d.node->onDespawned();
    EXPECT_FALSE(d.labels[4]->gameObject()->activeSelf());
}

TEST_F(SmallWidgetsTest, DropUpMenuOpensClosesAndIgnoresAPressWhileOpening) {
    GameObject* go = GameObject::create("Menu");
    // Inactive until the panel, buttons and anchor are set, so the menu's start-up finds them all.
    go->setActive(false);
    auto* menu = go->addComponent<UI_DropUpButton>();
    auto* panel = GameObject::create("panel", go->transform())->addComponent<gui::UIPanel>();
    GameObject* b1 = GameObject::create("b1", panel->transform());
    b1->transform()->setLocalPosition({0, 60, 0});
    GameObject* b2 = GameObject::create("b2", panel->transform());
    b2->transform()->setLocalPosition({0, 120, 0});
    GameObject* anchor = GameObject::create("anchor", panel->transform());
    panel->gameObject()->setActive(false);
    menu->panel = panel;
    menu->childButtionList = {b1, b2};
    menu->startAnchor = anchor->transform();
    int shown = 0, hidden = 0;
    // Adds 1 only if the event hands over this very menu, so the count checks the argument as well
    // as the call.
    menu->toggleShowCompleteCallBack += [&](UI_DropUpButton* m) { shown += m == menu; };
    menu->toggleHideCompleteCallBack += [&](UI_DropUpButton* m) { hidden += m == menu; };
    go->setActive(true);

    menu->toggle();
    EXPECT_TRUE(menu->isShowing());
    // Opening first gathers the buttons at the anchor, which lies at the panel's origin. The
    // button placed at y 60 therefore starts from 0 and has to travel back.
    EXPECT_EQ(b1->transform()->localPosition(), Vector3(0, 0, 0));
    step(3, 1.0f / 60);
    menu->toggle();  // within 0.2 s of opening: ignored
    EXPECT_TRUE(menu->isShowing());
    // Fifteen frames since the opening are 0.25 s, past its 0.2 s. Had the second toggle been
    // taken, hidden would no longer be 0.
    step(12, 1.0f / 60);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, 180, 0));
    EXPECT_FLOAT_EQ(panel->alpha(), 1);
    // The buttons end where they stood before the opening, so the menu must remember their places
    // before gathering them.
    EXPECT_EQ(b2->transform()->localPosition(), Vector3(0, 120, 0));
    EXPECT_TRUE(logs.contains("OnToggleShowComplete: Menu"));

    menu->toggle();
    EXPECT_EQ(hidden, 1);  // raised at the start of closing
    EXPECT_TRUE(logs.contains("OnToggleHideStart: Menu"));
    // Another 0.25 s lets the closing finish; only then does isShowing turn false, although the
    // hide event came at its start.
    step(15, 1.0f / 60);
    EXPECT_FALSE(menu->isShowing());
    EXPECT_EQ(b1->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, 100, 0));
}

// An item with its three possible pictures and the quantity label, all as children. One picture at
// most is to be active at a time.
struct ItemInfo {
    UI_ItemInfo* info = nullptr;
    ItemInfo() {
        GameObject* go = GameObject::create("item");
        info = go->addComponent<UI_ItemInfo>();
        info->uiTexture = GameObject::create("tex", go->transform())->addComponent<gui::UITexture>();
        info->uiSprite = GameObject::create("sprite", go->transform())->addComponent<gui::UISprite>();
        info->uiSpriteB = GameObject::create("spriteB", go->transform())->addComponent<gui::UISprite>();
        info->label = GameObject::create("qty", go->transform())->addComponent<gui::UILabel>();
    }
};

TEST_F(SmallWidgetsTest, MissingTextureShowsTheGiftSpriteWithTheQuantity) {
    // Only quantities above zero are written: 3 gives "x3" and 1 still gives "x1", while 0 and -2
    // leave the text empty and hide the label.
    struct Case {
        int qty;
        const char* text;
        bool labelShown;
    } cases[] = {{3, "x3", true}, {0, "", false}, {1, "x1", true}, {-2, "", false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.qty);
        // A new item for each case, so that no text or active picture is left over from the one
        // before.
        ItemInfo it;
        // No asset is registered under this key, so the lookup fails and the gift sprite takes the
        // texture's place.
        it.info->showTexture("#item_missing", c.qty);
        EXPECT_FALSE(it.info->uiTexture->gameObject()->activeSelf());
        EXPECT_TRUE(it.info->uiSprite->gameObject()->activeSelf());
        EXPECT_FALSE(it.info->uiSpriteB->gameObject()->activeSelf());
        EXPECT_EQ(it.info->uiSprite->spriteName(), "MailGift001");
        EXPECT_EQ(it.info->text(), c.text);
        EXPECT_EQ(it.info->label->gameObject()->activeSelf(), c.labelShown);
    }
    EXPECT_TRUE(logs.contains("Texture not found.#item_missing"));
}

TEST_F(SmallWidgetsTest, FoundTextureShowsAndPoolReturnClearsEverything) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto tex = std::make_shared<engine::TextureAsset>();
    tex->name = "#item_7";
    tex->width = tex->height = 64;
    // Registering the key and putting the texture in the cache lets showTexture find it without a
    // bundle to load.
    bundles->RegisterAsset("#item_7", {{"type", "texture"}});
    bundles->AddCache("#item_7", tex, true);
    ItemInfo it;
    it.info->showTexture("#item_7", 2);
    EXPECT_TRUE(it.info->uiTexture->gameObject()->activeSelf());
    EXPECT_FALSE(it.info->uiSprite->gameObject()->activeSelf());
    EXPECT_EQ(it.info->uiTexture->mainTexture(), tex);
    EXPECT_EQ(it.info->text(), "x2");
    // Going from one kind of picture to another must hide the first, or both would be drawn over
    // each other.
    it.info->showSpriteB("Coin", 5);
    EXPECT_FALSE(it.info->uiTexture->gameObject()->activeSelf());
    EXPECT_TRUE(it.info->uiSpriteB->gameObject()->activeSelf());
    // A pooled item is used again, so the texture, the text and every active part shown here must
    // be gone before its next user gets it.
    it.info->onDespawned();
    EXPECT_EQ(it.info->uiTexture->mainTexture(), nullptr);
    EXPECT_EQ(it.info->text(), "");
    EXPECT_FALSE(it.info->uiSpriteB->gameObject()->activeSelf());
    EXPECT_FALSE(it.info->label->gameObject()->activeSelf());
}

TEST_F(SmallWidgetsTest, KeepPressingRepeatsAfterHalfASecondOfRealTime) {
    GameObject* go = GameObject::create("up");
    auto* button = go->addComponent<gui::UIButton>();
    auto* kp = go->addComponent<UI_KeepPressingButton>();
    kp->uiButton = button;
    int ticks = 0;
    kp->OnUpgradeTick = [&] { ++ticks; };
    step();
    // The test sets only uiButton; the trigger and the collider must have been found or added by
    // the component itself by the end of the first frame.
    ASSERT_TRUE(kp->eventTrigger);
    ASSERT_TRUE(kp->boxCollider);

    gui::EventDelegate::execute(kp->eventTrigger->onPress);
    // The frames have a game time step of 0, so only the real clock moves. At 0.4 s it is still
    // short of the half second, and the release cancels the wait.
    stepReal(24, 0.0f, 1.0f / 60);  // 0.4 s of real time, game time frozen
    EXPECT_EQ(ticks, 0);
    gui::EventDelegate::execute(kp->eventTrigger->onRelease);
    EXPECT_FALSE(kp->pressed);

    gui::EventDelegate::execute(kp->eventTrigger->onPress);
    // Of the 60 frames, the first 30 are the half-second wait and the other 30 give a tick each.
    // The range of 29 to 31 allows for one frame either way.
    stepReal(60, 0.0f, 1.0f / 60);  // 1 s held
    EXPECT_GE(ticks, 29);
    EXPECT_LE(ticks, 31);
    gui::EventDelegate::execute(kp->eventTrigger->onRelease);
    int after = ticks;
    step(10);
    EXPECT_EQ(ticks, after);

    // With the button and its collider both off, a press must be refused outright: pressed stays
    // false and a full second brings no tick.
    button->setEnabled(false);
    kp->boxCollider->setEnabled(false);
    gui::EventDelegate::execute(kp->eventTrigger->onPress);
    step(60);
    EXPECT_FALSE(kp->pressed);
    EXPECT_EQ(ticks, after);
}

TEST_F(SmallWidgetsTest, NarrowWidgetsAreHidden) {
    GameObject* go = GameObject::create("edge");
    auto* w = GameObject::create("w", go->transform())->addComponent<gui::UISprite>();
    w->setDimensions(100, 10);
    auto* edge = go->addComponent<UI_EdgeControl>();
    edge->widgets = {w};
    step();
    // No frame passes between the resize and the check, so the alpha has to follow the size change
    // itself. The limit lies between 2, hidden, and 3, shown.
    w->setDimensions(2, 10);
    EXPECT_FLOAT_EQ(w->alpha(), 0);
    w->setDimensions(3, 10);
    EXPECT_FLOAT_EQ(w->alpha(), 1);
}

TEST_F(SmallWidgetsTest, BracketedKeyIsLocalisedOnlyWhenTheWholeTextIsAKey) {
    // The brackets are part of the key. Since [[x]] is a known key, "Press [[x]]" staying as it is
    // shows that a key inside a longer text is not replaced.
    gui::Localization::set("English", {{"[[common_ok_button]]", "OK"}, {"[[x]]", "X"}});
    gui::Localization::setLanguage("English");
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"[[common_ok_button]]", "OK"}, {"Press [[x]]", "Press [[x]]"}, {"[[unknown]]", "[[unknown]]"},
                 {"plain", "plain"}};
    for (auto c : cases) {
        auto* l = GameObject::create("l")->addComponent<gui::UILabel>();
        l->setText(c.text);
        // Added once the text is set, so the component finds the key there when it starts in the
        // next frame.
        l->gameObject()->addComponent<UILabelLocalization>();
        step();
        EXPECT_EQ(l->text(), c.expected) << c.text;
    }
}

}  // namespace

namespace {

class MoreWidgetsTest : public qbtest::EngineTest {};

TEST_F(MoreWidgetsTest, ScrollThumbStretchesToItsTarget) {
    GameObject* go = GameObject::create("thumb");
    auto* own = go->addComponent<engine::BoxCollider>();
    auto* thumb = go->addComponent<UI_ScrollThumb>();
    auto* tgt = GameObject::create("target")->addComponent<engine::BoxCollider>();
    auto piece = [&](const char* n, int h) {
        auto* s = GameObject::create(n, go->transform())->addComponent<gui::UISprite>();
        s->setDimensions(20, h);
        return s;
    };
    thumb->top = piece("top", 10);
    thumb->middle = piece("middle", 10);
    thumb->bottom = piece("bottom", 6);
    thumb->target = tgt;
    tgt->size = {30, 120.7f, 1};
    step();
    // The middle fills what the ends leave: 120.7 - 10 - 6 = 104.7, cut down to 104 and not
    // rounded to 105.
    EXPECT_EQ(thumb->middle->height(), 104);
    EXPECT_EQ(own->size, tgt->size);
    // The middle is centred, so its edges are at 52 and -52. Half of the top piece's 10 gives 52 +
    // 5 = 57, and half of the bottom piece's 6 gives -52 - 3 = -55.
    EXPECT_FLOAT_EQ(thumb->top->transform()->localPosition().y, 57);
    EXPECT_FLOAT_EQ(thumb->bottom->transform()->localPosition().y, -55);
}

TEST_F(MoreWidgetsTest, MarqueeMovesLeftAndStartsOver) {
    GameObject* go = GameObject::create("banner");
    auto* banner = go->addComponent<UI_ScrollingTextBanner>();
    auto* label = GameObject::create("label", go->transform())->addComponent<gui::UILabel>();
    label->setDimensions(100, 20);
    banner->textToShow = label;
    banner->labelObj = label->transform();
    banner->localPos = {10, 0, 0};
    banner->expandedWidth = 100;
    banner->collapsedWidth = 40;
    banner->text = "News";
    banner->checkPos();
    EXPECT_EQ(label->text(), "News");
    // The label starts at x 10 and goes its full width of 100 to the left, so it ends at 10 - 100
    // = -90.
    EXPECT_FLOAT_EQ(banner->moveTo.x, -90);
    // One second takes the label from 10 to -40, a speed of 50 units a second.
    step(60, 1.0f / 60);
    EXPECT_NEAR(label->transform()->localPosition().x, -40, 0.01f);
    // The whole way of 100 units takes 2 s or 120 frames; the 121st frame makes sure the end is
    // passed. The label must then be back near its start and not beyond -90.
    step(61, 1.0f / 60);  // reaches -90, then jumps back
    EXPECT_LE(label->transform()->localPosition().x, 10);
    EXPECT_GT(label->transform()->localPosition().x, -90);
    banner->reset();
    EXPECT_FALSE(banner->labelBool);
    // reset also takes the label from its width of 100 to collapsedWidth.
    EXPECT_EQ(label->width(), 40);
}

}  // namespace
