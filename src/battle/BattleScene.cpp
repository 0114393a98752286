/*
 * Assembles the battle scene: it creates one engine object per part, puts the part's component on
 * it, then wires the parts together and returns raw pointers to them. The two views are chosen in
 * steps, from the scene's own maker to a process-wide table keyed by role and kind, and last to
 * the base class. That table is shared state behind a mutex, and registrations must be in it
 * before a build to have an effect on that build. The simple builder only packs its arguments and
 * hands over to the full one.
 */
#include "battle/BattleScene.h"

#include <map>
#include <mutex>
#include <utility>

#include "battle/GameController.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/BattleViewTemplates.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/BoardScene.h"
#include "board/DecorationController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/GameObject.h"

namespace {

using Key = std::pair<std::string, BattleScene::PresenterKind>;

// The key pairs role with kind, so one role can hold a real and a null maker side by side. The
// lock must be held for every access to the map once the table is built.
struct ViewTable {
    std::mutex lock;
    std::map<Key, BattleScene::ViewMaker> makers;
};

// The table is made on the first call, whoever makes it, so a registration from another file's
// static initializer already finds it filled with the defaults. It is never deleted, which keeps
// it usable while other statics are being destroyed at exit.
ViewTable& table() {
    static ViewTable* t = [] {
        auto* made = new ViewTable();
        // The views this folder knows; other view classes register their own kinds.
        made->makers[{BattleScene::kUIControllerRole, BattleScene::PresenterKind::Real}] =
            [](engine::GameObject* go) -> engine::Component* { return go->addComponent<UIController>(); };
        made->makers[{BattleScene::kUIControllerRole, BattleScene::PresenterKind::Null}] =
            [](engine::GameObject* go) -> engine::Component* { return go->addComponent<NullUIController>(); };
        made->makers[{BattleScene::kCharacterControllerRole, BattleScene::PresenterKind::Real}] =
            [](engine::GameObject* go) -> engine::Component* { return go->addComponent<CharacterController>(); };
        made->makers[{BattleScene::kCharacterControllerRole, BattleScene::PresenterKind::Null}] =
            [](engine::GameObject* go) -> engine::Component* { return go->addComponent<NullCharacterController>(); };
        return made;
    }();
    return *t;
}

// Returns a copy of the maker, so the lock is released before the maker runs. A maker may
// therefore call registerView itself without deadlocking on the non-recursive mutex. An unknown
// role and kind gives an empty function.
BattleScene::ViewMaker makerFor(const std::string& role, BattleScene::PresenterKind kind) {
    ViewTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.makers.find({role, kind});
    return it == t.makers.end() ? BattleScene::ViewMaker() : it->second;
}

// Returns the first view that works out: the scene's maker, then the table's, then a plain Base.
// All three act on the same object, which is named after the role.
template <typename Base, typename SceneMaker>
Base* makeView(const std::string& role, BattleScene::PresenterKind kind, const SceneMaker& sceneMaker) {
    engine::GameObject* go = engine::GameObject::create(role);
    if (sceneMaker) {
        if (Base* view = sceneMaker(go, kind)) return view;
        DebugHelper::LogError("[BattleScene] The scene's " + role + " maker made none; the table's view is used.");
    }
    if (BattleScene::ViewMaker make = makerFor(role, kind)) {
        engine::Component* made = make(go);
        // The table stores makers by untyped component, so the cast is what checks the role's
        // type. A null from the maker fails it too and ends at the base class.
        if (auto* view = dynamic_cast<Base*>(made)) return view;
        DebugHelper::LogError("[BattleScene] The registered " + role + " is not one; the base view is used.");
    }
    return go->addComponent<Base>();
}

}  // namespace

// A second registration for the same role and kind replaces the first, the built-in ones included.
// Scenes already built keep their views.
void BattleScene::registerView(const std::string& role, PresenterKind kind, ViewMaker make) {
    ViewTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.makers[{role, kind}] = std::move(make);
}

// An entry registered with an empty function counts as no view, just as makeView treats it.
bool BattleScene::hasView(const std::string& role, PresenterKind kind) {
    return static_cast<bool>(makerFor(role, kind));
}

// Only the controller maker is filled in; the other four stay empty, so those parts take their
// defaults.
BattleScene::Parts BattleScene::build(PresenterKind kind, ControllerMaker makeController, bool startBattle) {
    SceneMakers makers;
    makers.controller = std::move(makeController);
    return buildWith(kind, makers, startBattle);
}

BattleScene::Parts BattleScene::buildWith(PresenterKind kind, const SceneMakers& makers, bool startBattle) {
    Parts parts;
    BoardScene::registerBoardEffects();

    engine::GameObject* controllerObject = engine::GameObject::create("GameController");
    parts.controller =
        makers.controller ? makers.controller(controllerObject) : controllerObject->addComponent<GameController>();
    // Covers a maker that returned null, since the wiring below dereferences the controller
    // without a check.
    if (!parts.controller) parts.controller = controllerObject->addComponent<GameController>();

    parts.ui = makeView<UIController>(kUIControllerRole, kind, makers.ui);
    parts.ui->diceTemplate = BoardScene::diceTemplate();
    parts.characters = makeView<CharacterController>(kCharacterControllerRole, kind, makers.characters);
    // The real views get the scene's templates; the null views make no objects.
    if (kind == PresenterKind::Real) battleviews::installSceneViews(parts.ui, parts.characters);

    // The board: an empty tile holder (tiles then come from the pool), the tiles, the dice,
    // the input and the decorations.
    engine::GameObject::create("Grid Preload");
    parts.zones = engine::GameObject::create("ZoneController")->addComponent<ZoneController>();
    parts.zones->gridTemplate = BoardScene::tileTemplate();
    engine::GameObject* diceObject = engine::GameObject::create("DiceController");
    // A missing maker and one that returns null both leave a null pointer here, so the single test
    // below serves both cases. The input part follows the same pattern.
    parts.dice = makers.dice ? makers.dice(diceObject) : nullptr;
    if (!parts.dice) parts.dice = diceObject->addComponent<DiceController>();
    parts.dice->diceTemplate = BoardScene::diceTemplate();
    engine::GameObject* inputObject = engine::GameObject::create("InputController");
    parts.input = makers.input ? makers.input(inputObject) : nullptr;
    if (!parts.input) parts.input = inputObject->addComponent<InputController>();
    parts.input->indicatorTemplate = BoardScene::indicatorTemplate();
    parts.decorations = engine::GameObject::create("DecorationController")->addComponent<DecorationController>();
    parts.skills = engine::GameObject::create("SkillSys_Controller")->addComponent<SkillSys_Controller>();

    // These setters need the parts to exist, so they come after all creation. The zones, dice and
    // decorations are not passed to the controller here; they are only adopted below.
    parts.controller->setSkillSystem(parts.skills);
    parts.controller->setUIController(parts.ui);
    parts.controller->setCharacterController(parts.characters);
    parts.controller->setInputController(parts.input);
    parts.controller->startsBattleOnSceneStart = startBattle;
    // The scene's one controller of each kind is known here: its first use needs no scan.
    InGameControllerBase<GameController>::adopt(parts.controller);
    InGameControllerBase<UIController>::adopt(parts.ui);
    InGameControllerBase<CharacterController>::adopt(parts.characters);
    InGameControllerBase<ZoneController>::adopt(parts.zones);
    InGameControllerBase<DiceController>::adopt(parts.dice);
    InGameControllerBase<InputController>::adopt(parts.input);
    InGameControllerBase<DecorationController>::adopt(parts.decorations);
    InGameControllerBase<SkillSys_Controller>::adopt(parts.skills);
    return parts;
}
