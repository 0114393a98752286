#pragma once
// One page of the team pager of the mission detail screen: the team's number, a row of
// page dots, the five heroes of the team standing in their places (the leader, three
// members and the lent friend's hero) and the texts of the leader's and the friend hero's
// leader skills.
#include <memory>
#include <string>
#include <vector>

#include "net/UserFriend.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class SkillData;
class UI_TeamHeroNode;
class UserHero;
class UserHeroTeam;
namespace engine {
class GameObject;
class PoolTemplate;
class Transform;
}  // namespace engine
namespace gui {
class UILabel;
class UISprite;
}  // namespace gui

class UI_TeamDialogNode : public engine::MonoBehaviour {
public:
    static constexpr const char* kShaderName = "QB/Skeleton";
    static constexpr float kDotGap = 51;

    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    engine::Ref<gui::UISprite> numberSprite;
    engine::Ref<engine::GameObject> numberContainer;
    engine::Ref<engine::GameObject> pageDotContainer;  // its children are the dots
    // Leader, Member_1, Member_2, Member_3, Friend.
    std::vector<engine::Ref<engine::Transform>> userHeroContainerList;
    engine::Ref<gui::UILabel> leaderSkillNameLabel, leaderSkillDescLabel;
    engine::Ref<gui::UILabel> friendSkillNameLabel, friendSkillDescLabel;

    std::vector<engine::Ref<UI_TeamHeroNode>> teamHeroNodeList;
    std::string shader;  // looked up when the page object is made
    std::shared_ptr<UserHeroTeam> team;
    UserFriend::FriendStatus friendStatus = UserFriend::FriendStatus::NotFriend;

    void awake() override;
    // Fills the page: number from 1, the count of teams, the team, the lender's relation and
    // the leader-skill rows (may be none).
    void init(int pageNumber, int teamCount, std::shared_ptr<UserHeroTeam> team, UserFriend::FriendStatus friendStatus,
              const std::vector<std::shared_ptr<SkillData>>* skills);
    // The hero's detail popup closed: its model gets the page's shader again.
    void OnCloseHeroDetail(std::shared_ptr<UserHero> userHero);
    void reset();
    void onDespawned() override;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();
};
