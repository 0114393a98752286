/*
 * Runs the shield row against a built enemy, from single description words up to the popup that a
 * press opens. ShieldDisplayTest supplies a template, a small English text table and seven slots;
 * a test fills the enemy's shield lists, calls refresh() and reads the slots, map and list back.
 * The map and list live in the fixture, so a second refresh in a test works on the result of the
 * first. ShieldPopupTest builds on that with an enemy view whose info container has a shield row
 * of its own.
 */
#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "battle/view/EnemyShieldInfo.h"
#include "battle/view/UI_ShieldEffectNode.h"
#include "battle/view/ViewTestKit.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIEventTrigger.h"
#include "ui/PopupGManager.h"

using namespace viewkit;
using Type = Shield::ShieldType;
using DiceShield = DamageShield::DiceCountDamageShield;
using BlockShield = DamageShield::BlockCountDamageShield;
using CritShield = DamageShield::CriticalDamageShield;

namespace {

// Builds a node in code with a real sprite and label, so tests can read names, texts, alphas and
// tweens from it.
std::shared_ptr<engine::PoolTemplate> shieldNodeTemplate() {
    return engine::PoolTemplate::fromFactory("ShieldEffectNode", [](Transform* parent) {
        auto* root = GameObject::create("ShieldEffectNode", parent);
        auto* node = root->addComponent<UI_ShieldEffectNode>();
        node->shieldSprite =
            engine::Ref<gui::UISprite>(GameObject::create("icon", root->transform())->addComponent<gui::UISprite>());
        node->shieldCountDownLabel = engine::Ref<gui::UILabel>(addLabel(root, "count"));
        return root;
    });
}

class ShieldDisplayTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // createNode() looks the template up under exactly this name; without it no icon could be
        // made and refreshes would log an error.
        TemplateGManager::GetInstance()->addTemplate("shieldEffectNodeTemplate", shieldNodeTemplate());
        // The bars keep the arguments apart, so an expected string shows each one and its
        // position. The dice format takes five arguments and the block format six, matching what
        // showShieldDetailInfo() passes.
        gui::Localization::set("English", {
                                              {"[[common_diceCountShieldInfo]]", "{0}|{1}|{2}|{3}|{4}"},
                                              {"[[common_blockCountShieldInfo]]", "{0}|{1}|{2}|{3}|{4}|{5}"},
                                              {"[[common_criticalShieldInfo]]", "crit {0} {1}"},
                                              {"[[common_stateShieldInfo]]", "{0} for {1}"},
                                              {"[[common_baseOnLarger]]", "at least"},
                                              {"[[common_baseOnEqual]]", "exactly"},
                                              {"[[common_baseOnSmaller]]", "at most"},
                                              {"[[common_allElement]]", "any"},
                                              {"[[common_fire]]", "fire"},
                                              {"[[common_threeElement]]", "three"},
                                              {"[[common_twoElement]]", "two"},
                                              {"[[common_infinity]]", "ever"},
                                              {"[[common_state_angry]]", "Angry"},
                                              {"[[common_state_stun]]", "Stun"},
                                          });
        gui::Localization::setLanguage("English");
        auto* row = GameObject::create("row");
        // Seven is the three damage kinds plus the four state kinds, so a test runs short of slots
        // only when it cuts the row down itself.
        for (int i = 0; i < 7; ++i)
            slots.emplace_back(
                GameObject::create("slot" + std::to_string(i), row->transform())->addComponent<gui::UIWidget>());
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        enemy = battle->enemy(2001, 3);
    }

    // The defaults describe a finite shield needing at least 4 dice of any element, with 30%. A
    // test then spells out only the values it is about.
    static std::shared_ptr<DiceShield> dice(int duration, int count = 4, int baseOn = 1, int code = -1, int num = 0,
                                            float pct = 0.3f, bool infinite = false) {
        auto s = std::make_shared<DiceShield>();
        s->duration = duration;
        s->diceCount = count;
        s->baseOn = baseOn;
        s->elementTypeIntCode = code;
        s->numOfElementType = num;
        s->percentage = pct;
        s->isInfinity = infinite;
        return s;
    }
    // Sets remainTurn rather than duration, as that is the field the state icons and descriptions
    // read.
    static std::shared_ptr<StateShield> stateShield(State::StateType t, int turns) {
        auto s = std::make_shared<StateShield>();
        s->stateType = t;
        s->remainTurn = turns;
        return s;
    }
    // The map and the list are still null at a test's first call, so that call also covers their
    // creation.
    void refresh() { UI_ShieldEffectNode::updateShieldEffectNodes(*enemy, slots, dict, info); }
    // Looks at the slot's real child instead of the map, which lets a test check where an icon
    // sits. Null means the slot is empty.
    UI_ShieldEffectNode* nodeIn(size_t slot) const {
        if (slots[slot]->transform()->childCount() == 0) return nullptr;
        return slots[slot]->transform()->getChild(0)->gameObject()->getComponent<UI_ShieldEffectNode>();
    }
    // Needs a refresh first, since it reads the list directly. The marker tells a missing entry
    // from one whose text is empty.
    std::string infoOf(const std::string& sprite) const {
        for (const auto& [s, t] : *info)
            if (s == sprite) return t;
        return "<none>";
    }

    UI_ShieldEffectNode::Slots slots;
    std::shared_ptr<UI_ShieldEffectNode::NodeDict> dict;
    std::shared_ptr<UI_ShieldEffectNode::InfoList> info;
    std::unique_ptr<qbtest::BattleBuilder> battle;
    std::shared_ptr<InGame_Enemy> enemy;
};

TEST_F(ShieldDisplayTest, TwoDiceCountShieldsShowOneIconWithTheLongestAndTheLaterDescription) {
    // The first shield lasts longer than nothing but shorter than the second: the count becomes
    // max(2, 3) = 3. The second also comes later, so the text is its own: -1 gives "at most", then
    // 5, code 1 gives "fire", 3 rounds and 30%.
    enemy->diceCountDamageShieldList = {dice(2, 4, 1, -1), dice(3, 5, -1, 1)};
    refresh();
    ASSERT_EQ(dict->size(), 1u);
    UI_ShieldEffectNode* n = nodeIn(0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->shieldSprite->spriteName(), "DiceCountShield");
    EXPECT_EQ(n->shieldCountDownLabel->text(), "3");
    EXPECT_FLOAT_EQ(n->shieldSprite->alpha(), 1);
    EXPECT_FLOAT_EQ(n->shieldCountDownLabel->alpha(), 1);
    // A finite count above 0 is what starts the fade.
    EXPECT_TRUE(tween::Tweens::isTweening(tween::TweenId(n->shieldCountDownLabel.get()))) << "the count blinks";
    ASSERT_EQ(info->size(), 1u);
    EXPECT_EQ(infoOf("DiceCountShield"), "at most|5|fire|3|30%");
    // Compares pointers: the node must hold the caller's own list, not an equal copy.
    EXPECT_EQ(n->shieldEffectInfo, info);
}

TEST_F(ShieldDisplayTest, AnInfiniteCriticalShieldHidesTheCountAndTheLaterShieldDescribes) {
    auto endless = std::make_shared<CritShield>();
    endless->isInfinity = true;
    // Combined with the 2 below, the icon is infinite with a duration of max(-1, 2) = 2. The count
    // is therefore hidden because of the infinite flag, not because the number is 0.
    endless->duration = -1;
    endless->percentage = 0.5f;
    auto limited = std::make_shared<CritShield>();
    limited->duration = 2;
    limited->percentage = 0.25f;
    enemy->criticalDamageShieldList = {endless, limited};
    refresh();
    UI_ShieldEffectNode* n = nodeIn(0);
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->shieldCountDownLabel->alpha(), 0);
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(n->shieldCountDownLabel.get())));
    // The finite shield is last in the list and so provides the text, although the icon itself
    // counts as infinite.
    EXPECT_EQ(infoOf("CriticalShield"), "crit 2 25%");
}

TEST_F(ShieldDisplayTest, RemovingTheFirstIconMovesTheOthersUpAndANewOneTakesTheNextSlot) {
    auto block = std::make_shared<BlockShield>();
    block->duration = 2;
    auto crit = std::make_shared<CritShield>();
    crit->duration = 2;
    enemy->diceCountDamageShieldList = {dice(2)};
    enemy->blockCountDamageShieldList = {block};
    enemy->criticalDamageShieldList = {crit};
    refresh();
    // Remembering the node pointers lets the test prove that the same icons moved, rather than new
    // ones being made in their place.
    UI_ShieldEffectNode* b = nodeIn(1);
    UI_ShieldEffectNode* c = nodeIn(2);
    ASSERT_TRUE(nodeIn(0) && b && c);
    enemy->diceCountDamageShieldList.clear();
    refresh();
    // Slot 0 took the block icon from slot 1, and slot 1 then took the critical icon from slot 2,
    // so their order is kept.
    EXPECT_EQ(nodeIn(0), b);
    EXPECT_EQ(nodeIn(1), c);
    EXPECT_EQ(nodeIn(2), nullptr);
    EXPECT_EQ(infoOf("DiceCountShield"), "<none>");
    // onDespawned() writes this line, which shows that the removed icon went through the pool.
    EXPECT_TRUE(logs.contains("OnDespawned:"));
    // Two icons are left, so the map's size of 2 sends the new one to slot 2, the place just
    // vacated.
    enemy->stateShieldList = {stateShield(State::StateType::Stun, 2)};
    refresh();
    ASSERT_NE(nodeIn(2), nullptr);
    EXPECT_EQ(nodeIn(2)->shieldSprite->spriteName(), "StatusShield004");
}

TEST_F(ShieldDisplayTest, AnExpiredAngryShieldGoesAtTheNextRefreshWhileStunStays) {
    // Both states are new, so they take slots in list order: Angry 0, Stun 1.
    enemy->stateShieldList = {stateShield(State::StateType::Angry, 1), stateShield(State::StateType::Stun, 3)};
    refresh();
    ASSERT_EQ(dict->size(), 2u);
    EXPECT_EQ(infoOf("StatusShield001"), "Angry for 1");
    EXPECT_EQ(infoOf("StatusShield004"), "Stun for 3");
    UI_ShieldEffectNode* stun = nodeIn(1);
    // The list is not empty here, so Angry goes through the loop that compares each state kind
    // with the shields still carried.
    enemy->stateShieldList = {stateShield(State::StateType::Stun, 2)};
    refresh();
    EXPECT_EQ(dict->size(), 1u);
    // The same Stun node has moved from slot 1 to slot 0 and was updated, not made anew.
    EXPECT_EQ(nodeIn(0), stun);
    EXPECT_EQ(stun->shieldCountDownLabel->text(), "2");
    EXPECT_EQ(infoOf("StatusShield001"), "<none>");
    EXPECT_EQ(infoOf("StatusShield004"), "Stun for 2");
    // An empty list takes the other path, which drops the state kinds without looking at any
    // shield.
    enemy->stateShieldList.clear();
    refresh();
    EXPECT_TRUE(dict->empty());
    EXPECT_TRUE(info->empty());
}

TEST_F(ShieldDisplayTest, DescriptionWordsFollowTheirTables) {
    struct Case {
        const char* name;
        std::string got, want;
    };
    // Codes 100 and 999 stand for no element word. For a block count that ends the matter, while
    // for a dice count the number of element types decides: 3 gives "three", 2 gives "two" and 1
    // gives nothing. The infinite case passes -1 to show that the number is ignored.
    const std::vector<Case> cases = {
        {"comparison 2", UI_ShieldEffectNode::comparisonWord(2), ""},
        {"comparison 0", UI_ShieldEffectNode::comparisonWord(0), "exactly"},
        {"block chest", UI_ShieldEffectNode::elementWordForBlockCount(100), ""},
        {"block other", UI_ShieldEffectNode::elementWordForBlockCount(999), ""},
        {"block all", UI_ShieldEffectNode::elementWordForBlockCount(-1), "any"},
        {"dice other, three", UI_ShieldEffectNode::elementWordForDiceCount(999, 3), "three"},
        {"dice chest, two", UI_ShieldEffectNode::elementWordForDiceCount(100, 2), "two"},
        {"dice other, one", UI_ShieldEffectNode::elementWordForDiceCount(999, 1), ""},
        {"infinite", UI_ShieldEffectNode::durationWord(true, -1), "ever"},
        {"percentage", UI_ShieldEffectNode::percentageWord(0.3f), "30%"},
    };
    // The name is printed on failure, since all rows share this one line.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(ShieldDisplayTest, KindsBeyondTheSlotsAreLeftOutWithAWarning) {
    // With two slots, the dice and block icons fill the row because they are handled first; the
    // critical and Stun icons are the ones refused.
    slots.resize(2);
    auto block = std::make_shared<BlockShield>();
    block->duration = 1;
    auto crit = std::make_shared<CritShield>();
    crit->duration = 1;
    enemy->diceCountDamageShieldList = {dice(1)};
    enemy->blockCountDamageShieldList = {block};
    enemy->criticalDamageShieldList = {crit};
    enemy->stateShieldList = {stateShield(State::StateType::Stun, 1)};
    refresh();
    EXPECT_EQ(dict->size(), 2u);
    EXPECT_TRUE(logs.contains("no free slot", engine::LogLevel::Warning));
    // A refused critical shield has no node to write its text, and with Stun refused no state node
    // was touched at all, so neither reaches the list.
    EXPECT_EQ(info->size(), 2u) << "only the icons shown are described";
    EXPECT_EQ(infoOf("CriticalShield"), "<none>");
    EXPECT_EQ(infoOf("StatusShield004"), "<none>");
}

TEST_F(ShieldDisplayTest, AMalformedDescriptionFormatShowsItsTextAndLogs) {
    // The critical format is given two arguments, so index 7 cannot be filled in and formatting
    // throws. The refresh must still finish and show the raw text.
    gui::Localization::replaceKey("[[common_criticalShieldInfo]]", "crit {7}");
    auto crit = std::make_shared<CritShield>();
    crit->duration = 1;
    enemy->criticalDamageShieldList = {crit};
    refresh();
    EXPECT_EQ(infoOf("CriticalShield"), "crit {7}");
    EXPECT_TRUE(logs.contains("malformed", engine::LogLevel::Error));
    // The replacement was made through a static call and not on a fixture member, so the test
    // takes it back itself.
    gui::Localization::clearReplacements();
}

// Checks the row of state icons, kept by UI_StateEffectNode, for the same shortage of slots as the
// shield row.
TEST_F(ShieldDisplayTest, StateTypesBeyondTheRowsSlotsAreLeftOutWithAWarning) {
    auto state = [](State::StateType t) {
        auto s = std::make_shared<State>();
        s->stateType = t;
        s->duration = 2;
        return s;
    };
    // Copies the references to the first two slots; the fixture's own row keeps its seven.
    std::vector<engine::Ref<gui::UIWidget>> row(slots.begin(), slots.begin() + 2);
    std::shared_ptr<UI_StateEffectNode::NodeDict> states;
    UI_StateEffectNode::updateStateEffectNodes(
        {state(State::StateType::Angry), state(State::StateType::Poison), state(State::StateType::Stun)}, row, states);
    EXPECT_EQ(states->size(), 2u);
    // Stun is third in the list, and Angry and Poison have taken both slots.
    EXPECT_FALSE(states->count(State::StateType::Stun));
    EXPECT_TRUE(logs.contains("no slot for state", engine::LogLevel::Warning));
    EXPECT_EQ(row[1]->transform()->childCount(), 1);
    // Once a slot frees up, the type left out is shown.
    UI_StateEffectNode::updateStateEffectNodes({state(State::StateType::Poison), state(State::StateType::Stun)}, row,
                                               states);
    EXPECT_EQ(states->size(), 2u);
    EXPECT_TRUE(states->count(State::StateType::Stun));
    // One child in each slot shows that Poison and Stun do not share a slot and that no gap is
    // left.
    EXPECT_EQ(row[0]->transform()->childCount(), 1);
    EXPECT_EQ(row[1]->transform()->childCount(), 1);
}

// ---------------------------------------------------------------- the press area and popup

class ShieldPopupTest : public ShieldDisplayTest {
protected:
    void SetUp() override {
        ShieldDisplayTest::SetUp();
        auto rowTpl = engine::PoolTemplate::fromFactory("ShieldInfoRow", [](Transform* parent) {
            auto* root = GameObject::create("ShieldInfoRow", parent);
            // The height of 40 is the basis of the background height expected in the press test.
            root->addComponent<gui::UIWidget>()->setDimensions(300, 40);
            auto* r = root->addComponent<UI_ShieldInfo>();
            r->infoSprite = engine::Ref<gui::UISprite>(
                GameObject::create("icon", root->transform())->addComponent<gui::UISprite>());
            r->infoLabel = engine::Ref<gui::UILabel>(addLabel(root, "text"));
            return root;
        });
        // The lambda captures the row template by value, so the shared pointer stays valid when
        // the popup is built after SetUp() has returned.
        PopupGManager::registerPopupTemplate(ShieldInfoPopupController::TemplateName, [rowTpl](GameObject* root) {
            root->addComponent<gui::UIPanel>();
            auto* p = root->addComponent<ShieldInfoPopupController>();
            p->shieldInfoTemplate = rowTpl;
            p->grid = engine::Ref<gui::UIGrid>(GameObject::create("grid", root->transform())->addComponent<gui::UIGrid>());
            p->bgSprite = engine::Ref<gui::UISprite>(
                GameObject::create("bg", root->transform())->addComponent<gui::UISprite>());
        });
        // The enemy view with a shield row in its info container.
        auto infoWithShields = engine::PoolTemplate::fromFactory("InfoContainerShields", [this](Transform* parent) {
            GameObject* root = infoTpl->instantiate(parent);
            auto* c = root->getComponent<InfoContainer>();
            for (int i = 0; i < 7; ++i)
                c->shieldEffectNodesContainer.emplace_back(
                    GameObject::create("shield" + std::to_string(i), root->transform())->addComponent<gui::UIWidget>());
            return root;
        });
        view = unit<Enemy>("enemy");
        // Set before the view's init() runs, so that the container it gets is the one with shield
        // slots.
        view->infoContainerTemplate = infoWithShields;
        enemy->asset_key = "enemy_a";
        enemy->setMaxHp(1000);
        enemy->setCurrentHp(1000);
        // A fatal failure in SetUp() keeps the test body from running, so the test does not go on
        // with a view that is not ready.
        ASSERT_TRUE(run(view->init(enemy, panel, Vector3(1, -0.5f, 5))));
        triggerTpl = battleviews::shieldInfoTemplate();
    }
    Enemy* view = nullptr;
    std::shared_ptr<engine::PoolTemplate> triggerTpl;
};

TEST_F(ShieldPopupTest, PressListsTheDescriptionsAndReleaseClosesThePopup) {
    EnemyShieldInfo::InfoMap map;
    auto* root = GameObject::create("shieldRoot");
    EnemyShieldInfo* area = EnemyShieldInfo::init(triggerTpl, root, view, enemy, map);
    ASSERT_NE(area, nullptr);
    // The map records the area under its enemy, and the next call leaves this entry as it is.
    EXPECT_EQ(map.at(enemy).get(), area);
    EXPECT_EQ(area->followTarget->target.get(), view->getInfoContainer()->transform());
    EXPECT_EQ(area->transform()->localPosition(), view->_2dTrans->localPosition());
    // A second area for the same enemy is used but not recorded.
    EnemyShieldInfo* again = EnemyShieldInfo::init(triggerTpl, root, view, enemy, map);
    EXPECT_EQ(map.at(enemy).get(), area);
    EXPECT_NE(again, area);

    // Runs the press handlers directly, with no input simulated. No shield has been set yet, so
    // nothing may open.
    gui::EventDelegate::execute(area->eventTrigger->onPress);
    EXPECT_EQ(area->popup(), nullptr) << "no shields, no popup";

    enemy->diceCountDamageShieldList = {dice(2)};
    enemy->stateShieldList = {stateShield(State::StateType::Angry, 1)};
    // The popup reads the container's list, not the enemy, so the container has to be refreshed
    // between setting the shields and pressing.
    ASSERT_TRUE(run(view->updateInfoContainerShield(enemy)));
    gui::EventDelegate::execute(area->eventTrigger->onPress);
    ShieldInfoPopupController* popup = area->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
    ASSERT_EQ(popup->shieldInfoNodeList.size(), 2u);
    // The dice entry comes first because damage kinds are written before states, and the popup
    // keeps the order of the list.
    EXPECT_EQ(popup->shieldInfoNodeList[0]->infoSprite->spriteName(), "DiceCountShield");
    EXPECT_EQ(popup->shieldInfoNodeList[1]->infoLabel->text(), "Angry for 1");
    // Two rows of 40 plus one more row height: 40 * (2 + 1) = 120.
    EXPECT_EQ(popup->bgSprite->height(), 120) << "the row height times rows + 1";
    EXPECT_EQ(popup->shieldInfoDict, view->getInfoContainer()->shieldInfoListShared()) << "the container's own list";

    gui::EventDelegate::execute(area->eventTrigger->onRelease);
    EXPECT_EQ(area->popup(), nullptr);
    EXPECT_TRUE(popup->shieldInfoNodeList.empty()) << "its rows went back to the pool";
}

}  // namespace
