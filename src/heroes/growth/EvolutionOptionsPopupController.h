#pragma once
// The options popup of the evolution tab ("EvolutionOptionsPopup"): one cell per evolution
// path of the hero's kind; choosing one keeps its row id and closes with RIGHT.
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
class HeroEvolveData;
class UI_EvolutionOptionNode;
class UIBetterGrid;
class UserHero;

class EvolutionOptionsPopupController : public PopupBaseControllerV2 {
public:
    std::shared_ptr<UserHero> userHero;
    std::vector<std::shared_ptr<HeroEvolveData>> evolveDataList;
    int evolution_id = 0;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> grid;
    std::shared_ptr<engine::PoolTemplate> optionCellTemplate;
    std::vector<engine::Ref<UI_EvolutionOptionNode>> optionNodes;

    void init() override;
    void showPopUp() override;
    void closePopUp() override;
    void onDespawned() override;
    void OnSelectEvolutionOption(UI_EvolutionOptionNode* node);

    static void buildTemplate(engine::GameObject* root);
    // Makes "EvolutionOptionsPopup" known to the popup manager (idempotent).
    static void registerTemplate();

private:
    void releaseCells();
};
