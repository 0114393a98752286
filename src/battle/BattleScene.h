#pragma once
// The battle scene ("GameScene") as one builder: the battle controller, the board's
// controllers (tiles, dice, input, decorations), the skill dispatcher and the views, each
// on its own object, so the scene singletons find them. The views come in presenter
// kinds: the real ones, or the null ones a headless run asks for, whose display routines
// record and end at once.
//
// Each view role has a table entry per kind; a view class registers its own makers
// (registerView) and the builder picks them up without change. Roles without an entry for
// the kind fall back to the role's base class.
//
// A scene with its own classes (the tutorial's battle scene) hands a SceneMakers: one
// maker per part, each given the presenter kind for the views; a part without a maker is
// today's class (the table's view for the kind).
//
//     BattleScene::Parts scene = BattleScene::build(BattleScene::PresenterKind::Null);
//     // the controller starts the battle on its first frame
#include <functional>
#include <memory>
#include <string>

class CharacterController;
class DecorationController;
class DiceController;
class GameController;
class InputController;
class SkillSys_Controller;
class UIController;
class ZoneController;

namespace engine {
class Component;
class GameObject;
}  // namespace engine

class BattleScene {
public:
    enum class PresenterKind { Real, Null };

    // The view roles the builder fills, by the name of their base class.
    static constexpr const char* kUIControllerRole = "UIController";
    static constexpr const char* kCharacterControllerRole = "CharacterController";

    // Adds the role's component of the given kind to the object and returns it.
    using ViewMaker = std::function<engine::Component*(engine::GameObject*)>;
    static void registerView(const std::string& role, PresenterKind kind, ViewMaker make);
    static bool hasView(const std::string& role, PresenterKind kind);

    // Adds the battle controller (a subclass for the tutorial or a test) to the object.
    using ControllerMaker = std::function<GameController*(engine::GameObject*)>;

    // The makers of one scene's parts. Each adds its part to the given object and returns it.
    using DiceMaker = std::function<DiceController*(engine::GameObject*)>;
    using InputMaker = std::function<InputController*(engine::GameObject*)>;
    using UIMaker = std::function<UIController*(engine::GameObject*, PresenterKind)>;
    using CharactersMaker = std::function<CharacterController*(engine::GameObject*, PresenterKind)>;
    struct SceneMakers {
        ControllerMaker controller;
        DiceMaker dice;
        InputMaker input;
        UIMaker ui;
        CharactersMaker characters;
    };

    struct Parts {
        GameController* controller = nullptr;
        UIController* ui = nullptr;
        CharacterController* characters = nullptr;
        ZoneController* zones = nullptr;
        DiceController* dice = nullptr;
        InputController* input = nullptr;
        DecorationController* decorations = nullptr;
        SkillSys_Controller* skills = nullptr;
    };

    // Builds the scene's objects. The controller is marked to start the battle on its first
    // frame (from the run state in the model store) unless startBattle is false.
    static Parts build(PresenterKind kind, ControllerMaker makeController = {}, bool startBattle = true);
    // The same with a maker per part; a missing maker (or one that makes nothing) gives
    // today's class.
    static Parts buildWith(PresenterKind kind, const SceneMakers& makers, bool startBattle = true);
};
