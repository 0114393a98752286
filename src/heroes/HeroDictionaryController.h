#pragma once
// The dictionary tab of the hero management screen: every released hero of the game as an
// icon of a preview hero at its maximum level and stats, sorted by hero id, darkened while
// the player has never collected it. Built the first time the tab shows and then kept for
// the life of the screen object, so the released heroes and the tint are those of that build.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
class FilterBaseController;
class HeroTableViewController;
class UI_HeroIconNode;

class HeroDictionaryController : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UILabel> sortLabel;
    std::shared_ptr<engine::PoolTemplate> heroIconNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<HeroTableViewController> tableViewController;
    engine::Ref<FilterBaseController> filter;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    bool _is_ui_setup = false;

    // The screen initialises and resets no dictionary.
    void init() {}
    void reset() {}
    void setupUI();
    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void onEnable() override;

    // The preview hero of a content row at its maximum level; the maximum-level experience
    // comes from expCache (key "max_level:exp_type") or the level rows, and is cached there.
    static std::shared_ptr<UserHero> previewHero(const std::shared_ptr<HeroData>& row, std::map<std::string, int>& expCache);

    static void buildPanel(engine::GameObject* root, HeroDictionaryController* c);

private:
    std::vector<engine::EventToken> _tapTokens;
};
