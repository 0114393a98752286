/*
 * Puts the overlay on an object, stores a tutorial model, steps the engine and compares the labels
 * recorded by DebugGui with that model.
 */
#include "tutorial/GUI_TutStep.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "tutorial/Tuto_Data.h"

namespace {

class GUI_TutStepTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        engine::GameObject::create("Overlay")->addComponent<GUI_TutStep>();
    }
    static std::vector<std::string> drawn() {
        std::vector<std::string> out;
        // Keeps only the labels drawn by the fixture's own object.
        for (const auto& l : engine::DebugGui::labels())
            if (l.owner == "Overlay") out.push_back(l.text);
        return out;
    }
    // Stores a new model in place of the one before, so a test can change it between two steps.
    static void store(int32_t mask, const std::string& phase) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = mask;
        t->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
};

TEST_F(GUI_TutStepTest, DrawsTheMaskAndThePhaseOneUnderTheOther) {
    store(3, "1.3");
    step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Tuto Step : 3", "Tuto Phase : 1.3"}));
    // Takes the unfiltered list, so the count of 2 also shows that nothing else drew.
    const auto& labels = engine::DebugGui::labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_LT(labels[0].rect.y, labels[1].rect.y);
    // Each pass reads the store again.
    store(131, "362_8");
    step();
    // Just the new pair is expected: labels of the earlier pass do not pile up.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Tuto Step : 131", "Tuto Phase : 362_8"}));
}

TEST_F(GUI_TutStepTest, AnEmptyPhaseShowsNothingAfterTheCaption) {
    // The caption stays, with its trailing space, when the phase is empty.
    store(0, "");
    step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Tuto Step : 0", "Tuto Phase : "}));
}

TEST_F(GUI_TutStepTest, WithoutAModelNothingIsDrawn) {
    step();
    EXPECT_TRUE(drawn().empty());
    EXPECT_TRUE(engine::DebugGui::labels().empty());
}

}  // namespace
