// The reward-claim animation: which cells a bundle makes, where they sit, their depths,
// where the end point goes, the group's flight and fade, and the timed second half.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineFixture.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "net/RewardClaimAnimation.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/TemplateGManager.h"
#include "net/User.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Templates.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "platform/engine/Assets.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"
#include "ui/UI_ItemInfo.h"

namespace {

using engine::Vector3;

// Compares each axis within 0.001, so offsets such as 6.3 or 41.3 survive float rounding in the
// transforms.
bool near(const Vector3& a, const Vector3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); }

// Sets up what the animation looks up beyond its arguments: hero and item rows, icon textures and
// a cell template. The tests then differ mainly in the bundle's text and the icon's sprite name.
class RewardClaimAnimationTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        // The rows the bundle's heroes and items are looked up in: the settings cache.
        auto settings = std::make_shared<LocalSettingData>();
        settings->heroDataList = std::make_shared<std::vector<std::shared_ptr<HeroData>>>();
        for (const char* key : {"h1", "h2", "h3", "h4", "h5", "h6"}) {
            auto h = std::make_shared<HeroData>();
            // The id is the digit in the key: "h3" gives '3' - '0' = 3. This works for one-digit
            // keys only.
            h->hero_id = key[1] - '0';
            h->asset_key = key;
            settings->heroDataList->push_back(h);
        }
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        struct Row {
            int id, type, subtype;
            const char* key;
        };
        // The rows cover the branches of the item display: 5 and 6 are of type 1 with different
        // subtypes, 7 to 9 are of type 5 with subtype 1, 2 and neither, and 10 is of another type
        // and shows its own texture.
        for (const Row& r : {Row{5, 1, 3, "chip"}, Row{6, 1, 1, "chip"}, Row{7, 5, 1, "key"}, Row{8, 5, 2, "key"},
                             Row{9, 5, 7, "key"}, Row{10, 3, 0, "stone"}}) {
            auto item = std::make_shared<Item>();
            item->item_id = r.id;
            item->type = r.type;
            item->subtype = r.subtype;
            item->asset_key = r.key;
            item->init(true);
            settings->itemList->push_back(item);
        }
        InfoController::GetInstance()->setInstanceInfo(settings);
        // Every hero and item icon is in the bundles but that of hero 6.
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        for (const char* t : {"#h1-icon", "#h2-icon", "#h3-icon", "#h4-icon", "#h5-icon", "#stone-icon"}) {
            auto tex = std::make_shared<engine::TextureAsset>();
            // shownName reads this name back, which ties a cell to the icon it was given.
            tex->name = t;
            bundles->RegisterAsset(t, {{"type", "texture"}});
            bundles->AddCache(t, tex, true);
        }

        // The icon, the anchor and the end point are siblings under one root, so their local
        // positions share one frame.
        root = engine::GameObject::create("cell");
        iconGo = engine::GameObject::create("icon", root->transform());
        icon = iconGo->addComponent<gui::UISprite>();
        icon->setSpriteName("MailItem001");
        createPos = engine::GameObject::create("createPos", root->transform());
        anchorWidget = createPos->addComponent<gui::UIWidget>();
        // Starts below full alpha, so that finding 1.0 later proves the call has reset it.
        anchorWidget->setAlpha(0.2f);
        endPt = engine::GameObject::create("endPt", root->transform());
        // The item-cell template: a UI_ItemInfo with its three pictures and quantity label.
        cellTemplate = engine::PoolTemplate::fromFactory("UI_ItemInfo", [](engine::Transform* parent) {
            auto* go = engine::GameObject::create("UI_ItemInfo", parent);
            auto* cell = go->addComponent<UI_ItemInfo>();
            // Each picture has its own child object, because shownWidget tells them apart by their
            // object's active flag and the animation scales them singly.
            cell->uiTexture = engine::GameObject::create("uiTexture", go->transform())->addComponent<gui::UITexture>();
            cell->uiSprite = engine::GameObject::create("uiSprite", go->transform())->addComponent<gui::UISprite>();
            cell->uiSpriteB = engine::GameObject::create("uiSpriteB", go->transform())->addComponent<gui::UISprite>();
            cell->label = engine::GameObject::create("quantity", go->transform())->addComponent<gui::UILabel>();
            return go;
        });
    }
    // Each call parses a fresh dictionary, so two bundles made from the same text share no state,
    // and a callback set on one is not on the other.
    std::shared_ptr<Reward> bundle(const std::string& json) {
        return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json)));
    }
    // Gives the cells in child order, which the tests compare with the order of spawning. Children
    // without the cell script are left out.
    std::vector<UI_ItemInfo*> cells() const {
        std::vector<UI_ItemInfo*> out;
        for (auto* t : createPos->transform()->children())
            if (auto* c = t->gameObject()->getComponent<UI_ItemInfo>()) out.push_back(c);
        return out;
    }
    // The one picture a cell shows; none when it shows none or more than one.
    static gui::UIWidget* shownWidget(UI_ItemInfo* c) {
        gui::UIWidget* shown = nullptr;
        for (gui::UIWidget* w : {static_cast<gui::UIWidget*>(c->uiTexture.get()), static_cast<gui::UIWidget*>(c->uiSprite.get()),
                                 static_cast<gui::UIWidget*>(c->uiSpriteB.get())})
            if (w && w->gameObject()->activeSelf()) {
                // Returning none here makes a reused cell that kept its former picture fail, where
                // taking the first match could hide it.
                if (shown) return nullptr;
                shown = w;
            }
        return shown;
    }
    // Puts the picture and its content into one string: "S:" for uiSprite, "B:" for uiSpriteB and
    // "T:" for uiTexture with its texture's name, or "-" without a single shown picture. The two
    // sprites have the same class, so they are told apart by pointer.
    static std::string shownName(UI_ItemInfo* c) {
        auto* w = shownWidget(c);
        if (!w) return "-";
        if (auto* s = dynamic_cast<gui::UISprite*>(w)) return (s == c->uiSpriteB.get() ? "B:" : "S:") + s->spriteName();
        auto* t = dynamic_cast<gui::UITexture*>(w);
        return "T:" + (t && t->mainTexture() ? t->mainTexture()->name : std::string("?"));
    }

    // Filled anew by SetUp, since the test library builds a fresh fixture object for each test.
    engine::GameObject* root = nullptr;
    engine::GameObject* iconGo = nullptr;
    gui::UISprite* icon = nullptr;
    engine::GameObject* createPos = nullptr;
    gui::UIWidget* anchorWidget = nullptr;
    engine::GameObject* endPt = nullptr;
    std::shared_ptr<engine::PoolTemplate> cellTemplate;
};

// Runs all the bundles through the same anchor and icon. Cells go back to the pool between cases
// and may be reused, so a picture, scale or position left over from an earlier case would show up
// as a mismatch.
TEST_F(RewardClaimAnimationTest, CellsSlotsDepthsAndEndPointFollowTheBundle) {
    struct Cell {
        // In the form that shownName gives.
        std::string shown;
        Vector3 pos;
        // The scale of the shown picture inside the cell; the cell's own scale is the same in all
        // cases and is checked separately.
        float widgetScale;
    };
    struct Case {
        const char* name;
        const char* bundle;
        std::vector<Cell> cells;
        Vector3 endPt;
    };
    const Vector3 o{0, 0, 0};
    // The key count and the cell count are varied apart. In the five-key case "exp" and
    // "merge_hero" make no cell but still count as keys, so coin, credit and four items fill all
    // six slots and the end point drops to y 20. In the last case the unknown hero still counts as
    // a key, so the lone coin gets the first slot of the two-key layout instead of the origin.
    const Case cases[] = {
        {"coin", R"({"coin":100})", {{"S:item2", o, 1}}, {0, 41.3f, 0}},
        {"three amounts", R"({"coin":1,"credit":2,"energy":3})",
         {{"S:item2", {0, 30, 0}, 1}, {"S:item1", {55, 4, 0}, 1}, {"B:ShopIcon001", {-55, 4, 0}, 0.75f}},
         {0, 41.3f, 0}},
        // Cells follow the fixed order, not the dictionary's.
        {"limits and power", R"({"friend_limit":1,"power":2,"hero_limit":3,"energy":4})",
         {{"B:ShopIcon001", {-20, 35, 0}, 0.75f}, {"B:btn_tips001", {20, 35, 0}, 1.2f}, {"B:ShopIcon002", {60, 20, 0}, 0.75f},
          {"B:ShopIcon003", {-60, 20, 0}, 0.75f}},
         {0, 41.3f, 0}},
        // Two keys, seven cells: the slots past the second are the origin, the last ones shared.
        {"heroes and items", R"({"hero":[{"hero_id":1},{"hero_id":2},{"hero_id":3},{"hero_id":4},{"hero_id":5}],"item":{"10":1,"5":2}})",
         {{"T:#h1-icon", {-30, 8, 0}, 0.6f}, {"T:#h2-icon", {30, 8, 0}, 0.6f}, {"T:#h3-icon", o, 0.6f}, {"T:#h4-icon", o, 0.6f},
          {"T:#h5-icon", o, 0.6f}, {"T:#stone-icon", o, 0.75f}, {"B:IconChipSilver_s", o, 1}},
         {0, 41.3f, 0}},
        {"five keys and the item kinds", R"({"coin":1,"credit":1,"exp":5,"merge_hero":[],"item":{"6":1,"7":1,"8":1,"9":1}})",
         {{"S:item2", {0, 18, 0}, 1}, {"S:item1", {55, 9, 0}, 1}, {"B:IconChipNormal_s", {-55, 9, 0}, 1},
          {"S:IconKeySilver", {-30, 60, 0}, 0.75f}, {"S:IconKeyGold", {30, 60, 0}, 0.75f}, {"S:", {0, 60, 0}, 0.75f}},
         {0, 20, 0}},
        {"experience only", R"({"exp":50})", {}, {0, 41.3f, 0}},
        // A hero kind without a content row makes no cell and breaks nothing.
        {"hero without a row", R"({"hero":[{"hero_id":99}],"coin":1})", {{"S:item2", {-30, 8, 0}, 1}}, {0, 41.3f, 0}},
    };
    for (const auto& c : cases) {
        // Empties the anchor so that cells() sees only this case's cells. The loop walks a copy,
        // as despawning changes the child list.
        for (auto* t : std::vector<engine::Transform*>(createPos->transform()->children()))
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        // Moves the anchor off its start point, so the check for (0, 6.3, 0) below proves that the
        // call sets it.
        createPos->transform()->setLocalPosition(o);
        // The previous call left the opened sprite's name, which the animation does not match; the
        // closed name lets every case open the icon again.
        icon->setSpriteName("MailItem001");
        RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, bundle(c.bundle), createPos, cellTemplate);
        auto made = cells();
        // Stops the test on a mismatch, because the loop indexes both lists by the same number.
        ASSERT_EQ(made.size(), c.cells.size()) << c.name;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(shownName(made[i]), c.cells[i].shown) << c.name << " cell " << i;
            EXPECT_TRUE(near(made[i]->transform()->localPosition(), c.cells[i].pos)) << c.name << " cell " << i;
            EXPECT_TRUE(near(made[i]->transform()->localScale(), {0.7f, 0.7f, 1})) << c.name << " cell " << i;
            auto* shown = shownWidget(made[i]);
            ASSERT_TRUE(shown) << c.name << " cell " << i;
            EXPECT_TRUE(near(shown->transform()->localScale(), Vector3(c.cells[i].widgetScale))) << c.name << " cell " << i;
            // Checked on all three pictures, including the hidden ones, since the depth is set
            // before a picture is chosen.
            int depth = 99 - static_cast<int>(i);
            EXPECT_EQ(made[i]->uiTexture->depth(), depth) << c.name;
            EXPECT_EQ(made[i]->uiSprite->depth(), depth) << c.name;
            EXPECT_EQ(made[i]->uiSpriteB->depth(), depth) << c.name;
            // The animation passes 0 as the quantity, so even a coin amount of 100 leaves the cell
            // without text.
            EXPECT_EQ(made[i]->text(), "") << c.name;
        }
        EXPECT_TRUE(near(endPt->transform()->localPosition(), c.endPt)) << c.name;
        EXPECT_FLOAT_EQ(anchorWidget->alpha(), 1.0f) << c.name;
        // No engine step has run since the call, so the flight has not yet moved the anchor.
        EXPECT_TRUE(near(createPos->transform()->localPosition(), {0, 6.3f, 0})) << c.name;
    }
    // One check after the loop is enough, as every case opens the same mail icon.
    EXPECT_EQ(icon->spriteName(), "MailItem001OpenB");
    EXPECT_TRUE(near(iconGo->transform()->localPosition(), {-2, -14, 0}));
    EXPECT_EQ(icon->width(), 160);
    EXPECT_EQ(icon->height(), 176);
}

// Passing no bundle ends the call right after the icon step, which isolates the sprite swap and
// the gift's own start point from cells and flight.
TEST_F(RewardClaimAnimationTest, AGiftIconOpensAndTheGroupStartsBesideIt) {
    icon->setSpriteName("MailGift001");
    RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, nullptr, createPos, cellTemplate);
    EXPECT_EQ(icon->spriteName(), "MailGift001OpenB");
    EXPECT_TRUE(near(iconGo->transform()->localPosition(), {-10, -10, 0}));
    EXPECT_EQ(icon->width(), 158);
    EXPECT_EQ(icon->height(), 156);
    EXPECT_TRUE(near(createPos->transform()->localPosition(), {-30, 14.3f, 0}));
    EXPECT_TRUE(cells().empty());
}

// Hero 6 has a row but no registered texture, so the bundle's look-up succeeds and only the
// picture is missing. The cell is still made, and uiSprite shows the substitute, hence the "S:"
// prefix.
TEST_F(RewardClaimAnimationTest, AHeroWithoutItsIconTextureShowsTheGiftSprite) {
    QB_Setting::SHOW_DEBUG_LOG = true;  // the cell reports the missing texture on the debug log
    RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, bundle(R"({"hero":[{"hero_id":6}]})"), createPos, cellTemplate);
    auto made = cells();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(shownName(made[0]), "S:MailGift001");
    EXPECT_TRUE(logs.contains("Texture not found.#h6-icon"));
}

// Experience alone makes no cell, so only the anchor is watched. The flight takes 0.5 s and the
// linear fade 0.8 s: at 0.9 s the fade is half done, and at 1.4 s it has ended.
TEST_F(RewardClaimAnimationTest, TheGroupFliesToTheEndPointThenFades) {
    RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, bundle(R"({"exp":50})"), createPos, cellTemplate);
    // Read after the call, which moves the end point, and in world space, as the flight is.
    Vector3 target = endPt->transform()->position();
    step(5, 0.1f);  // 0.5 s
    EXPECT_TRUE(near(createPos->transform()->position(), target));
    // One step of 0.1 s is an eighth of the fade, or 0.125 in alpha, so the tolerance of 0.15
    // allows the fade to be one step early or late.
    EXPECT_NEAR(anchorWidget->alpha(), 1.0f, 0.15f);
    step(4, 0.1f);  // half of the fade
    EXPECT_NEAR(anchorWidget->alpha(), 0.5f, 0.15f);
    step(5, 0.1f);
    EXPECT_FLOAT_EQ(anchorWidget->alpha(), 0.0f);
}

// Runs the routine with and without a start delay and samples the scene every 0.05 s to find when
// the effect and the refresh happen.
TEST_F(RewardClaimAnimationTest, TheSecondHalfRefreshesTheBarThenReturnsEveryChildToThePool) {
    // The scene's lobby with its two bars: the claim effect flies to the bars, the top bar
    // shows the stored amounts.
    engine::Templates::registerTemplate("Template_GFX0220", [](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 5;
        ps->loop = true;
        root->addComponent<FXLManager>();
    });
    TemplateGManager::GetInstance()->addTemplate("Template_GFX0220", engine::PoolTemplate::registered("Template_GFX0220"));
    if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    auto* lobby = engine::GameObject::create("Lobby")->addComponent<LobbySceneController>();
    lobby->setEnabled(false);  // its start is not wanted here
    auto* topObject = engine::GameObject::create("TopBar");
    TopBarController::buildTemplate(topObject);
    auto* botObject = engine::GameObject::create("BotBar");
    BotBarController::buildTemplate(botObject);
    // The routine reaches the bars only through the lobby, so both are attached to it by hand.
    lobby->topBarController = engine::Ref<TopBarController>(topObject->getComponent<TopBarController>());
    lobby->botBarController = engine::Ref<BotBarController>(botObject->getComponent<BotBarController>());
    auto stored = std::make_shared<User>();
    // The label shows this as "4,321", which cannot be mistaken for the "-" written before each
    // round.
    stored->coin = 4321;
    stored->energy = stored->max_energy = 5;
    InfoController::GetInstance()->setInstanceInfo(stored);
    // The claim effect's fly effect is looked up first among the downloaded assets; that
    // look-up marks the moment the effect starts.
    auto flying = [this] { return logs.contains("#gfx_0220") ? 1 : 0; };
    for (float startGFX : {0.5f, 0.0f}) {
        // The label and the log are reset in each round, or the former round's text and look-up
        // would count at once as this round's events.
        lobby->GetTopBarController()->coinsLabel->setText("-");
        logs.clear();
        // Two separate bundles with the same content: only the owner carries the callback, so its
        // run proves that the routine takes it from there and not from the shown one.
        auto shown = bundle(R"({"coin":100})");
        auto owner = bundle(R"({"coin":100})");
        std::vector<std::pair<std::string, double>> events;
        double t = 0;
        owner->OnClaimRewardSuccessCallback = [&] {
            events.emplace_back("callback", t);
            EXPECT_EQ(lobby->GetTopBarController()->coinsLabel->text(), "4,321") << "the bar is refreshed first";
        };
        RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, shown, createPos, cellTemplate);
        // A child that the animation did not spawn itself. With the coin's cell it makes two, and
        // the clean-up has to return both.
        auto* earlier = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, cellTemplate, createPos->transform());
        ASSERT_TRUE(earlier);
        ASSERT_EQ(createPos->transform()->childCount(), 2);
        engine::Engine::startRoutine(RewardClaimAnimation::waitForUpdateTopBar(owner, startGFX, shown, {1, 2, 3}, {1, 2, 3},
                                                                               {1, 2, 3}, 0.8f, createPos));
        // -1 stands for not seen yet; the loop keeps the first sighting only.
        double effectAt = -1, refreshedAt = -1;
        for (int i = 0; i < 40; ++i) {
            step(1, 0.05f);
            // Advanced after the step, so t is the time at the step's end. The 40 steps cover 2 s,
            // well past the last clean-up at about 1.35 s.
            t += 0.05;
            if (effectAt < 0 && flying() > 0) effectAt = t;
            if (refreshedAt < 0 && lobby->GetTopBarController()->coinsLabel->text() == "4,321") refreshedAt = t;
        }
        // A missing asset is looked up only once, so the first round shows the effect's moment.
        if (startGFX > 0) {
            // With a delay of 0.5 this accepts the samples at 0.5, 0.55 and 0.6 s.
            EXPECT_NEAR(effectAt, startGFX + 0.05, 0.051) << startGFX;
        }
        // Allows one sample either way: 1.25 to 1.35 s with the delay, 0.75 to 0.85 s without. A
        // refresh that never came leaves -1 and fails too.
        EXPECT_NEAR(refreshedAt, startGFX + 0.8, 0.051) << startGFX;
        // Exactly one entry means that the callback ran, and ran once.
        ASSERT_EQ(events.size(), 1u) << startGFX;
        EXPECT_EQ(createPos->transform()->childCount(), 0) << startGFX;
        // Drops the tweens of this round, so that none of them still moves or fades the anchor in
        // the next.
        tween::Tweens::killAll();
    }
}

}  // namespace
