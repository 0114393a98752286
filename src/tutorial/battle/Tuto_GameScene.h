#pragma once
// The scripted battle scene "Tuto_GameScene": the battle scene built with the tutorial's
// controller, board, input, UI and characters (the real or the null presenters of the
// tutorial's UI and characters), wired to each other as the lessons reach them, and the
// scene's own content (the lesson bar template, the skip button and panel, the cinematic's
// NPC loader, the cinematic's effects).
//
//     Tuto_GameScene::registerScene(BattleScene::PresenterKind::Null);
//     Loading::LoadScene("Tuto_GameScene", ...);  // the controller starts on its first frame
#include "battle/BattleScene.h"

class Tuto_GameController;

class Tuto_GameScene {
  public:
    static constexpr const char* SceneName = "Tuto_GameScene";
    static constexpr const char* SkipButtonTemplateName = "Tuto_SkipButton";
    static constexpr const char* SkipPanelTemplateName = "Tuto_SkipPanel";

    // The makers of the scene's five tutorial parts.
    static BattleScene::SceneMakers makers();
    // Builds the scene's objects and wires the tutorial parts to each other.
    static BattleScene::Parts build(BattleScene::PresenterKind kind, bool startBattle = true);
    // Registers the scene under its name with the presenter kind.
    static void registerScene(BattleScene::PresenterKind kind);
    // The scene's templates and effects (once; later calls change nothing).
    static void registerContent();
};
