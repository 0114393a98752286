/*
 * Assembles the scripted battle scene. It registers the templates the scene spawns from, hands the
 * general battle builder factories for the tutorial's own classes, and then links the finished
 * parts to each other. The order matters: the skip button and panel are instantiated from
 * templates that registerContent has to put in place first, and the links need the parts that
 * buildWith returns. Registering the scene only stores a callback, so nothing is built until the
 * scene manager runs it with the captured presenter kind.
 */
#include "tutorial/battle/Tuto_GameScene.h"

#include <string>
#include <utility>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIWidget.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/battle/Tuto_CharacterController.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "tutorial/battle/Tuto_InputController.h"
#include "tutorial/battle/Tuto_UIController.h"

namespace {

// Fills two tables, the engine's and, when a manager instance exists, the manager's. Each is
// checked on its own, so a repeated call adds no duplicate, and a call made after the manager
// appears still enters a name the engine already knew.
void tutoSceneTemplate(const std::string& name, engine::Templates::Factory factory) {
    if (!engine::Templates::has(name)) engine::Templates::registerTemplate(name, std::move(factory));
    if (TemplateGManager* registry = TemplateGManager::GetInstance())
        if (!registry->hasTemplate(name)) registry->addTemplate(name, engine::PoolTemplate::registered(name));
}

}  // namespace

void Tuto_GameScene::registerContent() {
    Tuto_Templates::registerTemplates();
    // The skip button sits in its own panel (its sorting order is set by the UI controller).
    tutoSceneTemplate(SkipButtonTemplateName, [](engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        // The button is a child, so the root carries just the panel. That is why build searches
        // the children for it.
        auto* button = engine::GameObject::create("SkipButton", root->transform());
        button->addComponent<gui::UIWidget>();
        button->addComponent<gui::UIButton>();
    });
    tutoSceneTemplate(SkipPanelTemplateName, [](engine::GameObject* root) {
        // Here the button sits on the root itself, and build reads it with a plain getComponent.
        root->addComponent<gui::UIWidget>();
        root->addComponent<gui::UIButton>();
    });
    // The cinematic's effects, with their lengths. Each draws through its own renderer, which
    // carries the sorting order the cinematic gives it.
    const std::pair<const char*, float> effects[] = {{"GFX0105", 1.5f}, {"GFX0110", 3.0f}};
    for (auto [fxId, seconds] : effects) {
        const std::string name = FXLManager::templateNameOf(fxId);
        // A plain local for the lambda to capture by value, because the factory is kept and runs
        // after this loop has ended.
        float length = seconds;
        if (!engine::Templates::has(name))
            engine::Templates::registerTemplate(name, [length](engine::GameObject* root) {
                root->addComponent<engine::ParticleSystemRenderer>();
                auto* ps = root->addComponent<engine::ParticleSystem>();
                ps->duration = length;
                ps->playOnAwake = false;
                root->addComponent<FXLManager>();
            });
    }
}

// Each maker adds a tutorial class but returns the base pointer, so the general builder needs no
// knowledge of the tutorial. The presenter kind changes the UI and the characters; controller,
// dice and input are the same under both kinds.
BattleScene::SceneMakers Tuto_GameScene::makers() {
    using Kind = BattleScene::PresenterKind;
    BattleScene::SceneMakers m;
    m.controller = [](engine::GameObject* go) -> GameController* {
        return go->addComponent<Tuto_GameController>();
    };
    m.dice = [](engine::GameObject* go) -> DiceController* {
        return go->addComponent<Tuto_DiceController>();
    };
    m.input = [](engine::GameObject* go) -> InputController* {
        return go->addComponent<Tuto_InputController>();
    };
    m.ui = [](engine::GameObject* go, Kind kind) -> UIController* {
        // The null presenter is wrapped around the tutorial class, so the casts in build succeed
        // for it as they do for the real one.
        if (kind == Kind::Null) return go->addComponent<NullUIPresenter<Tuto_UIController>>();
        return go->addComponent<Tuto_UIController>();
    };
    m.characters = [](engine::GameObject* go, Kind kind) -> CharacterController* {
        if (kind == Kind::Null) return go->addComponent<NullCharacterPresenter<Tuto_CharacterController>>();
        return go->addComponent<Tuto_CharacterController>();
    };
    return m;
}

BattleScene::Parts Tuto_GameScene::build(BattleScene::PresenterKind kind, bool startBattle) {
    registerContent();
    BattleScene::Parts parts = BattleScene::buildWith(kind, makers(), startBattle);
    // A cast gives null when a part is not the tutorial's class, so each result is tested or
    // stored as an empty Ref.
    auto* controller = dynamic_cast<Tuto_GameController*>(parts.controller);
    auto* ui = dynamic_cast<Tuto_UIController*>(parts.ui);
    auto* characters = dynamic_cast<Tuto_CharacterController*>(parts.characters);
    // Every link below starts or ends at the scripted controller, so without it the parts go back
    // unlinked.
    if (!controller) return parts;
    controller->tuto_DiceController =
        engine::Ref<Tuto_DiceController>(dynamic_cast<Tuto_DiceController*>(parts.dice));
    controller->tuto_InputController =
        engine::Ref<Tuto_InputController>(dynamic_cast<Tuto_InputController*>(parts.input));
    controller->tuto_UIController = engine::Ref<Tuto_UIController>(ui);
    controller->tuto_CharacterController = engine::Ref<Tuto_CharacterController>(characters);
    // The "362_8" turn shows its finger only while this flag is false.
    controller->isHeroSelected = false;
    if (characters) characters->tuto_GameController = engine::Ref<Tuto_GameController>(controller);
    // The cinematic's model loader sits on the controller's object; the null scene has no UI
    // root to show the model under, so the step is skipped there.
    controller->skeletonLoader =
        engine::Ref<SkeletonLoader>(controller->gameObject()->addComponent<SkeletonLoader>());
    if (ui) {
        ui->tuto_GameController = engine::Ref<Tuto_GameController>(controller);
        // The skip button and panel of the demonstration battle, under the first UI root
        // when the scene has one.
        gui::UIRoot* root = gui::UIRoot::first();
        // Without a UI root the skip objects hang under the UI controller itself, so they have a
        // parent in either case.
        engine::Transform* parent = root ? root->transform() : ui->transform();
        // The click handlers hold this Ref and test it, so a click that comes after the UI
        // controller is gone does nothing.
        engine::Ref<Tuto_UIController> uiRef(ui);
        if (auto tpl = engine::PoolTemplate::registered(SkipButtonTemplateName))
            if (engine::GameObject* skip = tpl->instantiate(parent)) {
                auto* button = skip->getComponentInChildren<gui::UIButton>(true);
                ui->skipBtn = engine::Ref<gui::UIButton>(button);
                if (button)
                    button->onClick.emplace_back([uiRef] {
                        if (uiRef) uiRef->onSkipBtnClick();
                    });
            }
        if (auto tpl = engine::PoolTemplate::registered(SkipPanelTemplateName))
            if (engine::GameObject* panel = tpl->instantiate(parent)) {
                ui->skipPanel = engine::Ref<engine::GameObject>(panel);
                if (auto* button = panel->getComponent<gui::UIButton>())
                    button->onClick.emplace_back([uiRef] {
                        if (uiRef) uiRef->onSkipPanelClick();
                    });
            }
    }
    return parts;
}

void Tuto_GameScene::registerScene(BattleScene::PresenterKind kind) {
    // startBattle is left at its default, so a scene opened by name also starts its battle.
    engine::SceneManager::registerScene(SceneName, [kind](const engine::Scene&) { build(kind); });
}
