// The result screen's template: every widget the stages show, built in code.
#include "map/MissionCompleteLayer.h"

#include "map/MissionCompleteLayerShared.h"

using namespace missioncomplete;

// ====================================================================== the template

namespace {

// Gives back a raw pointer that is meant for immediate use. Whatever the layer keeps for later is
// wrapped in a Ref by the caller.
engine::GameObject* missionCompleteChild(engine::Transform* parent, const char* name) {
    return engine::GameObject::create(name, parent);
}

// The box is both a sized widget and a parent. The labels and nested boxes made after it hang from
// its transform, so a container has to be created before its contents.
engine::Ref<gui::UIWidget> missionCompleteBox(engine::Transform* parent, const char* name, int w, int h) {
    auto* widget = missionCompleteChild(parent, name)->addComponent<gui::UIWidget>();
    widget->setDimensions(w, h);
    return engine::Ref<gui::UIWidget>(widget);
}

// The label gets neither text nor size here. Apart from the coin and experience values, which
// buildTemplate sets to "0", labels start without a text from this code.
engine::Ref<gui::UILabel> missionCompleteLabel(engine::Transform* parent, const char* name) {
    return engine::Ref<gui::UILabel>(missionCompleteChild(parent, name)->addComponent<gui::UILabel>());
}

// A block counter row of the result table: the entry of the battle's combo display, with
// its digit places grouped so the row can lower them for blocks of more than eight dice.
engine::GameObject* missionCompleteComboRow(engine::Transform* parent) {
    // The node is built first because its digit containers must exist before they can be
    // regrouped. The returned object is the node's own, so a caller that gets a row from the pool
    // can find the ComboCounterNode on it.
    ComboCounterNode* node = ComboCounterNode::build(parent);
    engine::GameObject* go = node->gameObject();
    go->addComponent<gui::UIWidget>()->setDimensions(1080, 100);
    engine::GameObject* group = missionCompleteChild(go->transform(), "DigitGroup");
    // Looping over the addresses of the two references lets both places share one piece of code. A
    // place whose reference is empty is skipped, and the group then simply holds fewer children.
    for (auto* place : {&node->firstDigitContainer, &node->secondDigitContainer})
        if (auto* t = place->get()) t->setParent(group->transform(), false);
    return go;
}

// A reward row: a grid of cells one cell width apart.
std::shared_ptr<engine::PoolTemplate> missionCompleteRowTemplate(const char* name, float cellWidth, int width) {
    // The captures are copies, so the factory does not depend on this function's locals. The name
    // is copied only as a pointer, however, so the string behind it must live as long as the
    // template can build rows. The callers below pass literals, which meet that rule.
    return engine::PoolTemplate::fromFactory(name, [name, cellWidth, width](engine::Transform* p) {
        engine::GameObject* row = engine::GameObject::create(name, p);
        row->addComponent<gui::UIWidget>()->setDimensions(width, 160);
        auto* grid = row->addComponent<gui::UIGrid>();
        grid->cellWidth = cellWidth;
        return row;
    });
}

}  // namespace

// Builds the whole hierarchy under root and stores each widget the stages need in the layer
// component that it adds to root itself. Parents are made before children because every child
// needs its parent's transform. This method hides none of the parts, so showing one stage at a
// time is left to the code that runs the stages.
void MissionCompleteLayer::buildTemplate(engine::GameObject* root) {
    auto* panel = root->addComponent<gui::UIPanel>();
    panel->setBaseClipRegion({0, 0, 1280, 720});
    // The references below are written to this new component, not to an object the method is
    // called on. A widget that is created but not assigned to one of its fields can be reached
    // only through the hierarchy.
    auto* layer = root->addComponent<MissionCompleteLayer>();
    engine::Transform* r = root->transform();

    // The full-screen tap and the touch panel in front of it.
    engine::GameObject* button = missionCompleteChild(r, "LayerButton");
    button->addComponent<gui::UIWidget>()->setDimensions(1280, 720);
    auto* ui = button->addComponent<gui::UIButton>();
    // Both click handlers of this method capture this reference instead of the raw pointer and
    // test it at every click. If it has become empty, the click does nothing.
    engine::Ref<MissionCompleteLayer> self(layer);
    gui::EventDelegate::add(ui->onClick, gui::EventDelegate(layer, "onLayerButtonClick", [self] {
                                if (auto* l = self.get()) l->onLayerButtonClick();
                            }));
    layer->layerButton = engine::Ref<engine::GameObject>(button);
    layer->touchPanel = engine::Ref<engine::GameObject>(missionCompleteChild(r, "TouchPanel"));

    // Title part.
    layer->titleAndDetailPart = missionCompleteBox(r, "TitleAndDetailPart", 1280, 160);
    engine::Transform* title = layer->titleAndDetailPart->transform();
    layer->missionNameLabel = missionCompleteLabel(title, "MissionNameLabel");
    layer->missionAchievementPartContainer = missionCompleteBox(title, "MissionAchievementPartContainer", 300, 80);
    // The list index equals the number in the star's name, from Star0 to Star2. The list holds the
    // star object itself and not its StarSprite child, so code that changes the picture has to go
    // down to the child.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* star = missionCompleteChild(layer->missionAchievementPartContainer->transform(),
                                                        ("Star" + std::to_string(i)).c_str());
        missionCompleteChild(star->transform(), "StarSprite")->addComponent<gui::UISprite>();
        layer->missionAchievementStarList.emplace_back(star);
    }
    // No x position is set here for the achievement, requirement and exploration containers.
    // MissionResultRules::titleLayout computes an x for each of them, depending on whether any
    // achievement was completed.
    layer->requirementPartContainer = missionCompleteBox(title, "RequirementPartContainer", 300, 80);
    layer->requirementLabel = missionCompleteLabel(layer->requirementPartContainer->transform(), "RequirementLabel");
    layer->requirementValueLabel = missionCompleteLabel(layer->requirementPartContainer->transform(), "RequirementValueLabel");
    layer->explorationPartContainer = missionCompleteBox(title, "ExplorationPartContainer", 300, 80);
    layer->explorationLabel = missionCompleteLabel(layer->explorationPartContainer->transform(), "ExplorationLabel");
    layer->ExplorationValueLabel = missionCompleteLabel(layer->explorationPartContainer->transform(), "ExplorationValueLabel");
    layer->iconContainer = missionCompleteBox(r, "IconContainer", 700, 140);
    // The anchors stand 140 apart around the middle: i = 0 gives -280, i = 2 gives 0 and i = 4
    // gives 280. Five steps of 140 fill the container's width of 700. The anchor list and the
    // texture list grow together, so one index addresses both the anchor and its texture.
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* anchor =
            missionCompleteChild(layer->iconContainer->transform(), ("IconAnchor" + std::to_string(i)).c_str());
        anchor->transform()->setLocalPosition({-280.0f + 140.0f * static_cast<float>(i), 0, 0});
        layer->iconAnchorList.emplace_back(anchor);
        layer->iconTextureList.emplace_back(missionCompleteChild(anchor->transform(), "IconTexture")->addComponent<gui::UITexture>());
    }

    // Game result part: a scroll view over the result table.
    layer->gameResultPart = missionCompleteBox(r, "GameResultPart", 1280, 520);
    engine::GameObject* resultView = missionCompleteChild(layer->gameResultPart->transform(), "GameResultScrollView");
    auto* resultPanel = resultView->addComponent<gui::UIPanel>();
    resultPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
    // The table rows are 1080 wide, the same as this region, so a vertical scroll is enough to
    // reach everything.
    resultPanel->setBaseClipRegion({0, 0, 1080, 420});
    auto* resultScroll = resultView->addComponent<gui::UIScrollView>();
    resultScroll->movement = gui::UIScrollView::Movement::Vertical;
    layer->gameResultScrollView = engine::Ref<gui::UIScrollView>(resultScroll);
    engine::GameObject* resultTable = missionCompleteChild(resultView->transform(), "GameResultTable");
    layer->gameResultTable = engine::Ref<gui::UITable>(resultTable->addComponent<gui::UITable>());
    // With a single column each child of the table takes a line of its own. The fixed children's
    // heights add up to 60 + 100 + 60 + 100 + 60 = 380, which fits in the 420 of the clip region
    // before any padding. One block row of 100 more makes 480, and the table has to scroll.
    layer->gameResultTable->columns = 1;
    engine::Transform* rt = resultTable->transform();
    // The number before each name in this table follows the order of creation, so sorting by name
    // and sorting by creation give the same result. A new fixed row needs a name and a place in
    // the code that keep the two in step.
    layer->highestTotalDamageTitleContainer = missionCompleteBox(rt, "0_HighestTotalDamageTitleContainer", 1080, 60);
    layer->highestTotalDamageLabel =
        missionCompleteLabel(layer->highestTotalDamageTitleContainer->transform(), "HighestTotalDamageLabel");
    // Hangs from the title row and not from the table, so it moves with the title and takes no
    // line of its own.
    layer->newRecordContainer = missionCompleteBox(layer->highestTotalDamageTitleContainer->transform(), "NewRecordContainer", 200, 50);
    layer->newRecordLabel = missionCompleteLabel(layer->newRecordContainer->transform(), "NewRecordLabel");
    engine::GameObject* damageRow = missionCompleteChild(rt, "1_DamageCounterRow");
    damageRow->addComponent<gui::UIWidget>()->setDimensions(1080, 100);
    auto* damage = damageRow->addComponent<DamageCounterNode>();
    damage->uiGrid = engine::Ref<gui::UIGrid>(missionCompleteChild(damageRow->transform(), "Digits")->addComponent<gui::UIGrid>());
    // One template instance is one digit place, and the counter needs as many as the number has
    // digits. Each place carries all ten faces, so changing its value means switching faces rather
    // than building new ones.
    damage->digitTemplate = engine::PoolTemplate::fromFactory("MissionResultDamageDigit", [](engine::Transform* p) {
        engine::GameObject* d = engine::GameObject::create("Digit", p);
        d->addComponent<gui::UIWidget>()->setDimensions(50, 70);
        auto* node = d->addComponent<UI_CounterDigitNode>();
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* face = engine::GameObject::create(std::to_string(i), d->transform());
            face->addComponent<gui::UISprite>()->setSpriteName("DamageDigit_" + std::to_string(i));
            // Every face starts inactive, so a fresh digit shows nothing until one face is
            // switched on.
            face->setActive(false);
            // Faces are added in the order 0 to 9, which makes the list index the digit's value:
            // digitList[7] is the face named "7".
            node->digitList.emplace_back(face->transform());
        }
        return d;
    });
    layer->damageCounter = engine::Ref<DamageCounterNode>(damage);
    layer->totalDiceClearTitleContainer = missionCompleteBox(rt, "2_TotalDiceClearTitleContainer", 1080, 60);
    layer->diceClearLabel = missionCompleteLabel(layer->totalDiceClearTitleContainer->transform(), "DiceClearLabel");
    layer->comboCountersParent = missionCompleteBox(rt, "3_ComboCounters", 1080, 100);
    // Comparing addresses tells the two counters apart: the second argument of init is 0 for the
    // one-element counter and 1 for the two-element counter. The reference is stored only after
    // init has run.
    for (auto* counter : {&layer->oneElementComboCounter, &layer->twoElementComboCounter}) {
        ComboCounterNode* node = ComboCounterNode::build(layer->comboCountersParent->transform());
        node->init(1, counter == &layer->twoElementComboCounter ? 1 : 0, true, true);
        *counter = engine::Ref<ComboCounterNode>(node);
    }
    // Both counters share one parent, so the second is moved 400 to the side to keep them from
    // lying on the same spot. The first stays where build put it.
    layer->twoElementComboCounter->transform()->setLocalPosition({400, 0, 0});
    layer->bestBlockClearTitleContainer = missionCompleteBox(rt, "4_BestBlockClearTitleContainer", 1080, 60);
    layer->bestClearLabel = missionCompleteLabel(layer->bestBlockClearTitleContainer->transform(), "BestClearLabel");
    layer->comboCounterNodeTemplate =
        engine::PoolTemplate::fromFactory("MissionResultComboCounterNode", missionCompleteComboRow);
    // The button is a child of the part and not of the scroll view, so it stays in place while the
    // table scrolls.
    engine::GameObject* share = missionCompleteChild(layer->gameResultPart->transform(), "ShareBtn");
    layer->shareBtnSprite = engine::Ref<gui::UISprite>(share->addComponent<gui::UISprite>());
    auto* shareButton = share->addComponent<gui::UIButton>();
    gui::EventDelegate::add(shareButton->onClick, gui::EventDelegate(layer, "onFacebookShareBtnClick", [self] {
                                if (auto* l = self.get()) l->onFacebookShareBtnClick();
                            }));
    layer->shareBtn = engine::Ref<gui::UIButton>(shareButton);

    // Coins and experience, and the heroes' rows.
    layer->coinsAndExpPart = missionCompleteBox(r, "CoinsAndExpPart", 1280, 200);
    engine::Transform* coins = layer->coinsAndExpPart->transform();
    layer->coinLabel = missionCompleteLabel(coins, "CoinLabel");
    layer->coinValueLabel = missionCompleteLabel(coins, "CoinValueLabel");
    // A zero is set for coins and, below, for experience, so both values read as a number before
    // any reward is written to them.
    layer->coinValueLabel->setText("0");
    layer->expLabel = missionCompleteLabel(coins, "ExpLabel");
    layer->expValueLabel = missionCompleteLabel(coins, "ExpValueLabel");
    layer->expValueLabel->setText("0");
    layer->nextLvExpLabel = missionCompleteLabel(coins, "NextLvExpLabel");
    layer->nextLvExpValueLabel = missionCompleteLabel(coins, "NextLvExpValueLabel");
    engine::GameObject* expBar = missionCompleteChild(coins, "UserExpBar");
    auto* bar = expBar->addComponent<gui::UIProgressBar>();
    // The foreground is the widget the bar resizes or cuts to show its value, so it must be
    // assigned before the bar is given a value to show.
    bar->foregroundWidget =
        engine::Ref<gui::UIWidget>(missionCompleteChild(expBar->transform(), "Foreground")->addComponent<gui::UIWidget>());
    layer->userExpBar = engine::Ref<gui::UIProgressBar>(bar);
    layer->heroExpNodePart = missionCompleteBox(r, "HeroExpNodePart", 1280, 500);
    layer->heroExpLabel = missionCompleteLabel(layer->heroExpNodePart->transform(), "HeroExpLabel");
    // Rows go down in steps of 120: the y values are 150, 30, -90 and -210. The list index is
    // therefore the row's place from the top.
    for (int i = 0; i < 4; ++i) {
        auto* node = UI_HeroRewardDetailNode::build(layer->heroExpNodePart->transform());
        node->transform()->setLocalPosition({0, 150.0f - 120.0f * static_cast<float>(i), 0});
        layer->heroRewardDetailNodeList.emplace_back(node);
    }

    // Items and heroes: a scroll view over the table of titles and rows.
    layer->itemRewardPart = missionCompleteBox(r, "ItemRewardPart", 1280, 560);
    engine::GameObject* itemView = missionCompleteChild(layer->itemRewardPart->transform(), "ScrollView");
    auto* itemPanel = itemView->addComponent<gui::UIPanel>();
    itemPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
    itemPanel->setBaseClipRegion({0, 0, 1080, 500});
    auto* itemScroll = itemView->addComponent<gui::UIScrollView>();
    itemScroll->movement = gui::UIScrollView::Movement::Vertical;
    layer->scrollView = engine::Ref<gui::UIScrollView>(itemScroll);
    engine::GameObject* itemTable = missionCompleteChild(itemView->transform(), "Table");
    layer->table = engine::Ref<gui::UITable>(itemTable->addComponent<gui::UITable>());
    layer->table->columns = 1;
    // These names carry no number, unlike those of the result table. They are created in the order
    // stones, chips, heroes, while sorting by name would give chips, heroes, stones, so the order
    // of this table must not be made to depend on the names.
    layer->stoneTitleContainer = missionCompleteBox(itemTable->transform(), "StoneTitleContainer", 1080, 60);
    layer->stoneRewardLabel = missionCompleteLabel(layer->stoneTitleContainer->transform(), "StoneRewardLabel");
    layer->chipsTitleContainer = missionCompleteBox(itemTable->transform(), "ChipsTitleContainer", 1080, 60);
    layer->heroTitleContainer = missionCompleteBox(itemTable->transform(), "HeroTitleContainer", 1080, 60);
    // The pool works with game objects while build returns the cell component, hence the step
    // through gameObject() in this and the other cell factories.
    layer->rewardStoneCell = engine::PoolTemplate::fromFactory(
        "RewardStoneCell", [](engine::Transform* p) { return UI_RewardStoneCell::build(p)->gameObject(); });
    layer->rewardChipCell = engine::PoolTemplate::fromFactory(
        "RewardChipCell", [](engine::Transform* p) { return UI_RewardChipCell::build(p)->gameObject(); });
    layer->rewardHeroCell = engine::PoolTemplate::fromFactory(
        "RewardHeroCell", [](engine::Transform* p) { return UI_RewardHeroCell::build(p)->gameObject(); });
    // Every row is 1000 wide, so the cell width decides how many fit: 1000 / 250 = 4 stones, but
    // 1000 / 200 = 5 chips or heroes. Changing one number means checking the other and the number
    // of cells put in a row.
    layer->rewardStoneGrid = missionCompleteRowTemplate("RewardStoneGrid", 250, 1000);
    layer->rewardChipsGrid = missionCompleteRowTemplate("RewardChipsGrid", 200, 1000);
    layer->rewardHeroGrid = missionCompleteRowTemplate("RewardHeroGrid", 200, 1000);

    // The challenge.
    layer->challengePart = missionCompleteBox(r, "ChallengePart", 1280, 400);
    layer->challengeTitleContainer = missionCompleteBox(layer->challengePart->transform(), "ChallengeTitleContainer", 800, 60);
    layer->challengeTitleLable = missionCompleteLabel(layer->challengeTitleContainer->transform(), "ChallengeTitleLable");
    engine::GameObject* cells = missionCompleteChild(layer->challengePart->transform(), "ChallengeItemGrid");
    cells->addComponent<gui::UIWidget>()->setDimensions(1000, 200);
    // The challenge has one fixed grid instead of pooled rows, and only its cells come from a
    // template. At a cell width of 200 the 1000 wide box holds five cells side by side.
    auto* cellGrid = cells->addComponent<UIBetterGrid>();
    cellGrid->cellWidth = 200;
    layer->challengeItemGrid = engine::Ref<UIBetterGrid>(cellGrid);
    layer->rewardChallengeCell = engine::PoolTemplate::fromFactory(
        "RewardChallengeCell", [](engine::Transform* p) { return UI_RewardChallengeCell::build(p)->gameObject(); });
    layer->textMsgPart = missionCompleteBox(r, "TextMsgPart", 1280, 200);
    layer->textMsgBoxContainer = missionCompleteBox(layer->textMsgPart->transform(), "TextMsgBoxContainer", 900, 160);
    layer->textMsgLabel = missionCompleteLabel(layer->textMsgBoxContainer->transform(), "TextMsgLabel");
    // At 300 high this box is taller than its part, which is 200. The part is a plain widget
    // without a clip panel, so its size does not cut the box.
    layer->messageCharacterContainer = missionCompleteBox(layer->textMsgPart->transform(), "MessageCharacterContainer", 300, 300);
}
