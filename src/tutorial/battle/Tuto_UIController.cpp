/*
 * Fits the battle UI to the current tutorial phase. After the base set-up the HUD is trimmed by
 * the phase string, which decides the children left visible, whether the menu button works and
 * whether the skip button shows. Button presses come in through the click handlers, which check or
 * switch the UI first and then hand over to tuto_GameController. The skill node pair fades the
 * first hero portrait in and out, and takes the leader from the running game's data. The HUD, its
 * parts and the controller may each be null, and the steps that need them are then passed over.
 */
#include "tutorial/battle/Tuto_UIController.h"

#include <vector>

#include "battle/GameController.h"
#include "battle/InGame_Hero.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UI_HeroActiveSkillTriggerNode.h"
#include "battle/view/UI_HeroInfoNode.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTween.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "ui/WidgetHelper.h"

namespace {

tween::TweenPtr tutoUIAlphaTo(gui::UIRect* rect, float to, float seconds) {
    // Both lambdas hold this ref and test it on each use, so a null rect reads as alpha 0 and is
    // never written to.
    engine::Ref<gui::UIRect> r(rect);
    auto t = tween::to<float>([r] { return r ? r->alpha() : 0.0f; },
                              [r](const float& a) {
                                  if (r) r->setAlpha(a);
                              },
                              to, seconds);
    t->setTarget(rect);
    return t;
}

bool tutoUIIsOneOf(engine::Transform* child, const std::vector<engine::Transform*>& kept) {
    // Null entries are skipped, so callers can put optional HUD parts in the list without checking
    // them first.
    for (engine::Transform* k : kept)
        if (k && k == child) return true;
    return false;
}

engine::Transform* tutoUITransformOf(engine::GameObject* go) {
    return go ? go->transform() : nullptr;
}

}  // namespace

void Tuto_UIController::setSkipButtonShown(bool shown) {
    if (skipBtn) skipBtn->gameObject()->setActive(shown);
}

std::string Tuto_UIController::currentPhase() {
    return tutoCurrentPhase();
}

void Tuto_UIController::init() {
    UIController::init();
    // Has to follow the base init, since the trimming works on the HUD as it stands and its
    // switches must be the last ones set.
    trimHUDForPhase(tutoCurrentPhase());
}

void Tuto_UIController::trimHUDForPhase(const std::string& phase) {
    // The common state comes first: menu button disabled, skip panel and skip button hidden. The
    // phase branches below only turn back on what their lesson needs, so a phase without a branch,
    // such as "5.5", ends with just these changes and all HUD children as they were.
    if (hud && hud->menuButton) hud->menuButton->setIsEnabled(false);
    if (skipPanel) skipPanel->setActive(false);
    setSkipButtonShown(false);
    if (skipBtn)
        if (auto* panel = skipBtn->gameObject()->getComponentInParent<gui::UIPanel>())
            panel->setSortingOrder(kSkipPanelSortingOrder);

    engine::Transform* hudRoot = hud ? hud->transform() : nullptr;
    if (phase == "9.3.2" || phase == "1.3") {
        std::vector<engine::Transform*> kept;
        if (phase == "9.3.2") {
            if (hud && hud->comboContainer) kept.push_back(hud->comboContainer->transform());
        } else if (hud) {
            // Some of these may be null; tutoUIIsOneOf ignores such entries.
            kept = {hud->diceTimerContainer.get(), tutoUITransformOf(hud->infoContainer.get()),
                    tutoUITransformOf(hud->infoL.get()), tutoUITransformOf(hud->infoR.get())};
        }
        // The null HUD has no children: nothing to trim.
        if (hudRoot)
            for (engine::Transform* child : hudRoot->children()) {
                // Only direct children of the HUD are switched, so a kept part stays visible only
                // if it is itself a direct child.
                bool keep = tutoUIIsOneOf(child, kept);
                if (!keep && phase == "1.3" && hud->menuButton) {
                    // The child that holds the menu is recognised by its first button being
                    // menuButton. In "1.3" it therefore stays visible, though the button was
                    // disabled above.
                    auto* first = child->gameObject()->getComponentInChildren<gui::UIButton>(true);
                    keep = first && first == hud->menuButton.get();
                }
                child->gameObject()->setActive(keep);
            }
        if (phase == "9.3.2") setSkipButtonShown(true);
        attachTopBotBar();
    } else if (phase.find("363_8") != std::string::npos) {
        // This phase is matched as a substring, unlike the exact "9.3.2" and "1.3", so "x363_8.5"
        // gets its menu button back too.
        if (hud && hud->menuButton) hud->menuButton->setIsEnabled(true);
    }
}

void Tuto_UIController::attachTopBotBar() {
    TemplateGManager* registry = TemplateGManager::GetInstance();
    // A missing registry and a missing template end the same way: an error is logged and no bar is
    // spawned.
    auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>(TopBotBarTemplateName) : nullptr;
    if (!tpl) {
        DebugHelper::LogError(std::string("Tuto_UIController: no template \"") + TopBotBarTemplateName +
                              "\".");
        return;
    }
    gui::UIRoot* root = gui::UIRoot::first();
    // The bar is spawned without a parent and then put under the first UI root; if there is no
    // root it stays unparented.
    engine::Transform* bar = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, nullptr);
    if (!bar) return;
    if (root) WidgetHelper::AddChild(root->gameObject(), bar->gameObject());
}

void Tuto_UIController::updateUI(bool tweening) {
    UIController::updateUI(tweening);
}

bool Tuto_UIController::panAllowed(const std::string& phase, bool heroSelected) {
    // A selected hero blocks the pan in every phase. Otherwise "362_8" must match exactly, while
    // "364" may stand anywhere, as in "364_2".
    if (heroSelected) return false;
    return phase == "362_8" || phase.find("364") != std::string::npos;
}

void Tuto_UIController::onPanEnemyCameraBtnClick(bool forcePan) {
    const bool heroSelected = tuto_GameController && tuto_GameController->isHeroSelected;
    const std::string phase = tutoCurrentPhase();
    if (!panAllowed(phase, heroSelected)) return;
    // In "362_8" the button is disabled before the pan starts, and only once the gate has let the
    // press through; a refused press leaves it enabled.
    if (phase == "362_8" && hud && hud->remainEnemyBtn) hud->remainEnemyBtn->setIsEnabled(false);
    panEnemyCamera(forcePan);
}

void Tuto_UIController::panEnemyCamera(bool forcePan) {
    // The call names the base class because the plain name would run the override above, which
    // leads back here. The controller's routine is started after the base pan.
    UIController::onPanEnemyCameraBtnClick(forcePan);
    if (tuto_GameController) startRoutine(tuto_GameController->onPanEnemyCameraBtnClick());
}

engine::Routine Tuto_UIController::moveRewardSpriteTo(engine::Ref<engine::Transform> node,
                                                      engine::Vector3 destination, bool enableFx) {
    return UIController::moveRewardSpriteTo(std::move(node), destination, enableFx);
}

void Tuto_UIController::forceInitHeroInfoNode_And_SkillTriggerNode_activeSkillTrigger(bool leader) {
    GameController* game = GameController::GetInstance();
    if (!hud || !game || !game->inGameData) return;
    for (const auto& hero : game->inGameData->inGameHeroList) {
        // With leader set, heroes in other positions are skipped; without it the whole list is
        // refreshed.
        if (!hero || (leader && hero->pos != InGame_Character::Hero_Pos::Leader)) continue;
        // The two dictionaries are checked separately, so a hero with an entry in only one of them
        // still gets that node updated.
        if (hud->__Tuto__heroInfoNodeDict().ContainsKey(hero))
            if (UI_HeroInfoNode* node = hud->__Tuto__heroInfoNodeDict().GetValue(hero))
                node->__Tuto__forceUpdateActiveSkillAvailible();
        if (hud->__Tuto__skillTriggerNodeDict().ContainsKey(hero))
            if (UI_HeroActiveSkillTriggerNode* node = hud->__Tuto__skillTriggerNodeDict().GetValue(hero))
                node->__Tuto__forceUpdateActiveSkillAvailible();
    }
}

// The fade is only started here, and its length is returned at once so that the caller can wait
// for it. The length is 0.3 s even when there is no portrait to fade.
float Tuto_UIController::show9_3_heroSkillNode() {
    if (!hud || hud->heroInfoContainerList.empty() || !hud->heroInfoContainerList.front()) {
        // The null HUD has no portraits; the caller's wait stays the same.
        return kSkillNodeFadeIn;
    }
    gui::UIWidget* container = hud->heroInfoContainerList.front().get();
    engine::Transform* parent = container->transform()->parent();
    gui::UIWidget* parentWidget = parent ? parent->gameObject()->getComponent<gui::UIWidget>() : nullptr;
    container->gameObject()->setActive(true);
    if (parentWidget) parentWidget->gameObject()->setActive(true);
    GameController* game = GameController::GetInstance();
    std::shared_ptr<InGame_Hero> leader = game && game->inGameData ? game->inGameData->leaderHero() : nullptr;
    if (leader && hud->__Tuto__heroInfoNodeDict().ContainsKey(leader))
        if (UI_HeroInfoNode* node = hud->__Tuto__heroInfoNodeDict().GetValue(leader)) {
            hud->__Tuto__showTriggerNode(node);
            // The trigger node is opened from code, and the portrait's own button is turned off so
            // that a press on it does nothing.
            if (node->button) node->button->setIsEnabled(false);
        }
    if (parentWidget) {
        // The parent is already active at this point, so alpha must drop to 0 before the tween
        // starts, or the portraits would show at their old alpha first.
        parentWidget->setAlpha(0);
        PresentationPace::play(tutoUIAlphaTo(parentWidget, 1, kSkillNodeFadeIn));
    }
    return kSkillNodeFadeIn;
}

void Tuto_UIController::hide9_3_heroSkillNode() {
    if (!hud) return;
    GameController* game = GameController::GetInstance();
    std::shared_ptr<InGame_Hero> leader = game && game->inGameData ? game->inGameData->leaderHero() : nullptr;
    if (leader && hud->__Tuto__heroInfoNodeDict().ContainsKey(leader))
        if (UI_HeroInfoNode* node = hud->__Tuto__heroInfoNodeDict().GetValue(leader))
            hud->__Tuto__showTriggerNode(node);
    // Done before the early return below, so the HP bar is hidden even when there are no
    // portraits.
    if (hud->hpBar) hud->hpBar->gameObject()->setActive(false);
    if (hud->heroInfoContainerList.empty() || !hud->heroInfoContainerList.front()) return;
    gui::UIWidget* container = hud->heroInfoContainerList.front().get();
    engine::Ref<engine::Transform> parent(container->transform()->parent());
    auto fade = tutoUIAlphaTo(container, 0, kSkillNodeFadeOut);
    // The parent is switched off only when the fade ends; doing it now would hide the portrait at
    // once. The lambda holds its own ref because it runs after this method has returned.
    fade->onComplete([parent] {
        if (parent) parent->gameObject()->setActive(false);
    });
    PresentationPace::play(fade);
}

void Tuto_UIController::hideHudPanel() {
    if (hud) hud->gameObject()->setActive(false);
}

void Tuto_UIController::onSkipBtnClick() {
    DebugHelper::Log("onSkipBtnClick");
    // The button is hidden before the controller is told, so it is already gone while the
    // controller handles the skip.
    setSkipButtonShown(false);
    if (tuto_GameController) tuto_GameController->onSkipBtnClick();
}

void Tuto_UIController::onSkipPanelClick() {
    DebugHelper::Log("onSkipPanelClick");
    if (skipPanel) skipPanel->setActive(false);
    // The panel leads to the same controller handler as the button, so both controls skip in the
    // same way.
    if (tuto_GameController) tuto_GameController->onSkipBtnClick();
}
