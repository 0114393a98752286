/*
 * Builds the battle's object trees in code: HUD, hero portraits, labels, markers, skill cut-in and
 * cameras. A template function returns a PoolTemplate whose factory creates a root under the given
 * parent, adds components and children, and mostly stores references to them in the fields of the
 * root's view component. installSceneViews joins the parts: it names the layers first, because the
 * cameras look their layers up by name, then fills the UIController and the CharacterController
 * and registers the state template with TemplateGManager. wireHud does the same kind of wiring on
 * a HUD that already exists and gives it templates of its own.
 */
#include "battle/view/BattleViewTemplates.h"

#include <utility>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkillEventNode.h"
#include "battle/view/DiceTimer.h"
#include "battle/view/CharacterController.h"
#include "battle/view/ComboCounter.h"
#include "battle/view/DamageHudText.h"
#include "battle/view/EnemyShieldInfo.h"
#include "battle/view/InfoContainer.h"
#include "battle/view/TargetMarker.h"
#include "battle/view/UIController.h"
#include "battle/view/UI_GlobalEffectNode.h"
#include "battle/view/UI_HeroActiveSkillTriggerNode.h"
#include "battle/view/UI_HeroInfoNode.h"
#include "battle/view/UI_StateEffectNode.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"

namespace battleviews {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Makes a new object under parent and returns the component, not the object; callers that nest
// further go back through gameObject(). The parent is dereferenced at once, so it must not be
// null.
template <typename C>
C* child(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent->transform())->addComponent<C>();
}

// Counterpart of child() for objects that serve as a bare parent or that get several components;
// it returns the object itself so that the caller can add them.
GameObject* plain(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent->transform());
}

}  // namespace

// The label hangs inside labelContainer rather than on the root, so moving the container carries
// the text along while the root keeps its own position.
TemplatePtr damageLabelTemplate() {
    return engine::PoolTemplate::fromFactory("DamageHudText", [](Transform* parent) {
        auto* root = GameObject::create("DamageHudText", parent);
        auto* box = child<gui::UIWidget>(root, "labelContainer");
        auto* label = child<gui::UILabel>(box->gameObject(), "damageLabel");
        auto* hud = root->addComponent<DamageHudText>();
        hud->labelContainer = engine::Ref<gui::UIWidget>(box);
        hud->damageLabel = engine::Ref<gui::UILabel>(label);
        return root;
    });
}

// View for a unit's health and states. The same template reaches heroes and enemies through the
// UnitParts built in installSceneViews, so a change to this tree shows on both sides.
TemplatePtr infoContainerTemplate() {
    return engine::PoolTemplate::fromFactory("InfoContainer", [](Transform* parent) {
        auto* root = GameObject::create("InfoContainer", parent);
        root->addComponent<gui::UIWidget>();
        auto* info = root->addComponent<InfoContainer>();
        auto* barObj = plain(root, "hpBar");
        auto* bar = barObj->addComponent<gui::UIProgressBar>();
        auto* fg = child<gui::UISprite>(barObj, "fg");
        fg->setSpriteName("HpBar001");
        // The bar does not find its filling part by name; without this reference it would have no
        // foreground to resize. The fg object is a child of the bar, so it moves with it.
        bar->foregroundWidget = engine::Ref<gui::UIWidget>(fg);
        info->hpBar = engine::Ref<gui::UIProgressBar>(bar);
        // Creates state0 to state3 in order, so the index in the list equals the number in the
        // name. The hero portrait has three such places, not four; code that fills both kinds
        // should go by the list's size.
        for (int i = 0; i < 4; ++i)
            info->stateEffectNodesContainer.emplace_back(child<gui::UIWidget>(root, "state" + std::to_string(i)));
        info->selectArrow = engine::Ref<gui::UISprite>(child<gui::UISprite>(root, "arrow"));
        return root;
    });
}

// The pool name here is StateEffectNode, but installSceneViews registers the template under the
// key stateEffectNodeTemplate. Lookups in TemplateGManager need the latter.
TemplatePtr stateNodeTemplate() {
    return engine::PoolTemplate::fromFactory("StateEffectNode", [](Transform* parent) {
        auto* root = GameObject::create("StateEffectNode", parent);
        auto* node = root->addComponent<UI_StateEffectNode>();
        node->stateEffectSprite = engine::Ref<gui::UISprite>(child<gui::UISprite>(root, "icon"));
        node->stateCountDownLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "count"));
        node->stateCountDownBg = engine::Ref<gui::UISprite>(child<gui::UISprite>(root, "bg"));
        return root;
    });
}

// No field keeps a reference to the label, so the tree itself is the one handle this builder gives
// out: a widget on the root with a single child called "value". Renaming or nesting that child
// changes what users of the template can find.
TemplatePtr atkLabelTemplate() {
    return engine::PoolTemplate::fromFactory("AtkValueLabel", [](Transform* parent) {
        auto* root = GameObject::create("AtkValueLabel", parent);
        root->addComponent<gui::UIWidget>();
        child<gui::UILabel>(root, "value");
        return root;
    });
}

// One object without children: a label when the flag is true, otherwise an empty widget. The name
// serves both as the pool's name and as the name of the objects made from it.
TemplatePtr simpleTemplate(const std::string& name, bool label) {
    // The name is captured by value because the parameter is a reference that may be gone by the
    // time the factory runs; capturing it by reference could leave the factory with a dangling
    // string.
    return engine::PoolTemplate::fromFactory(name, [name, label](Transform* parent) {
        auto* root = GameObject::create(name, parent);
        if (label)
            root->addComponent<gui::UILabel>();
        else
            root->addComponent<gui::UIWidget>();
        return root;
    });
}

// Splits following from touching: the root carries the follow component, while a child carries
// widget, collider and button. The touch area therefore moves with the root but can be sized or
// switched off separately.
TemplatePtr markerTemplate(TemplatePtr displayPart) {
    return engine::PoolTemplate::fromFactory("TargetMarker", [displayPart](Transform* parent) {
        auto* root = GameObject::create("TargetMarker", parent);
        auto* follow = root->addComponent<gui::UIFollowTarget>();
        auto* touch = plain(root, "touch");
        auto* w = touch->addComponent<gui::UIWidget>();
        touch->addComponent<engine::BoxCollider>();
        auto* button = touch->addComponent<gui::UIButton>();
        auto* marker = root->addComponent<TargetMarker>();
        marker->followTarget = engine::Ref<gui::UIFollowTarget>(follow);
        marker->touchWidget = engine::Ref<gui::UIWidget>(w);
        marker->button = engine::Ref<gui::UIButton>(button);
        // Passes the template on without making an object from it. The lambda holds its own copy
        // of the pointer, so the display part's template lives as long as this factory does.
        marker->targetMarkerDisplayPartTemplate = displayPart;
        return root;
    });
}

// Everything sits on one object and no fields are wired here. EnemyShieldInfo is added last, when
// the widget, the event trigger and the follow component are already there.
TemplatePtr shieldInfoTemplate() {
    return engine::PoolTemplate::fromFactory("EnemyShieldInfo", [](Transform* parent) {
        auto* go = GameObject::create("EnemyShieldInfo", parent);
        go->addComponent<gui::UIWidget>();
        go->addComponent<gui::UIEventTrigger>();
        go->addComponent<gui::UIFollowTarget>();
        go->addComponent<EnemyShieldInfo>();
        return go;
    });
}

// Tree for one hero's slot in the HUD. The button and its collider share a child object, separate
// from the icon, the countdown and the state places, which hang directly under the root.
TemplatePtr portraitTemplate() {
    return engine::PoolTemplate::fromFactory("HeroInfoNode", [](Transform* parent) {
        auto* root = GameObject::create("HeroInfoNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* buttonObj = plain(root, "button");
        buttonObj->addComponent<gui::UIWidget>();
        auto* collider = buttonObj->addComponent<engine::BoxCollider>();
        auto* button = buttonObj->addComponent<gui::UIButton>();
        auto* n = root->addComponent<UI_HeroInfoNode>();
        n->button = engine::Ref<gui::UIButton>(button);
        n->buttonBoxCollider = engine::Ref<engine::BoxCollider>(collider);
        n->heroIconTexture = engine::Ref<gui::UITexture>(child<gui::UITexture>(root, "icon"));
        n->heroIconBg = engine::Ref<gui::UISprite>(child<gui::UISprite>(root, "iconBg"));
        n->heroIconContainer = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "iconContainer"));
        n->countDownValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "cd"));
        n->skillCountDownContainer = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "cdContainer"));
        // Three places, state0 to state2, stored in index order.
        for (int i = 0; i < 3; ++i)
            n->stateEffectNodesContainer.emplace_back(child<gui::UIWidget>(root, "state" + std::to_string(i)));
        n->skillIcon = engine::Ref<GameObject>(plain(root, "skillIcon"));
        n->skillLockIcon = engine::Ref<GameObject>(plain(root, "skillLockIcon"));
        n->skillSealCountDownLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "sealCount"));
        // Makes one effect child, switches it off and returns the reference. All five ready
        // effects go through here, so a new portrait shows none of them until some code activates
        // one; a new effect should be added the same way.
        auto fx = [root](const std::string& name) {
            auto* f = child<FXLManager>(root, name);
            f->gameObject()->setActive(false);
            return engine::Ref<FXLManager>(f);
        };
        n->readyFrameGFX = fx("readyFrame");
        n->ready_FireGFX = fx("readyFire");
        n->ready_WaterGFX = fx("readyWater");
        n->ready_WoodGFX = fx("readyWood");
        n->ready_ThunderGFX = fx("readyThunder");
        // The sound source sits on the root and not on one of the effect children: those start
        // inactive, and the sound should not depend on which of them is switched on.
        n->readySfx = engine::Ref<engine::AudioSource>(root->addComponent<engine::AudioSource>());
        return root;
    });
}

// Just the button is inside buttonContainer. The name, description and trigger labels are children
// of the root, so hiding or moving the container leaves them where they are.
TemplatePtr skillPanelTemplate() {
    return engine::PoolTemplate::fromFactory("SkillTriggerNode", [](Transform* parent) {
        auto* root = GameObject::create("SkillTriggerNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* container = child<gui::UIWidget>(root, "buttonContainer");
        auto* buttonObj = plain(container->gameObject(), "button");
        buttonObj->addComponent<gui::UIWidget>();
        buttonObj->addComponent<engine::BoxCollider>();
        auto* button = buttonObj->addComponent<gui::UIButton>();
        auto* p = root->addComponent<UI_HeroActiveSkillTriggerNode>();
        p->button = engine::Ref<gui::UIButton>(button);
        p->buttonContainer = engine::Ref<gui::UIWidget>(container);
        p->activeSkillNameLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "name"));
        p->activeSkillDescLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "desc"));
        p->triggerBtnLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "trigger"));
        return root;
    });
}

TemplatePtr noticeTemplate() {
    return engine::PoolTemplate::fromFactory("GlobalEffectNode", [](Transform* parent) {
        auto* root = GameObject::create("GlobalEffectNode", parent);
        auto* n = root->addComponent<UI_GlobalEffectNode>();
        auto* bg = child<gui::UISprite>(root, "bg");
        bg->setDimensions(100, 40);
        n->bgSprite = engine::Ref<gui::UISprite>(bg);
        n->label = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "label"));
        return root;
    });
}

// Fills in an existing HUD; a null one is ignored. Run it once per HUD: it creates children and
// appends to heroInfoContainerList without clearing anything, so a second run would double the
// slots and leave the first set of objects in the tree.
void wireHud(HUD* h) {
    if (!h) return;
    GameObject* root = h->gameObject();
    h->heroInfoNodeTemplate = portraitTemplate();
    h->heroActiveSkillTriggerNodeTemplate = skillPanelTemplate();
    h->globalEffectTemplate = noticeTemplate();
    h->damageHudTextTemplate = damageLabelTemplate();
    for (int i = 0; i < HUD::kHeroSlots; ++i) {
        auto* slot = child<gui::UIWidget>(root, "slot" + std::to_string(i));
        // The row starts at the root's own x and is not centred: slot 0 lies at x = 0, slot 1 at
        // 100, slot 2 at 200, all at y = -500.
        slot->transform()->setLocalPosition(Vector3(100.0f * static_cast<float>(i), -500, 0));
        h->heroInfoContainerList.emplace_back(slot);
    }
    auto* anchor = child<gui::UIWidget>(root, "skillAnchor");
    // Sits at y = -300, which is 200 units from the hero slots' row at -500, at the x of slot 0.
    anchor->transform()->setLocalPosition(Vector3(0, -300, 0));
    h->heroSkillTriggerNodeAnchor = engine::Ref<gui::UIWidget>(anchor);
    h->globalEffectContainer = engine::Ref<Transform>(plain(root, "effects")->transform());
    auto* combo = child<gui::UIWidget>(root, "comboContainer");
    combo->setDimensions(120, 400);
    // The counter lives on the container object itself, so code that holds comboContainer can
    // reach it through that widget's object.
    combo->gameObject()->addComponent<ComboCounter>();
    h->comboContainer = engine::Ref<gui::UIWidget>(combo);
    auto* barObj = plain(root, "hpBar");
    auto* bar = barObj->addComponent<gui::UIProgressBar>();
    bar->foregroundWidget = engine::Ref<gui::UIWidget>(child<gui::UISprite>(barObj, "fg"));
    h->hpBar = engine::Ref<gui::UIProgressBar>(bar);
    h->hpValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "hpValue"));
    h->hpBarHudAnchor = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "hpAnchor"));
    h->fragmentValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "chips"));
    h->stoneValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "stones"));
    h->heroValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "heroes"));
    h->coinValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "coins"));
    auto* challenge = plain(root, "challenge");
    h->challenge = engine::Ref<GameObject>(challenge);
    h->challengeValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(challenge, "value"));
    // The animator is on the challenge object, the parent of the value label, so the label is
    // within the animated tree. The exploration block below has the same shape but no animator.
    auto* animator = challenge->addComponent<engine::Animator>();
    animator->setController("Challenge");
    h->challengeAnimator = engine::Ref<engine::Animator>(animator);
    auto* exploration = plain(root, "exploration");
    h->exploration = engine::Ref<GameObject>(exploration);
    h->explorationLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(exploration, "label"));
    h->explorationValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(exploration, "value"));
    auto* remain = child<gui::UIWidget>(root, "remainEnemy");
    // Two switches guard this block: the container starts inactive, and the button inside it is
    // disabled further down. Showing the container alone does not make the button respond; it must
    // be enabled as well.
    remain->gameObject()->setActive(false);
    h->remainEnemyContainer = engine::Ref<gui::UIWidget>(remain);
    h->remainEnemyValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(remain->gameObject(), "value"));
    auto* remainBtnObj = plain(remain->gameObject(), "button");
    remainBtnObj->addComponent<engine::BoxCollider>();
    auto* remainBtn = remainBtnObj->addComponent<gui::UIButton>();
    remainBtn->setIsEnabled(false);
    h->remainEnemyBtn = engine::Ref<gui::UIButton>(remainBtn);
    h->remainEnemySprite_Target = engine::Ref<gui::UISprite>(child<gui::UISprite>(remainBtnObj, "target"));
    h->remainEnemySprite_Back = engine::Ref<gui::UISprite>(child<gui::UISprite>(remainBtnObj, "back"));
    auto* autoObj = plain(root, "autoMove");
    h->autoMoveContainer = engine::Ref<GameObject>(autoObj);
    // The auto-move toggle is inside its container, while the speed toggle hangs on the root.
    // Hiding autoMoveContainer therefore leaves the speed toggle visible.
    h->autoMoveToggle = engine::Ref<gui::UIToggle>(child<gui::UIToggle>(autoObj, "toggle"));
    h->speedToggle = engine::Ref<gui::UIToggle>(child<gui::UIToggle>(root, "speed"));
    auto* menuObj = plain(root, "menu");
    menuObj->addComponent<engine::BoxCollider>();
    h->menuButton = engine::Ref<gui::UIButton>(menuObj->addComponent<gui::UIButton>());
    h->tipsButton = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "tips"));
    // Empty parents for the dice timer and the dice preview. The templates with matching names are
    // not kept by the HUD; installSceneViews stores them in the UIController.
    h->diceTimerContainer = engine::Ref<Transform>(plain(root, "diceTimer")->transform());
    h->dicePreviewContainer = engine::Ref<Transform>(plain(root, "dicePreview")->transform());
    h->infoContainer = engine::Ref<GameObject>(plain(root, "info"));
    h->infoL = engine::Ref<GameObject>(plain(root, "infoL"));
    h->infoR = engine::Ref<GameObject>(plain(root, "infoR"));
}

// The frame's skeleton is described here in code instead of being loaded from content, then shared
// by the nodes this template makes.
TemplatePtr cutInTemplate() {
    // The frame's timing is the scene's: half a second to open and to close.
    auto frameRecord = std::make_shared<engine::SkeletonDataAsset>();
    frameRecord->name = "skill_event_frame";
    frameRecord->bones = {{"root", -1, 0, 0}};
    // Played one after the other, the three parts last 0.5 + 0.4 + 0.5 = 1.4 seconds. The names
    // are how the parts are told apart, so code that plays them must use the same strings.
    frameRecord->animations = {{"SkillEvent00", 0.5f, {}}, {"SkillEvent01", 0.4f, {}}, {"SkillEvent02", 0.5f, {}}};
    frameRecord->width = 640;
    frameRecord->height = 360;
    skeleton::SkeletonDataPtr frame = skeleton::SkeletonData::fromAsset(*frameRecord);
    // The skeleton data is built once, outside the factory, and captured by value as a pointer.
    // Nodes made from this template share it instead of converting the record again for every
    // cut-in.
    return engine::PoolTemplate::fromFactory("SkillEventNode", [frame](Transform* parent) {
        auto* root = GameObject::create("SkillEventNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* node = root->addComponent<SkillEventNode>();
        node->skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(
            plain(root, "frame")->addComponent<skeleton::SkeletonAnimation>(frame));
        node->skillNameLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "skillName"));
        node->heroPortrait = engine::Ref<gui::UITexture>(child<gui::UITexture>(root, "portrait"));
        node->heroPos_helper = engine::Ref<GameObject>(plain(root, "heroPos"));
        node->skeletonLoader = engine::Ref<SkeletonLoader>(child<SkeletonLoader>(root, "portraitLoader"));
        node->loadingLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "loading"));
        return root;
    });
}

// DiceTimer builds its own tree; the factory just turns the returned component into the object the
// pool works with. The result is dereferenced directly, so build must not return null.
TemplatePtr diceTimerTemplate() {
    return engine::PoolTemplate::fromFactory("DiceTimer",
                                             [](Transform* parent) { return DiceTimer::build(parent)->gameObject(); });
}

// As with the attack label, the child is reachable by its name alone, so the string "Preview Dice
// Container" has to stay equal to the one its users look for.
TemplatePtr dicePreviewTemplate() {
    return engine::PoolTemplate::fromFactory("DicePreview", [](Transform* parent) {
        auto* root = GameObject::create("DicePreview", parent);
        root->addComponent<gui::UIWidget>();
        plain(root, "Preview Dice Container");
        return root;
    });
}

// The trail effect is a child that starts inactive, so a new reward sprite appears without it
// until it is switched on. No field refers to it here.
TemplatePtr rewardSpriteTemplate() {
    return engine::PoolTemplate::fromFactory("RewardItemSpriteNode", [](Transform* parent) {
        auto* root = GameObject::create("RewardItemSpriteNode", parent);
        root->addComponent<gui::UISprite>();
        auto* trail = plain(root, "trail");
        trail->addComponent<FXLManager>();
        trail->setActive(false);
        return root;
    });
}

TemplatePtr hudTemplate() {
    return engine::PoolTemplate::fromFactory("HUD", [](Transform* parent) { return buildHud<HUD>(parent)->gameObject(); });
}

void defineBattleLayers() {
    // Free slots of the layer table; a table that already names them keeps its numbers. A
    // slot another layer holds (the star map's "Constellation") stays its own: renaming it
    // would leave the star map's rays and cameras without their layer after a battle.
    const std::pair<int, const char*> layers[] = {{14, "Hero"}, {15, "Enemy"}, {16, "FX_Behind"}, {10, "FX_Beyond"}};
    for (const auto& [preferred, name] : layers) {
        // Makes the function repeatable: after a first battle the names exist, so a later call
        // leaves the table as it is.
        if (engine::Layers::nameToLayer(name) >= 0) continue;
        // Past the slots the battle and the mission themes prefer (up to 17).
        int layer = preferred;
        // Example: Hero prefers 14. If 14 is taken, the loop tries 18, then 19 and so on up to 31,
        // and stops at the first slot without a name. If Hero ends up in 18, Enemy, when its own
        // 15 is taken too, finds 18 named and moves on to 19.
        for (int spare = 18; !engine::Layers::layerToName(layer).empty() && spare < 32; ++spare) layer = spare;
        // The check is needed because the loop also ends when it runs out of slots, with layer at
        // 31 and that slot still taken. In that case nothing is defined, so no other layer loses
        // its name.
        if (engine::Layers::layerToName(layer).empty()) engine::Layers::define(layer, name);
    }
}

namespace {

// How far above a board camera its near plane lies (world units).
constexpr float kBoardCameraHeadroom = 20.0f;

// The camera object is created without a parent. The main flag sets the tag; board gives the
// downward view; a negative layer means no restriction to a single layer.
engine::Camera* makeCamera(const char* name, float size, int layer, bool main = false, bool board = false) {
    auto* go = GameObject::create(name);
    if (main) go->setTag("MainCamera");
    auto* cam = go->addComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    if (board) {
        // The board cameras look straight down and stand on the board's centre (the tiles'
        // plane, where the view is moved back to). Their near plane lies far above them, so
        // that the dice and the cursor above the tiles are in view and in reach of a touch:
        // the cursor's sides face up and are hit from above only.
        go->transform()->setEulerAngles({90, 0, 0});
        // The distance is negative, so the plane lies behind the camera, and for a camera looking
        // down, behind is above. Something 5 units above the camera is still drawn, as 5 is less
        // than 20. This relies on the orthographic projection set above; a perspective one needs a
        // positive near distance.
        cam->nearClipPlane = -kBoardCameraHeadroom;
    }
    // One bit per layer: layer 14 gives 1 << 14 = 16384, so the camera draws that layer and no
    // other. With -1, also the result for a name missing from the table, the shift is skipped and
    // the component's initial mask stays.
    if (layer >= 0) cam->cullingMask = 1u << layer;
    return cam;
}

// One camera per drawn layer, as the battle scene lays them out; the main camera draws the
// board and carries the background.
void installCameras(UIController* ui) {
    using engine::Layers;
    // A main camera already in the scene is used as it is, with its own size, angle and near
    // plane; the board settings apply just to one created here.
    engine::Camera* main = engine::Camera::main();
    if (!main) main = makeCamera("Main Camera", 5, -1, true, true);
    ui->backCamera = engine::Ref<engine::Camera>(main);
    ui->uiCamera = engine::Ref<engine::Camera>(makeCamera("UI Camera", 1, Layers::nameToLayer("UI")));
    ui->heroCamera = engine::Ref<engine::Camera>(makeCamera("Hero Camera", 5, Layers::nameToLayer("Hero")));
    ui->enemyCamera = engine::Ref<engine::Camera>(makeCamera("Enemy Camera", 5, Layers::nameToLayer("Enemy")));
    // Dice and indicator take the board view like the main camera, so that what they draw lines up
    // with the tiles. The hero, enemy and effect cameras keep the default orientation.
    ui->diceCamera = engine::Ref<engine::Camera>(makeCamera("Dice Camera", 5, Layers::nameToLayer("Dice"), false, true));
    ui->indicatorCamera = engine::Ref<engine::Camera>(makeCamera("Indicator Camera", 5, Layers::nameToLayer("Indicator"), false, true));
    ui->fx_behindCamera = engine::Ref<engine::Camera>(makeCamera("FX Behind Camera", 5, Layers::nameToLayer("FX_Behind")));
    ui->fx_beyondCamera = engine::Ref<engine::Camera>(makeCamera("FX Beyond Camera", 5, Layers::nameToLayer("FX_Beyond")));
    // This camera and the two after it pass -1, so they are not tied to a layer by this code.
    ui->transformCamera = engine::Ref<engine::Camera>(makeCamera("Transform Camera", 5, -1, false, true));
    ui->decorationCamera = engine::Ref<engine::Camera>(makeCamera("Decoration Camera", 5, -1));
    ui->colorLayerCamera = engine::Ref<engine::Camera>(makeCamera("Color Layer Camera", 5, -1));
}

}  // namespace

// Prepares a battle scene's views. Either argument may be null and its part is then skipped, while
// the layers and the state template are handled in any case. Each run creates new cameras and
// panels, so call it once per pair of controllers.
void installSceneViews(UIController* ui, CharacterController* characters) {
    // Has to come before installCameras: makeCamera turns a layer into a mask once, at creation,
    // so a name defined later would not reach the camera. The names UI, Dice and Indicator are not
    // defined here and must already be in the table.
    defineBattleLayers();
    const TemplatePtr label = damageLabelTemplate();
    if (ui) {
        ui->hudTemplate = hudTemplate();
        installCameras(ui);
        // Where the flash, the fixed-place effects, the anchors and the skill cut-in hang.
        ui->whiteColorPanel = engine::Ref<Transform>(plain(ui->gameObject(), "WhiteColorPanel")->transform());
        ui->fixPosFxPanel = engine::Ref<Transform>(plain(ui->gameObject(), "FixPosFxPanel")->transform());
        ui->anchorParent = engine::Ref<Transform>(plain(ui->gameObject(), "AnchorParent")->transform());
        ui->skillEventNodePanel = engine::Ref<Transform>(plain(ui->gameObject(), "SkillEventNodePanel")->transform());
        ui->skillEventNodeTemplate = cutInTemplate();
        ui->diceTimerTemplate = diceTimerTemplate();
        ui->dicePreviewTemplate = dicePreviewTemplate();
        ui->rewardItemSpriteNodeTemplate = rewardSpriteTemplate();
        // Effects from the content (content without them: the error is logged where they play).
        ui->whiteColorFxTemplate = FXLManager::templateOf(kWhiteFlashFxId);
        ui->fullStrikeFxTemplate = FXLManager::templateOf(kFullStrikeFxId);
    }
    if (characters) {
        // The four values share one type, so two swapped by mistake would still compile; keep them
        // in the order UnitParts expects. Heroes and enemies get the same four templates.
        UnitParts parts{label, atkLabelTemplate(), infoContainerTemplate(), simpleTemplate("SkillNameLabel", true)};
        characters->hero3DTemplate = unitTemplate<Hero>("Hero3D", parts);
        characters->enemy3DTemplate = unitTemplate<Enemy>("Enemy3D", parts);
        characters->targetMarkerTemplate = markerTemplate(simpleTemplate("MarkerDisplayPart", false));
        characters->enemyShieldInfoTemplate = shieldInfoTemplate();
        // The 2D panels the unit views' labels and bars hang under, and the markers' and
        // shield areas' roots.
        auto* panel = GameObject::create("Panel2D", characters->transform());
        panel->addComponent<gui::UIWidget>();
        characters->heroRoot = engine::Ref<Transform>(plain(panel, "HeroPanel")->transform());
        characters->enemyRoot = engine::Ref<Transform>(plain(panel, "EnemyPanel")->transform());
        characters->targetMarkerRoot = engine::Ref<Transform>(plain(panel, "TargetMarkers")->transform());
        characters->shieldInfoRoot = engine::Ref<Transform>(plain(panel, "ShieldInfo")->transform());
    }
    // An existing entry is kept, so setting up another battle does not replace a template that may
    // be in use. Without a manager instance the registration is skipped.
    if (auto* templates = TemplateGManager::GetInstance())
        if (!templates->getTemplate<engine::PoolTemplate>("stateEffectNodeTemplate"))
            templates->addTemplate("stateEffectNodeTemplate", stateNodeTemplate());
}

}  // namespace battleviews
