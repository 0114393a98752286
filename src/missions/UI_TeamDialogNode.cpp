/*
 * Fills a team page with hero nodes spawned from the UI pool and gives them back when the page is
 * despawned. init sets the number, dots and skill texts, then puts one node into the place of each
 * team position and wires that place's detail popup back to the page. teamHeroNodeList links the
 * methods: init fills it, OnCloseHeroDetail searches it and reset empties it. A page that is
 * filled again needs reset first, because init clears the list without returning the nodes to the
 * pool.
 */
#include "missions/UI_TeamDialogNode.h"

#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

using TeamDialogRoll = UserHeroTeam::JobRoll;

// The position container's index for a team position.
int teamDialogSlot(TeamDialogRoll roll) { return static_cast<int>(roll) - static_cast<int>(TeamDialogRoll::Leader); }

// Finds the row whose hero_skill_id equals the hero's leader_skill_id; null rows are skipped, and
// a hero without heroData gets null. The result points into the caller's list, so it is valid only
// while that list keeps the row.
const SkillData* teamDialogSkillOf(const UserHero& hero, const std::vector<std::shared_ptr<SkillData>>& skills) {
    if (!hero.heroData) return nullptr;
    for (const auto& s : skills)
        if (s && s->hero_skill_id == hero.heroData->leader_skill_id) return s.get();
    return nullptr;
}

}  // namespace

// init and OnCloseHeroDetail pass this name to the skeleton loaders, so it has to be set before
// either runs.
void UI_TeamDialogNode::awake() { shader = kShaderName; }

void UI_TeamDialogNode::init(int pageNumber, int teamCount, std::shared_ptr<UserHeroTeam> t,
                             UserFriend::FriendStatus status, const std::vector<std::shared_ptr<SkillData>>* skills) {
    // The parameter is empty after this move; the code below has to use the member team.
    team = std::move(t);
    friendStatus = status;
    if (auto* s = numberSprite.get()) s->setSpriteName("TitleTeamType_" + std::to_string(pageNumber));

    // With fewer than two teams the dots are left exactly as they are, neither hidden nor moved.
    if (teamCount >= 2)
        if (engine::GameObject* dots = pageDotContainer.get()) {
            std::vector<engine::Transform*> children;
            for (engine::Transform* c : dots->transform()->children()) children.push_back(c);
            for (size_t k = 0; k < children.size(); ++k) {
                // Dots are counted from 1 to match pageNumber, so the dot with i equal to
                // pageNumber gets the sprite of the current page.
                const int i = static_cast<int>(k) + 1;
                if (i > teamCount) {
                    children[k]->gameObject()->setActive(false);
                    continue;
                }
                children[k]->gameObject()->setActive(true);
                if (auto* sprite = children[k]->gameObject()->getComponent<gui::UISprite>())
                    sprite->setSpriteName(i == pageNumber ? "Page001" : "Page002");
                // The last visible dot sits at x = 0 and the others extend to the left: with three
                // teams the dots are at -102, -51 and 0.
                children[k]->setLocalPosition(engine::Vector3(kDotGap * static_cast<float>(i - teamCount), 0, 0));
            }
        }

    teamHeroNodeList.clear();
    std::string leaderName, leaderDesc, friendName, friendDesc;
    // Writes all four labels from the strings collected so far, with the localized "empty" text
    // for each one still missing. It captures the strings by reference, so a later call picks up
    // what the hero loop has filled in.
    auto showSkills = [&] {
        WidgetSet::setText(leaderSkillNameLabel, leaderName.empty() ? LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]") : leaderName);
        WidgetSet::setText(leaderSkillDescLabel, leaderDesc.empty() ? LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]") : leaderDesc);
        WidgetSet::setText(friendSkillNameLabel, friendName.empty() ? LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]") : friendName);
        WidgetSet::setText(friendSkillDescLabel, friendDesc.empty() ? LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]") : friendDesc);
    };
    // Called before the team check, so that a page without a team shows the empty texts and not
    // those of an earlier team.
    showSkills();
    if (!team) {
        DebugHelper::LogError("UI_TeamDialogNode: init without a team");
        return;
    }
    // A missing leader is only logged: the other heroes are still placed and the leader's texts
    // stay at the empty ones.
    if (!team->teamHeroDict.count(TeamDialogRoll::Leader) || !team->teamHeroDict.at(TeamDialogRoll::Leader))
        DebugHelper::LogWarning("UI_TeamDialogNode: team " + std::to_string(team->team_id) + " has no leader hero");

    // The callbacks stored on the places hold this Ref and not a plain pointer, so a popup closed
    // after the page is gone does nothing.
    engine::Ref<UI_TeamDialogNode> self(this);
    for (const auto& [roll, hero] : team->teamHeroDict) {
        if (!hero) continue;
        // Relies on the job rolls being numbered in the same order as userHeroContainerList, with
        // the leader at index 0.
        const int slot = teamDialogSlot(roll);
        // A position outside the list or with an empty place is logged and skipped before anything
        // is spawned, so no node has to be given back here.
        if (slot < 0 || slot >= static_cast<int>(userHeroContainerList.size()) || !userHeroContainerList[static_cast<size_t>(slot)]) {
            DebugHelper::LogError("UI_TeamDialogNode: no place for team position " + std::to_string(static_cast<int>(roll)));
            continue;
        }
        // This t is the spawned node's transform and hides the team parameter of the same name.
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("UI_TeamDialogNode: the hero node template has no UI_TeamHeroNode");
            // The object did come from the pool, so it has to go back; it never enters
            // teamHeroNodeList, and reset would not find it.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        node->init(hero, true);
        node->showLv(true);
        node->showStar(true);
        node->showStage(true);
        if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->SetShader(shader);

        // Only these two positions have skill labels. Without a skills list their texts stay empty
        // and no warning is logged.
        if (roll == TeamDialogRoll::Leader || roll == TeamDialogRoll::Friend) {
            if (skills) {
                if (const SkillData* row = teamDialogSkillOf(*hero, *skills)) {
                    std::string& name = roll == TeamDialogRoll::Leader ? leaderName : friendName;
                    std::string& desc = roll == TeamDialogRoll::Leader ? leaderDesc : friendDesc;
                    name = LocalizationHelper::GetLocalizedString(row->name);
                    // The tags are converted after the lookup because they are part of the
                    // localized text, and the hero is passed along for their values.
                    desc = TagsConversionHelper::ConvertSkillTags(*hero, LocalizationHelper::GetLocalizedString(row->description));
                } else {
                    DebugHelper::LogWarning("UI_TeamDialogNode: no leader skill row " +
                                            std::to_string(hero->heroData ? hero->heroData->leader_skill_id : 0) +
                                            " for hero " + std::to_string(hero->heroId));
                }
            }
        }
        // Runs for every placed hero, so the order in which the dictionary yields leader and
        // friend does not matter.
        showSkills();

        engine::Transform* place = userHeroContainerList[static_cast<size_t>(slot)].get();
        WidgetHelper::AddChild(place->gameObject(), t->gameObject());
        // Gives the place the hero for its detail popup, and the callback through which the page
        // restores the shader afterwards.
        if (auto* detail = place->gameObject()->getComponent<UI_ShowDetail>()) {
            detail->userHero = hero;
            detail->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> closed) {
                if (self) self->OnCloseHeroDetail(std::move(closed));
            };
        }
        // The scroll view is searched among the page's parents, so the page must already hang
        // below it when init runs.
        if (auto* drag = place->gameObject()->getComponent<gui::UIDragScrollView>())
            drag->scrollView = engine::Ref<gui::UIScrollView>(gameObject()->getComponentInParent<gui::UIScrollView>());
        // Set after AddChild because a local position counts from the parent, here the place: the
        // hero stands 50 units below its origin.
        t->setLocalPosition(engine::Vector3(0, -50, 0));
        teamHeroNodeList.emplace_back(node);
    }
}

// Matches by userHeroId and not by pointer, so a different UserHero object for the same hero still
// finds its node. Nodes that are gone or hold no hero are passed over, and the search stops at the
// first match.
void UI_TeamDialogNode::OnCloseHeroDetail(std::shared_ptr<UserHero> userHero) {
    if (!userHero) return;
    for (const auto& ref : teamHeroNodeList) {
        UI_TeamHeroNode* node = ref.get();
        if (!node || !node->userHero() || node->userHero()->userHeroId != userHero->userHeroId) continue;
        if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->SetShader(shader);
        return;
    }
}

// Returns the nodes that still exist to the pool, then clears hero and callback on each place. The
// places belong to the page and stay, so without this a reused page would keep the old team's
// heroes alive and open their details. The team pointer and the texts are left alone until the
// next init.
void UI_TeamDialogNode::reset() {
    for (const auto& ref : teamHeroNodeList)
        if (UI_TeamHeroNode* node = ref.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    teamHeroNodeList.clear();
    for (const auto& place : userHeroContainerList)
        if (engine::Transform* p = place.get())
            if (auto* detail = p->gameObject()->getComponent<UI_ShowDetail>()) {
                detail->userHero.reset();
                detail->OnCloseHeroDetail = nullptr;
            }
}

// Emptying the page here means that it holds no hero nodes while it waits in the pool.
void UI_TeamDialogNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void UI_TeamDialogNode::buildTemplate(engine::GameObject* root) {
    auto* page = root->addComponent<UI_TeamDialogNode>();
    root->addComponent<gui::UIWidget>()->setDimensions(700, 420);
    auto child = [](const char* name, engine::GameObject* parent) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](const char* name, engine::GameObject* parent) {
        return engine::Ref<gui::UILabel>(child(name, parent)->addComponent<gui::UILabel>());
    };
    engine::GameObject* number = child("NumberContainer", root);
    page->numberContainer = engine::Ref<engine::GameObject>(number);
    page->numberSprite = engine::Ref<gui::UISprite>(child("NumberSprite", number)->addComponent<gui::UISprite>());
    engine::GameObject* dots = child("PageDotContainer", root);
    page->pageDotContainer = engine::Ref<engine::GameObject>(dots);
    // Five dots, one for each page of up to five teams; init hides those beyond the team count.
    for (int i = 0; i < 5; ++i) child(("Dot" + std::to_string(i)).c_str(), dots)->addComponent<gui::UISprite>();
    // The order fixes the index of each place in userHeroContainerList and must match the
    // numbering that teamDialogSlot computes.
    const char* places[] = {"Leader", "Member_1", "Member_2", "Member_3", "Friend"};
    float x = -280;
    for (const char* name : places) {
        engine::GameObject* place = child(name, root);
        place->transform()->setLocalPosition(engine::Vector3(x, 0, 0));
        // Five places 140 apart starting at -280 end at 280, which centres the row on the page.
        x += 140;
        place->addComponent<gui::UIWidget>()->setDimensions(120, 160);
        place->addComponent<UI_ShowDetail>();
        place->addComponent<gui::UIDragScrollView>();
        page->userHeroContainerList.emplace_back(place->transform());
    }
    page->leaderSkillNameLabel = label("LeaderSkillName", root);
    page->leaderSkillDescLabel = label("LeaderSkillDesc", root);
    page->friendSkillNameLabel = label("FriendSkillName", root);
    page->friendSkillDescLabel = label("FriendSkillDesc", root);
    page->teamHeroNodeTemplate = UI_TeamHeroNode::poolTemplate();
}

std::shared_ptr<engine::PoolTemplate> UI_TeamDialogNode::poolTemplate() {
    // One template for every user, so the pooled instances are shared.
    static const std::shared_ptr<engine::PoolTemplate> tpl = engine::PoolTemplate::fromFactory("UI_TeamDialogNode", [](engine::Transform* parent) {
        // The new object is created under the parent the pool passes in, and buildTemplate then
        // adds the page component and all its children.
        engine::GameObject* go = engine::GameObject::create("UI_TeamDialogNode", parent);
        buildTemplate(go);
        return go;
    });
    return tpl;
}
