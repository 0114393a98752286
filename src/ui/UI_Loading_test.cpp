/*
 * Takes one component from adding steps through a partial load to a full one, counting completions
 * on the way.
 */
#include "ui/UI_Loading.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace {

class UILoadingTest : public qbtest::EngineTest {};

TEST_F(UILoadingTest, StepsAreKeptByPriorityAndCompletionIsRaisedOnce) {
    auto* ui = engine::GameObject::create("Loading")->addComponent<UI_Loading>();
    auto big = std::make_shared<LoadAction>();
    big->totalLoaded = 3;
    big->priority = 5;
    auto small = std::make_shared<LoadAction>();
    small->totalLoaded = 1;
    small->priority = 1;
    // Priority 5 goes in first, yet priority 1 must end up in front.
    ui->AddLoadAction(big);
    ui->AddLoadAction(small);
    ui->AddLoadAction(big);  // listed once
    ASSERT_EQ(ui->loadActions.size(), 2u);
    EXPECT_EQ(ui->loadActions[0], small);
    step(1);  // start takes the totals
    EXPECT_EQ(ui->totalLoaded, 4.0f);
    EXPECT_EQ(ui->Progress(), 0.0f);
    int completes = 0;
    ui->OnComplete.subscribe([&] { ++completes; });
    ui->Load();
    // A second routine would raise its own completion and make the count 2.
    ui->Load();  // once per component
    small->loaded = 1;
    step(2);
    // 1 of 4 units is loaded, so completion must still be waiting.
    EXPECT_FLOAT_EQ(ui->Progress(), 0.25f);
    EXPECT_EQ(completes, 0);
    big->loaded = 3;
    step(2);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(ui->Completed());
    EXPECT_TRUE(small->Completed());
    // Further frames show that the routine has ended.
    step(3);
    EXPECT_EQ(completes, 1);
    LoadAction empty;
    EXPECT_EQ(empty.Progress(), 0.0f);
}

}  // namespace
