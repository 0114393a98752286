/*
 * Registers the tutorial's UI templates by name. Each name gets a factory in engine::Templates
 * and, in the full pass, a pool template in TemplateGManager that refers to the factory by that
 * name. Both passes walk the same list in registerTemplates, so they cannot drift apart; a flag
 * shared within the file makes the shorter pass stop after the factory.
 */
#include "tutorial/Tuto_Templates.h"

#include "foundation/TemplateGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "tutorial/Tuto_Arrow.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "tutorial/Tuto_StartUpPopupController.h"

namespace {

// Raised only while registerFactories runs and read by tutoTemplatesRegister.
bool tutoTemplatesRegisterOnlyFactories = false;

// A name that is already registered keeps its first entry, so repeated calls change nothing. The
// two places are checked separately, so a full pass after a factories-only pass still adds the
// missing pool entries.
void tutoTemplatesRegister(const std::string& name, engine::Templates::Factory factory) {
    if (!engine::Templates::has(name)) engine::Templates::registerTemplate(name, std::move(factory));
    if (tutoTemplatesRegisterOnlyFactories) return;
    // Without a registry the factory above stays registered and only the pool entry is left out.
    if (TemplateGManager* registry = TemplateGManager::GetInstance())
        if (!registry->hasTemplate(name)) registry->addTemplate(name, engine::PoolTemplate::registered(name));
}

}  // namespace

const std::vector<std::string>& Tuto_Templates::battlePanelNames() {
    static const std::vector<std::string> names = {"Tuto_BlockTouchPanel_362", "Tuto_BlockTouchPanel_362_1",
                                                   "Tuto_BlockTouchPanel_4_1", "Tuto_BlockTouchPanel_4_2",
                                                   "Tuto_BlackPanel_5_10",     "Tuto_BlackPanel_9_3_2"};
    return names;
}

void Tuto_Templates::buildArrow(engine::GameObject* root) {
    root->addComponent<gui::UIWidget>();
    auto* follow = root->addComponent<gui::UIFollowTarget>();
    // The finger shows whether or not its anchor is in view; the helper decides.
    follow->disableIfInvisible = false;
    // Starts switched off, so the arrow follows nothing until the component is enabled.
    follow->setEnabled(false);
    auto* holder = engine::GameObject::create("Arrow", root->transform());
    auto* arrow = holder->addComponent<Tuto_Arrow>();
    // Tuto_Arrow gets the child's transform, not the root's, which keeps the finger's own movement
    // apart from the object that carries the follow component.
    arrow->arrow = engine::Ref<engine::Transform>(holder->transform());
    auto* sprite = engine::GameObject::create("Finger", holder->transform())->addComponent<gui::UISprite>();
    sprite->setSpriteName(Tuto_Arrow::fingerPoint);
}

void Tuto_Templates::buildPanel(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
}

void Tuto_Templates::buildTopBotBar(engine::GameObject* root) {
    root->addComponent<gui::UIWidget>();
    engine::GameObject::create("TopBar", root->transform())->addComponent<gui::UIWidget>();
    engine::GameObject::create("BotBar", root->transform())->addComponent<gui::UIWidget>();
}

void Tuto_Templates::registerPanelTemplate(const std::string& name) {
    // Block-touch panels swallow the touches outside their cut-out; black and arrow panels
    // only dim or carry a finger.
    if (Tuto_BlockTouch::isBlockTouchTemplate(name.c_str()))
        tutoTemplatesRegister(name, Tuto_BlockTouch::build);
    else
        tutoTemplatesRegister(name, buildPanel);
}

void Tuto_Templates::registerTemplates() {
    tutoTemplatesRegister("TutoArrow", buildArrow);
    for (const auto& name : battlePanelNames()) registerPanelTemplate(name);
    tutoTemplatesRegister(Tuto_StartUpPopupController::TemplateName,
                          Tuto_StartUpPopupController::buildTemplate);
    tutoTemplatesRegister(TopBotBarTemplateName, buildTopBotBar);
}

void Tuto_Templates::registerFactories() {
    tutoTemplatesRegisterOnlyFactories = true;
    registerTemplates();
    // Has to be lowered again: left raised, a later registerTemplates would skip the pool entries
    // without a word.
    tutoTemplatesRegisterOnlyFactories = false;
}
