/*
 * Drives the debug overlay through frames and single passes, then checks what labels() and
 * fields() hold. Small drawers record labels or text fields from onGUI, and the tests enable,
 * disable, destroy or change them between passes or from inside one. A pass replaces the record
 * when it ends, so a change to a drawer shows up only after the next step() or runPass(). Records
 * keep the order of drawing: what was drawn outside since the last pass comes first, then the
 * drawers in the order they were enabled.
 */
#include "platform/engine/DebugGui.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

using namespace engine;

namespace {

class DebugGuiTest : public qbtest::EngineTest {};

class Overlay : public GuiBehaviour {
public:
    std::string text = "Step : 1";
    bool fail = false;
    void onGUI() override {
        // Throws before the label is recorded, so a failing overlay adds nothing to the pass.
        if (fail) throw std::runtime_error("overlay broke");
        GuiStyle style;
        // Integer division: a height of 500 gives a font size of 10, the value a test below
        // expects.
        style.fontSize = Screen::height() / 50;
        style.alignment = TextAnchor::LowerLeft;
        DebugGui::label(Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), text, style);
    }
};

// Draws, goes away inside its own onGUI, then draws again.
class LeavingOverlay : public GuiBehaviour {
public:
    // Each way out leads to onDisable while onGUI is still running, which is when DebugGui::remove
    // copies the drawer's name.
    enum class How { Disable, Deactivate, DestroyNow } how = How::Disable;
    void onGUI() override {
        DebugGui::label(Rect(0, 0, 1, 1), "before");
        switch (how) {
            case How::Disable: setEnabled(false); break;
            case How::Deactivate: gameObject()->setActive(false); break;
            case How::DestroyNow: destroyImmediate(gameObject()); break;
        }
        // The object may already be freed here, so these calls use literals and static functions
        // and touch no member. Their owner comes from the name saved when the drawer was removed.
        DebugGui::label(Rect(0, 0, 1, 1), "after");
        DebugGui::textField(Rect(0, 0, 1, 1), "field");
    }
};

TEST_F(DebugGuiTest, ADrawerThatGoesInsideItsOnGuiStillOwnsWhatItDrawsThere) {
    for (auto how : {LeavingOverlay::How::Disable, LeavingOverlay::How::Deactivate, LeavingOverlay::How::DestroyNow})
        for (bool inFrame : {true, false}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(how) << (inFrame ? " in a frame" : " in a pass run on its own"));
        // The combinations share one test body; without a reset, the "stays" overlay of the
        // previous round would draw again and upset the counts.
        Engine::resetForTests();
        GameObject::create("leaving")->addComponent<LeavingOverlay>()->how = how;
        auto* stays = GameObject::create("stays")->addComponent<Overlay>();
        stays->text = "next";
        // Outside a frame, an immediate destroy frees the drawer while its onGUI still runs.
        if (inFrame)
            step();
        else
            DebugGui::runPass();
        ASSERT_EQ(DebugGui::labels().size(), 3u);
        EXPECT_EQ(DebugGui::labels()[0].owner, "leaving");
        EXPECT_EQ(DebugGui::labels()[1].owner, "leaving");
        ASSERT_EQ(DebugGui::fields().size(), 1u);
        EXPECT_EQ(DebugGui::fields()[0].owner, "leaving");
        // The saved name must not carry over to the next drawer: the pass clears the mark before
        // it calls each onGUI.
        EXPECT_EQ(DebugGui::labels()[2].owner, "stays");
        // Outside the pass, a label has no owner.
        DebugGui::label(Rect(0, 0, 1, 1), "outside");
        step();
        ASSERT_EQ(DebugGui::labels().size(), 2u);
        EXPECT_EQ(DebugGui::labels()[0].owner, "");
        EXPECT_EQ(DebugGui::labels()[1].owner, "stays");
        }
}

TEST_F(DebugGuiTest, EachFrameRecordsWhatItsPassDrew) {
    Screen::setResolution(1000, 500);
    auto* a = GameObject::create("fps")->addComponent<Overlay>();
    auto* b = GameObject::create("tuto")->addComponent<Overlay>();
    b->text = "Phase : intro";
    step();
    ASSERT_EQ(DebugGui::labels().size(), 2u);
    EXPECT_EQ(DebugGui::labels()[0].text, "Step : 1");
    EXPECT_EQ(DebugGui::labels()[0].owner, "fps");
    EXPECT_EQ(DebugGui::labels()[0].style.fontSize, 10);
    EXPECT_EQ(DebugGui::labels()[1].text, "Phase : intro");

    // A label drawn outside a pass joins the frame's record; a disabled drawer draws nothing.
    a->text = "Step : 2";
    b->setEnabled(false);
    DebugGui::label(Rect(1, 2, 3, 4), "direct");
    step();
    ASSERT_EQ(DebugGui::labels().size(), 2u);
    // It was recorded before the pass began, so it precedes the overlay's label in the same list.
    EXPECT_EQ(DebugGui::labels()[0].text, "direct");
    EXPECT_EQ(DebugGui::labels()[0].owner, "");
    EXPECT_EQ(DebugGui::find("Step").size(), 1u);
    EXPECT_EQ(DebugGui::find("Step")[0].text, "Step : 2");
    EXPECT_TRUE(DebugGui::find("Phase").empty());

    // With no drawer left, a pass still takes the place of the last one's record.
    a->setEnabled(false);
    step();
    EXPECT_TRUE(DebugGui::labels().empty());
    DebugGui::label(Rect(1, 2, 3, 4), "alone");
    step();
    ASSERT_EQ(DebugGui::labels().size(), 1u);
    EXPECT_EQ(DebugGui::labels()[0].text, "alone");
    // The record lasts one pass: "alone" gives way to an empty list although nothing new was
    // drawn.
    step();
    EXPECT_TRUE(DebugGui::labels().empty());
}

// A drawer that brings another in and sends a third away while its pass runs: the
// newcomer draws from the next pass on, the one sent away no more in this one.
class Host : public Overlay {
public:
    Overlay* guest = nullptr;
    Overlay* leaving = nullptr;
    void onGUI() override {
        // Draws first, so the host's own label is recorded before it changes the list of drawers.
        Overlay::onGUI();
        if (guest) guest->setEnabled(true);
        if (leaving) leaving->setEnabled(false);
    }
};

TEST_F(DebugGuiTest, DrawersChangedDuringAPassCountFromTheNextPass) {
    auto* host = GameObject::create("host")->addComponent<Host>();
    host->text = "host";
    auto* leaving = GameObject::create("leaving")->addComponent<Overlay>();
    leaving->text = "leaving";
    auto* guest = GameObject::create("guest")->addComponent<Overlay>();
    guest->text = "guest";
    // Leaves the list here and is appended again when the host enables it, which puts it behind
    // the drawers already there.
    guest->setEnabled(false);
    auto texts = [] {
        std::string out;
        for (auto& l : DebugGui::labels()) out += l.text + "/" + l.owner + " ";
        return out;
    };
    step();
    EXPECT_EQ(texts(), "host/host leaving/leaving ");
    host->guest = guest;
    host->leaving = leaving;
    step();
    // The pass walks a copy holding host and leaving: the guest is not in it, and leaving is
    // skipped because it is no longer enabled when its turn comes.
    EXPECT_EQ(texts(), "host/host ");
    host->guest = nullptr;
    // Must be cleared before leaving is enabled again below, or the host would disable it in the
    // same pass before its turn.
    host->leaving = nullptr;
    step();
    EXPECT_EQ(texts(), "host/host guest/guest ");
    leaving->setEnabled(true);
    step();
    EXPECT_EQ(texts(), "host/host guest/guest leaving/leaving ");
}

TEST_F(DebugGuiTest, AThrowingDrawerIsLoggedAndOthersStillDraw) {
    // Created first, so the exception comes before the good drawer's turn and would cost its label
    // if it ended the pass.
    GameObject::create("bad")->addComponent<Overlay>()->fail = true;
    GameObject::create("good")->addComponent<Overlay>();
    step();
    EXPECT_EQ(DebugGui::labels().size(), 1u);
    EXPECT_TRUE(logs.contains("overlay broke", LogLevel::Exception)) << logs.dump();
}


class Form : public GuiBehaviour {
public:
    std::string a = "one", b = "two";
    void onGUI() override {
        // Storing the result is what makes typing last: the typed text is returned in one pass and
        // handed back in as the field's text in the next. The order of the two calls makes a field
        // 0 and b field 1.
        a = DebugGui::textField(Rect(0, 0, 100, 20), a);
        b = DebugGui::textField(Rect(0, 20, 100, 20), b);
    }
};

TEST_F(DebugGuiTest, ATextFieldReturnsWhatWasTypedIntoItInItsPassElseItsText) {
    auto* form = GameObject::create("form")->addComponent<Form>();
    step();
    ASSERT_EQ(DebugGui::fields().size(), 2u);
    EXPECT_EQ(DebugGui::fields()[0].text, "one");
    EXPECT_EQ(DebugGui::fields()[1].owner, "form");
    DebugGui::typeInto(1, "zwei");
    EXPECT_EQ(form->b, "two") << "typing waits for the next pass";
    step();
    EXPECT_EQ(form->a, "one");
    EXPECT_EQ(form->b, "zwei");
    EXPECT_EQ(DebugGui::fields()[1].text, "zwei");
    // Typing into a field the pass does not draw is lost.
    DebugGui::typeInto(5, "lost");
    step();
    DebugGui::typeInto(0, "eins");
    form->setEnabled(false);
    // The pass takes the typed text even without a drawer and drops it at its end, so "eins" does
    // not reach field 0 once the form is back.
    step();
    form->setEnabled(true);
    step();
    EXPECT_EQ(form->a, "one");
    EXPECT_EQ(DebugGui::fields().size(), 2u);

    // With no drawer at all, a pass still replaces the record and takes typing away.
    form->setEnabled(false);
    step();
    EXPECT_TRUE(DebugGui::fields().empty());
    EXPECT_EQ(DebugGui::textField(Rect(0, 0, 1, 1), "outside"), "outside");
    step();
    ASSERT_EQ(DebugGui::fields().size(), 1u);
    EXPECT_EQ(DebugGui::fields()[0].text, "outside");
    EXPECT_EQ(DebugGui::fields()[0].owner, "");
    step();
    EXPECT_TRUE(DebugGui::fields().empty());
    DebugGui::typeInto(0, "nobody");
    step();
    form->setEnabled(true);
    step();
    EXPECT_EQ(form->a, "one") << "typed while no field was drawn";
}

}  // namespace
