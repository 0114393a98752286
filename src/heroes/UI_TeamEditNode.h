#pragma once
// One page of the teams tab of the hero management screen: the four positions of one team
// (leader and three members, never the lent friend), each a HeroEditSlot with the hero's
// model and its hp, attack and critical values, plus the team's attack per element, its
// total hp and the leader's leader skill. A tap on a slot asks the teams tab to open the
// team-slot selector; the page applies the pick to itself and to the team object and tells
// the teams tab, which keeps the change for saving.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "heroes/ITeamEditCallBack.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
class PoolTemplate;
class Transform;
}  // namespace engine
namespace gui {
class UIDragScrollView;
class UILabel;
class UIProgressBar;
}  // namespace gui
class TeamEditController;
class UI_ShowDetail;
class UI_TeamHeroNode;

// One position of a team page.
class HeroEditSlot {
public:
    UserHeroTeam::JobRoll jobRoll = UserHeroTeam::JobRoll::Leader;
    engine::Ref<engine::GameObject> slot;  // carries the drag-scroll component
    engine::Ref<UI_ShowDetail> uiShowDetail;
    engine::Ref<engine::Transform> skeletonContainer;
    engine::Ref<gui::UILabel> hpLabel, attackLabel, criticalLabel;
    engine::Ref<gui::UILabel> emptyLabel;
    engine::Ref<gui::UILabel> swallowCountLabel;
    engine::Ref<UI_TeamHeroNode> teamHeroNode;  // none while empty

    // Takes the model widget (none: empty), then refreshes.
    void UpdateSlot(UI_TeamHeroNode* node);
    // Shows the slot's hero, or the empty look.
    void UpdateSlot();
    // Empties the slot, returning its model to the pool.
    void reset();
    // The model's scales back to one and the model to the pool; the slot keeps no model.
    void releaseModel();
    const std::shared_ptr<UserHero>& hero() const;
};

class UI_TeamEditNode : public engine::MonoBehaviour, public ITeamEditCallBack {
public:
    using OnTeamEditCallBack = std::function<void(int, std::shared_ptr<UserHeroTeam>)>;
    static constexpr const char* kShaderName = "QB/Skeleton";
    static constexpr float kModelScale = 1.4f;

    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    std::vector<HeroEditSlot> heroEditSlots;  // index i: job roll i + 1
    engine::Ref<gui::UILabel> leaderSkillNameLabel, leaderSkillDesciptionLabel;
    engine::Ref<gui::UILabel> fireAttackValueLabel, waterAttackValueLabel, woodAttackValueLabel, thunderAttackValueLabel;
    engine::Ref<gui::UILabel> fireAttackLabel, waterAttackLabel, woodAttackLabel, thunderAttackLabel;
    engine::Ref<gui::UILabel> heroEmpty1Label, heroEmpty2Label, heroEmpty3Label, heroEmpty4Label;
    engine::Ref<gui::UIProgressBar> hpBar;
    engine::Ref<gui::UILabel> hpValueLabel;
    int teamNum = 0;
    int32_t teamID = 0;
    std::shared_ptr<UserHeroTeam> team;
    std::string shader;
    engine::Ref<TeamEditController> teamEditController;
    OnTeamEditCallBack teamEditCallBack;

    int32_t TeamID() const { return teamID; }
    const std::shared_ptr<UserHeroTeam>& Team() const { return team; }

    void awake() override;
    void init(TeamEditController* controller, int pageIndex, std::shared_ptr<UserHeroTeam> userHeroTeam);
    void refreshHeroes();
    // A slot's tap, with that slot's model container.
    void OnChangeHero(engine::Transform* container);
    bool IsUserHeroHasJobRoll(int32_t userHeroId, UserHeroTeam::JobRoll jobRoll) override;
    void OnUpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) override;
    // A whole team: every entry applied in its order, then one rebuild and one report.
    void OnTeamChanged(const std::map<UserHeroTeam::JobRoll, std::shared_ptr<UserHero>>& heroes);
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);
    HeroEditSlot* GetSlotByJobRoll(UserHeroTeam::JobRoll jobRoll);
    void UpdateUI();
    void reset();
    void onDespawned() override;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    void CreateTeamHeroNodes();
    void CreateTeamHeroNode(HeroEditSlot& slot, const std::shared_ptr<UserHero>& hero);
    void UpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero);
    void applyShader(UI_TeamHeroNode* node) const;
};
