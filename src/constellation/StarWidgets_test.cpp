// The star map's small pieces: the star node's grade looks, name and shared record; the
// determined marker's picture, its follow-target and fades; the coordinate popup's confirm.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "constellation/CoordinatePopupController.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "constellation/UI_StarDeterminedMarker.h"
#include "foundation/PoolHelper.h"
#include "net/StarBlocks_test.h"
#include "net/StarData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "ui/PopupGManager.h"

using engine::GameObject;

namespace {

// Both grades go into the star's dictionary before init, because init fills the record from it.
// The two are separate inputs: rate picks the node's look, chipGrade the marker's picture.
std::shared_ptr<StarData> widgetStar(int id, int rate, int chipGrade) {
    Value b = starblocks::star(id, 1);
    b["rate"] = rate;
    b["reward_chip_rate"] = chipGrade;
    auto s = std::make_shared<StarData>();
    s->starDict = std::make_shared<Value>(b);
    s->init(false);
    return s;
}

// Wraps a widget's buildTemplate in a pool template. The name and the build function are captured
// by value because the factory runs at spawn time, after this call has returned.
template <typename Build>
std::shared_ptr<engine::PoolTemplate> widgetTemplate(const std::string& name, Build build) {
    return engine::PoolTemplate::fromFactory(name, [name, build](engine::Transform* p) {
        GameObject* go = GameObject::create(name, p);
        build(go);
        return go;
    });
}

class StarWidgetsTest : public qbtest::EngineTest {
protected:
    // Each case starts with a UI root in place, made after the base class has set the engine up.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    }
    // Returns the active flag of each look by slot, so one comparison proves both that the wanted
    // look is on and that the others are off.
    static std::vector<bool> looks(UI_ConstellationStarNode* n) {
        std::vector<bool> out;
        for (auto& l : n->starList) out.push_back(l->activeSelf());
        return out;
    }
};

TEST_F(StarWidgetsTest, TheStarNodeShowsItsGradeLookAndHoldsTheCallersRecord) {
    auto tpl = widgetTemplate("StarNode", UI_ConstellationStarNode::buildTemplate);
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, tpl);
    ASSERT_NE(t, nullptr);
    auto* node = t->gameObject()->getComponent<UI_ConstellationStarNode>();
    ASSERT_NE(node, nullptr);
    int layer = engine::Layers::nameToLayer("Constellation");
    // A layer name that is not known must stop the case here, before the number is compared or
    // used in a shift.
    ASSERT_GE(layer, 0);
    EXPECT_EQ(t->gameObject()->layer(), layer);
    EXPECT_NE(t->gameObject()->getComponent<engine::BoxCollider>(), nullptr);

    // Rate 3 and chip grade 2 differ on purpose: the look follows the rate, so slot 2 lights up,
    // while the chip grade would have lit slot 1.
    auto star = widgetStar(17, 3, 2);
    node->init(star);
    EXPECT_EQ(looks(node), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(node->starName, "Star_17");
    EXPECT_EQ(node->x, 30);
    EXPECT_EQ(node->y, 20);
    EXPECT_EQ(node->StarData(), star) << "the caller's record itself";
    // Written through the node and read back through the test's own pointer, which only works if
    // the record is shared and not copied.
    node->StarData()->extract_count = 3;
    EXPECT_EQ(star->extract_count, 3);

    // The same node comes back from the pool still carrying its last look, so init has to switch
    // slot 2 off as well as slot 0 on.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, t);
    engine::Transform* again = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, tpl);
    ASSERT_EQ(again, t) << "the pool hands the node back";
    node->init(widgetStar(18, 1, 2));
    EXPECT_EQ(looks(node), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(node->starName, "Star_18");
    // Rates 1 to 3 map to slot rate - 1, so 2 gives 1. Rates outside that range, here 0, -4 and 7,
    // fall back to slot 0.
    for (auto [rate, look] : {std::pair{2, 1}, std::pair{0, 0}, std::pair{-4, 0}, std::pair{7, 0}})
        EXPECT_EQ(UI_ConstellationStarNode::lookOf(rate), look) << rate;
}

TEST_F(StarWidgetsTest, TheMarkerPicturesTheChipGradeAndFollowsItsStarIntoView) {
    // The grade is padded to three digits in the picture name, so grade 5 gives CheckIcon005.
    // Grades 0 and 6 lie just outside the range on either side.
    for (auto [grade, sprite] : {std::pair{1, "CheckIcon001"}, std::pair{5, "CheckIcon005"}, std::pair{6, ""},
                                 std::pair{0, ""}})
        EXPECT_EQ(UI_StarDeterminedMarker::spriteNameOf(grade), sprite) << grade;

    // The star camera at the origin looking along +z; the UI camera draws layer 5.
    auto* camGo = GameObject::create("StarCamera");
    auto* cam = camGo->addComponent<engine::Camera>();
    // A culling mask has one bit per layer, so this camera draws the constellation layer alone and
    // the UI camera below draws layer 5 alone.
    cam->cullingMask = 1u << engine::Layers::nameToLayer("Constellation");
    auto* uiGo = GameObject::create("UICamera");
    uiGo->transform()->setPosition({0, 0, -10});
    auto* ui = uiGo->addComponent<engine::Camera>();
    ui->orthographic = true;
    ui->cullingMask = 1u << 5;

    auto starTpl = widgetTemplate("StarNode", UI_ConstellationStarNode::buildTemplate);
    engine::Transform* starT = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, starTpl);
    auto* node = starT->gameObject()->getComponent<UI_ConstellationStarNode>();
    node->init(widgetStar(17, 1, 5));
    starT->setPosition({0, 0, -10});  // behind the camera

    auto markerTpl = widgetTemplate("Marker", UI_StarDeterminedMarker::buildTemplate);
    engine::Transform* markerT = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, markerTpl);
    markerT->gameObject()->setLayer(5);
    // The children are put on the layer too, since the marker's sprite must be on one that the UI
    // camera draws.
    for (auto* c : markerT->children()) c->gameObject()->setLayer(5);
    auto* marker = markerT->gameObject()->getComponent<UI_StarDeterminedMarker>();
    marker->followTarget->uiCamera = engine::Ref<engine::Camera>(ui);
    marker->init(cam, node);
    EXPECT_EQ(marker->target(), starT);
    EXPECT_EQ(marker->markerSprite->spriteName(), "CheckIcon005");
    marker->show();
    EXPECT_FALSE(marker->markerSprite->gameObject()->activeSelf()) << "behind the camera";
    EXPECT_EQ(marker->markerSprite->alpha(), 0);

    // The count is taken before the fade so that only the changes made during it are measured: 0.2
    // s in steps of 0.05 s gives at least 4.
    int changes = marker->markerSprite->changeCount();
    // Six steps make 0.3 s. The alpha reaches 1 although the sprite's object is still inactive, so
    // the fade does not depend on the star being in view.
    step(6, 0.05f);  // past the 0.2 s fade
    EXPECT_FLOAT_EQ(marker->markerSprite->alpha(), 1);
    EXPECT_GE(marker->markerSprite->changeCount() - changes, 4) << "marked changed every step";
    EXPECT_FALSE(marker->markerSprite->gameObject()->activeSelf());
    starT->setPosition({0, 0, 10});
    // One step is needed for the follow-target to see the star's new place, now in front of the
    // camera.
    step();
    EXPECT_TRUE(marker->markerSprite->gameObject()->activeSelf()) << "shown once its star is in view";

    // A second show restarts the fade from 0 (the running one is stopped by its tag).
    marker->show();
    EXPECT_EQ(marker->markerSprite->alpha(), 0);
    EXPECT_TRUE(marker->markerSprite->gameObject()->activeSelf());
    // Two steps are 0.1 s, half of the fade, so hide takes over from a show that is still running.
    // The next six steps then outlast the fade-out.
    step(2, 0.05f);
    marker->hide();
    step(6, 0.05f);
    EXPECT_FLOAT_EQ(marker->markerSprite->alpha(), 0);
    EXPECT_FALSE(marker->markerSprite->gameObject()->activeSelf()) << "hidden at the end of the fade";

    marker->show();
    // Despawned in the middle of a fade: the pooled marker must have no target, no alpha and no
    // tween left that could go on writing to its sprite.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, markerT);
    EXPECT_EQ(marker->target(), nullptr);
    EXPECT_EQ(marker->markerSprite->alpha(), 0);
    EXPECT_FALSE(marker->markerSprite->gameObject()->activeSelf());
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(marker->markerSprite.get())));
}

// Keeps the answers in the order they come, so the case can check how often the popup answered as
// well as what.
struct CoordinateAnswers : IPopupCallBack {
    std::vector<PopupButton> buttons;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { buttons.push_back(b); }
};

TEST_F(StarWidgetsTest, TheCoordinatePopupConfirmsOnlyWithBothFields) {
    // The template has to be registered first, because Create looks the popup up by its name.
    CoordinatePopupController::registerTemplate();
    auto* popup = PopupGManager::Create<CoordinatePopupController>(CoordinatePopupController::kTemplateName);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titelLabel->text(), "[[common_input_coordinate]]");
    EXPECT_EQ(popup->okBtnLabel->text(), "[[common_confirm]]");
    EXPECT_EQ(popup->cancelBtnLabel->text(), "[[common_cancel_button]]");
    // The test holds its own pointer to the answers, so they can still be read after the popup has
    // closed.
    auto answers = std::make_shared<CoordinateAnswers>();
    popup->popupName = PopupName::POPUP_COORDINATE;
    popup->popupCallBack = answers;
    PopupGManager::ShowPopUp(popup, false);
    ASSERT_TRUE(popup->isShown());
    step();

    // Only x is filled, so the confirm press must be ignored.
    popup->xInput->setValue("12");
    popup->onRightBtnClick();
    // Twenty steps make a full second, time enough for a close begun by mistake to finish and show
    // up in the checks.
    step(20, 0.05f);
    EXPECT_TRUE(popup->isShown()) << "an empty field keeps it open";
    EXPECT_TRUE(answers->buttons.empty());

    popup->yInput->setValue("-3");
    // Both presses fall before the next step, so the popup is still closing at the second one.
    // Exactly one RIGHT may be recorded.
    popup->onRightBtnClick();
    popup->onRightBtnClick();  // a second press while closing changes nothing
    step(20, 0.05f);
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(answers->buttons, std::vector<PopupButton>{PopupButton::RIGHT});
    EXPECT_EQ(popup->xInput->value(), "12") << "the texts stay for the owner";

    // The same popup is shown again without setting the callback anew, so the LEFT answer also
    // proves that the callback survives a close.
    PopupGManager::ShowPopUp(popup, false);
    step();
    popup->onLeftBtnClick();
    step(20, 0.05f);
    EXPECT_EQ(answers->buttons, (std::vector<PopupButton>{PopupButton::RIGHT, PopupButton::LEFT}));
}

}  // namespace
