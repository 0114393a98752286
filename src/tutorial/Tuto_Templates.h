#pragma once
// The tutorial's built-in templates: the hint finger "TutoArrow", the battle's block-touch
// and black panels, the part-intro card "TutoStartUpPopup" and the lesson's top and bottom
// bars "Tuto_9_3_TopBotBar" (the tutorial map shows them too). The client and the test kit
// register them; the template registry lists them by name.
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

class Tuto_Templates {
  public:
    // The six panels of the battle hints.
    static const std::vector<std::string>& battlePanelNames();
    // Makes the templates' factories known to the engine, which the template registry
    // picks up by name when it is created (the client does this before its first scene).
    static void registerFactories();
    // The same, and adds each to the live template registry (tests, scenes already up).
    static void registerTemplates();
    // Registers a panel template under the name (the tour's panels use it too): a block-touch
    // panel (Tuto_BlockTouch) for the block-touch names, a plain panel for the others.
    static void registerPanelTemplate(const std::string& name);

    // The finger: a root widget with a follow-target, an animated holder with a Tuto_Arrow
    // and the finger sprite under it.
    static void buildArrow(engine::GameObject* root);
    // A full-screen panel whose alpha can be tweened: the black and arrow panels, which take
    // no touch.
    static void buildPanel(engine::GameObject* root);
    // The top and bottom bars: two widgets over the HUD.
    static constexpr const char* TopBotBarTemplateName = "Tuto_9_3_TopBotBar";
    static void buildTopBotBar(engine::GameObject* root);
};
