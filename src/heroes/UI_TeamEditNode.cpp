/*
 * Runs one page of the team editor: four slots, each pairing stat labels with a pooled hero model,
 * plus team totals and the leader skill. init stores the team, spawns the models and calls
 * UpdateUI. Later changes go through UpdateHeroInTeam, which swaps both the model and the entry in
 * team->teamHeroDict, after which the caller recalculates the team, refreshes the page and
 * notifies teamEditCallBack. A slot has no hero field of its own but reads it from its model node,
 * so slots and teamHeroDict must change together. reset gives the models back to the pool.
 */
#include "heroes/UI_TeamEditNode.h"

#include <cmath>

#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/InfoController.h"
#include "net/UserHeroHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

using TeamEditRoll = UserHeroTeam::JobRoll;

const gui::Color kTeamEditWhite(1, 1, 1, 1);

// Stops a value label's blink and makes it plain white.
void teamEditPlain(const engine::Ref<gui::UILabel>& label) {
    gui::UILabel* l = label.get();
    if (!l) return;
    // The blink is stopped before the colour is set, otherwise its next step could write over the
    // white.
    tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(l)), false);
    l->setColor(kTeamEditWhite);
}

// Scales the container, the stars and the skeleton alike, skipping any that is absent.
// CreateTeamHeroNode applies kModelScale and releaseModel sets 1 again, so a part added here is
// covered in both directions.
void teamEditScaleModel(UI_TeamHeroNode* node, float scale) {
    const engine::Vector3 s(scale, scale, scale);
    if (engine::Transform* c = node->container.get()) c->setLocalScale(s);
    if (gui::UIWidget* stars = node->starContainer.get()) stars->transform()->setLocalScale(s);
    if (SkeletonLoader* loader = node->skeletonLoader.get())
        if (engine::Transform* model = loader->Skeleton()) model->setLocalScale(s);
}

// Rounds half to even, as the stat formulas do.
int teamEditRoundEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// --- HeroEditSlot ------------------------------------------------------------------------

const std::shared_ptr<UserHero>& HeroEditSlot::hero() const {
    // The method returns a reference, so an empty slot needs a null pointer that outlives the
    // call.
    static const std::shared_ptr<UserHero> none;
    UI_TeamHeroNode* node = teamHeroNode.get();
    return node ? node->userHero() : none;
}

void HeroEditSlot::UpdateSlot(UI_TeamHeroNode* node) {
    teamHeroNode = engine::Ref<UI_TeamHeroNode>(node);
    UpdateSlot();
}

void HeroEditSlot::UpdateSlot() {
    // A copy, so the hero stays alive for the whole update even if the model node lets go of it.
    const std::shared_ptr<UserHero> h = hero();
    UI_ShowDetail* detail = uiShowDetail.get();
    if (!h) {
        if (detail) {
            detail->userHero.reset();
            // An empty slot must not react to a long press, so the detail component is switched
            // off along with losing its hero.
            detail->setEnabled(false);
        }
        for (const auto* l : {&hpLabel, &attackLabel, &criticalLabel, &swallowCountLabel}) WidgetSet::setText(*l, "");
        if (gui::UILabel* e = emptyLabel.get()) e->gameObject()->setActive(true);
        for (const auto* l : {&hpLabel, &attackLabel, &criticalLabel}) teamEditPlain(*l);
        return;
    }
    if (detail) {
        detail->userHero = h;
        detail->setEnabled(true);
    }
    WidgetSet::setText(hpLabel, WidgetSet::wholeNumber(h->realHp()));
    WidgetSet::setText(attackLabel, WidgetSet::wholeNumber(h->realAtk()));
    WidgetSet::setText(criticalLabel, WidgetSet::wholeNumber(h->realCritical()));
    // A count of 3 shows "+ 3", and 0 shows nothing.
    WidgetSet::setText(swallowCountLabel, h->swallowCount >= 1 ? StringFormat::format("+ {0}", h->swallowCount) : std::string());
    if (gui::UILabel* e = emptyLabel.get()) e->gameObject()->setActive(false);
    // UpdateSlot runs again on every page refresh, so a blink from an earlier run is stopped
    // before the code below decides whether to start a new one.
    for (const auto* l : {&hpLabel, &attackLabel, &criticalLabel}) teamEditPlain(*l);
    // For other heroes the real values written above stay, in steady white.
    if (!UserHero::checkIfSameZodiacWithUser(h) || !h->heroData) return;

    // The player's zodiac hero: each value alternates between its value without the zodiac
    // bonus (white) and the hero's real value (cyan).
    const HeroData& row = *h->heroData;
    UserHeroHelper helper;
    // Adds the rounded extra value to the level-based one. An ex of 2.5 rounds to 2, so with a
    // calculated attribute of 100 the result is 102; an ex of 3.5 would give 104.
    auto plain = [&](float ex, int base, int max) {
        return teamEditRoundEven(ex) + helper.CalculateAttribute(base, max, h->level, row.max_level, row.attriibuteCurveValue, 1);
    };
    struct Alternation {
        engine::Ref<gui::UILabel> label;
        int plainValue;
        float realValue;
    };
    for (const Alternation& a : {Alternation{attackLabel, plain(h->exAttack(), row.base_attack, row.max_attack), h->realAtk()},
                                 Alternation{hpLabel, plain(h->exHp(), row.base_hp, row.max_hp), h->realHp()},
                                 Alternation{criticalLabel, plain(h->exCritical(), row.base_critical, row.max_critical),
                                             h->realCritical()}}) {
        gui::UILabel* l = a.label.get();
        if (!l) continue;
        // The label starts on the plain value and the callback below changes it from then on.
        l->setText(WidgetSet::wholeNumber(a.plainValue));
        // The closure outlives this loop and its temporary list, so it captures its own copies
        // instead of a reference to a.
        engine::Ref<gui::UILabel> ref = a.label;
        const int plainValue = a.plainValue;
        const float realValue = a.realValue;
        TweenHelper::FadeInOutV2(l, 0.5f, 0.1f, 0.2f, [ref, plainValue, realValue](int loops) {
            gui::UILabel* label = ref.get();
            if (!label) return;
            const float alpha = label->color().a;
            // Loop counts 0, 2 and 4 show the real value in cyan; 1, 3 and 5 show the plain value
            // in white.
            const bool boosted = loops % 2 == 0;
            // Only the colour channels change. The current alpha is carried over so that the
            // switch does not disturb the fade.
            label->setColor(boosted ? gui::Color(0, 1, 1, alpha) : gui::Color(1, 1, 1, alpha));
            label->setText(boosted ? WidgetSet::wholeNumber(realValue) : WidgetSet::wholeNumber(plainValue));
        });
    }
}

// Empties the slot and gives its model back. The reference is cleared first, so hero() is null at
// once, but the labels keep their old values until UpdateSlot or reset runs.
void HeroEditSlot::releaseModel() {
    UI_TeamHeroNode* node = teamHeroNode.get();
    teamHeroNode.reset();
    if (!node) return;
    // The pool hands this node to other users, so it leaves at normal scale.
    teamEditScaleModel(node, 1);
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
}

// Prepares the slot for the pooled page: the stats read "0", whereas UpdateSlot leaves them blank
// for an empty slot.
void HeroEditSlot::reset() {
    releaseModel();
    for (const auto* l : {&hpLabel, &attackLabel, &criticalLabel}) {
        teamEditPlain(*l);
        WidgetSet::setText(*l, "0");
    }
    WidgetSet::setText(swallowCountLabel, "");
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero.reset();
        d->setEnabled(false);
        // Drops the closure set by CreateTeamHeroNode, so the pooled slot no longer calls back
        // into this page.
        d->OnCloseHeroDetail = nullptr;
    }
}

// --- UI_TeamEditNode ---------------------------------------------------------------------

void UI_TeamEditNode::awake() {
    // The page's models use the team shader; without its name they keep the loader's own.
    shader = kShaderName;
    if (shader.empty()) DebugHelper::LogError("UI_TeamEditNode: no page shader; the models keep theirs");
}

void UI_TeamEditNode::applyShader(UI_TeamHeroNode* node) const {
    // Null nodes are accepted, so callers can pass the model of an empty slot unchecked.
    if (!node || shader.empty()) return;
    if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->SetShader(shader);
}

// Expects a fresh or reset page already placed under its scroll view, since it neither releases
// models left in the slots nor looks for the scroll view again later. A null team gives id 0 and
// an empty page.
void UI_TeamEditNode::init(TeamEditController* controller, int pageIndex, std::shared_ptr<UserHeroTeam> userHeroTeam) {
    teamEditController = engine::Ref<TeamEditController>(controller);
    teamNum = pageIndex;
    team = std::move(userHeroTeam);
    teamID = team ? team->team_id : 0;
    for (const auto* l : {&fireAttackLabel, &waterAttackLabel, &woodAttackLabel, &thunderAttackLabel})
        WidgetSet::setText(*l, LocalizationHelper::GetLocalizedString("[[common_attack_value]]"));
    for (const auto* l : {&heroEmpty1Label, &heroEmpty2Label, &heroEmpty3Label, &heroEmpty4Label})
        WidgetSet::setText(*l, LocalizationHelper::GetLocalizedString("[[common_hero_empty]]"));
    CreateTeamHeroNodes();
    // The drag areas are built without a scroll view; each one gets the view found among the
    // page's parents here, so that a swipe on a hero scrolls the pages.
    engine::Ref<gui::UIScrollView> rows(gameObject()->getComponentInParent<gui::UIScrollView>());
    for (HeroEditSlot& s : heroEditSlots)
        if (engine::GameObject* area = s.slot.get())
            if (auto* drag = area->getComponent<gui::UIDragScrollView>()) drag->scrollView = rows;
    // Comes last because it reads the heroes from the models spawned above.
    UpdateUI();
}

void UI_TeamEditNode::refreshHeroes() {
    for (HeroEditSlot& s : heroEditSlots) applyShader(s.teamHeroNode.get());
}

HeroEditSlot* UI_TeamEditNode::GetSlotByJobRoll(UserHeroTeam::JobRoll jobRoll) {
    const int r = static_cast<int>(jobRoll);
    // Rolls count from 1 and match the order in which buildTemplate adds the slots. With four
    // slots, roll 1 gives index 0, roll 4 gives index 3, and 0 or 5 gives null.
    if (r < 1 || r > static_cast<int>(heroEditSlots.size())) return nullptr;
    return &heroEditSlots[static_cast<size_t>(r - 1)];
}

void UI_TeamEditNode::CreateTeamHeroNodes() {
    if (!team) return;
    for (const auto& [roll, hero] : team->teamHeroDict) {
        // A friend's hero has no slot on this page, and UpdateUI leaves it out of the totals as
        // well.
        if (roll == TeamEditRoll::Friend) continue;
        HeroEditSlot* slot = GetSlotByJobRoll(roll);
        if (!slot) continue;
        if (!hero) {
            DebugHelper::LogWarning("UI_TeamEditNode: team " + std::to_string(teamID) + " position " +
                                    std::to_string(static_cast<int>(roll)) + " names a hero the player does not own; shown empty");
            // The null entry stays in teamHeroDict, so code that walks the map has to check the
            // hero, as UpdateUI does.
            continue;
        }
        CreateTeamHeroNode(*slot, hero);
        // Uses the roll as depth, so the hero in roll 2 sits at z 2 and no two models share a
        // plane. It is set after CreateTeamHeroNode has put the model under its container.
        if (UI_TeamHeroNode* node = slot->teamHeroNode.get())
            node->transform()->setLocalPosition(engine::Vector3(0, 0, static_cast<float>(static_cast<int>(roll))));
    }
}

// Spawns and dresses a model, then hands it to the slot. It overwrites the slot's node reference,
// so a previous model must be released beforehand, as UpdateHeroInTeam does. On failure the slot
// is left as it was.
void UI_TeamEditNode::CreateTeamHeroNode(HeroEditSlot& slot, const std::shared_ptr<UserHero>& hero) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate);
    auto* node = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    if (!node) {
        DebugHelper::LogError("UI_TeamEditNode: the hero model template has no UI_TeamHeroNode");
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return;
    }
    node->init(hero, true);
    node->showLv(true);
    node->showStar(true);
    node->showStage(true);
    teamEditScaleModel(node, kModelScale);
    applyShader(node);
    if (UI_ShowDetail* d = slot.uiShowDetail.get()) {
        // The popup may close after this page is gone, so the closure checks a reference rather
        // than keeping this.
        engine::Ref<UI_TeamEditNode> self(this);
        d->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> closed) {
            if (self) self->OnCloseHeroDetail(std::move(closed));
        };
    }
    node->UpdateSortingOrder(0);
    // From here on slot.hero() returns the new hero, and the labels and the detail component
    // follow it.
    slot.UpdateSlot(node);
    if (engine::Transform* c = slot.skeletonContainer.get()) WidgetHelper::AddChild(c->gameObject(), node->gameObject());
}

// Finds the tapped slot by its model container and asks the controller for the hero selector. An
// unknown container or a missing controller ends the call without effect.
void UI_TeamEditNode::OnChangeHero(engine::Transform* container) {
    HeroEditSlot* found = nullptr;
    for (HeroEditSlot& s : heroEditSlots)
        if (container && s.skeletonContainer.get() == container) found = &s;
    DebugHelper::Log("OnChangeHero: " + (found ? std::to_string(static_cast<int>(found->jobRoll)) : std::string("none")));
    if (!found) return;
    TeamEditController* c = teamEditController.get();
    if (!c) return;
    const auto& h = found->hero();
    // INT32_MIN is passed as the current hero's id when the slot is empty.
    c->OnShowHeroSelector(team, found->jobRoll, h ? h->userHeroId : INT32_MIN, this);
}

// Returns true when the given hero is not in that slot, and also for an empty slot or a roll
// without one. If hero 7 stands in roll 2, asking for 7 there gives false and asking for 8 gives
// true.
bool UI_TeamEditNode::IsUserHeroHasJobRoll(int32_t userHeroId, UserHeroTeam::JobRoll jobRoll) {
    HeroEditSlot* slot = GetSlotByJobRoll(jobRoll);
    if (!slot) return true;
    const auto& h = slot->hero();
    return !h || h->userHeroId != userHeroId;
}

// Replaces the hero of one position, or clears it when hero is null. It neither recalculates the
// totals nor notifies anyone; the two callers do that once their changes are complete.
void UI_TeamEditNode::UpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) {
    HeroEditSlot* slot = GetSlotByJobRoll(jobRoll);
    if (!slot) return;
    // The old model goes back to the pool before a new one is spawned, because CreateTeamHeroNode
    // would overwrite the only reference to it. Updating the slot then shows it empty in case no
    // new model follows.
    if (slot->teamHeroNode) {
        slot->releaseModel();
        slot->UpdateSlot();
    }
    if (!team) return;
    if (hero) {
        CreateTeamHeroNode(*slot, hero);
        // The move has to come after CreateTeamHeroNode, which still needs the pointer.
        team->teamHeroDict[jobRoll] = std::move(hero);
    } else {
        team->teamHeroDict.erase(jobRoll);
    }
}

void UI_TeamEditNode::OnUpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) {
    UpdateHeroInTeam(jobRoll, std::move(hero));
    // The team is recalculated before the refresh and the callback, so both see the new line-up.
    if (team) team->updateTeamMember();
    UpdateUI();
    if (teamEditCallBack) teamEditCallBack(teamNum, team);
}

// Applies several changes with one refresh and one callback at the end. Positions absent from
// heroes keep their hero, and a null entry clears one. The map must not be the team's own
// teamHeroDict, since clearing a position erases from that map during the loop.
void UI_TeamEditNode::OnTeamChanged(const std::map<UserHeroTeam::JobRoll, std::shared_ptr<UserHero>>& heroes) {
    for (const auto& [roll, hero] : heroes) UpdateHeroInTeam(roll, hero);
    if (team) team->updateTeamMember();
    UpdateUI();
    if (teamEditCallBack) teamEditCallBack(teamNum, team);
}

void UI_TeamEditNode::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    hero->isNew = false;
    for (HeroEditSlot& s : heroEditSlots) {
        const auto& h = s.hero();
        // Heroes are compared by id, so a different object for the same hero still matches. Its
        // model gets the page shader again after the detail popup closes.
        if (h && h->userHeroId == hero->userHeroId) applyShader(s.teamHeroNode.get());
    }
    if (TeamEditController* c = teamEditController.get()) c->onUserHeroUpdated(hero);
}

// Recomputes all that depends on the line-up: slot labels, skill texts and sums. It can be called
// at any time, and without a team it shows blank skill texts and zero totals.
void UI_TeamEditNode::UpdateUI() {
    for (HeroEditSlot& s : heroEditSlots) s.UpdateSlot();
    WidgetSet::setText(leaderSkillNameLabel, "");
    WidgetSet::setText(leaderSkillDesciptionLabel, "");
    double totalHp = 0;
    // Attack is summed per element 1 to 4. Heroes of element 1 with 100 and 250 and one of element
    // 3 with 80 give fire 350, wood 80 and 0 for the others.
    std::map<int, double> attack{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    if (team) {
        for (const auto& [roll, hero] : team->teamHeroDict) {
            if (roll == TeamEditRoll::Friend || !hero) continue;
            totalHp += hero->realHp();
            // A hero without its content row gets element 0, which matches no sum, so it adds to
            // the HP total only.
            const int element = hero->heroData ? hero->heroData->element : 0;
            auto it = attack.find(element);
            if (it != attack.end()) it->second += hero->realAtk();
        }
        auto leader = team->teamHeroDict.find(TeamEditRoll::Leader);
        // Without a leader the skill labels stay blank as set above. A leader whose skill row
        // cannot be found gets the empty-skill texts instead.
        if (leader != team->teamHeroDict.end() && leader->second) {
            const UserHero& h = *leader->second;
            const SkillData* skill = nullptr;
            auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
            if (settings && settings->skillDataList && h.heroData)
                for (const auto& row : *settings->skillDataList)
                    if (row && row->hero_skill_id == h.heroData->leader_skill_id) {
                        skill = row.get();
                        break;
                    }
            if (skill) {
                WidgetSet::setText(leaderSkillNameLabel, LocalizationHelper::GetLocalizedString(skill->name));
                WidgetSet::setText(leaderSkillDesciptionLabel,
                             TagsConversionHelper::ConvertSkillTags(h, LocalizationHelper::GetLocalizedString(skill->description)));
            } else {
                WidgetSet::setText(leaderSkillNameLabel, LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]"));
                WidgetSet::setText(leaderSkillDesciptionLabel, LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]"));
            }
        }
    }
    WidgetSet::setText(fireAttackValueLabel, WidgetSet::wholeNumber(attack[1]));
    WidgetSet::setText(waterAttackValueLabel, WidgetSet::wholeNumber(attack[2]));
    WidgetSet::setText(woodAttackValueLabel, WidgetSet::wholeNumber(attack[3]));
    WidgetSet::setText(thunderAttackValueLabel, WidgetSet::wholeNumber(attack[4]));
    WidgetSet::setText(hpValueLabel, WidgetSet::wholeNumber(totalHp));
    // The bar shows no ratio; it is drawn full beside the summed HP.
    if (gui::UIProgressBar* bar = hpBar.get()) bar->setValue(1);
}

void UI_TeamEditNode::reset() {
    // Routines are stopped first, so that none writes to the page after it has been cleared.
    stopAllRoutines();
    for (HeroEditSlot& s : heroEditSlots) s.reset();
    for (const auto* l : {&fireAttackValueLabel, &waterAttackValueLabel, &woodAttackValueLabel, &thunderAttackValueLabel}) {
        teamEditPlain(*l);
        if (gui::UILabel* label = l->get()) label->setAlpha(1);
        WidgetSet::setText(*l, "0");
    }
    WidgetSet::setText(leaderSkillNameLabel, "");
    WidgetSet::setText(leaderSkillDesciptionLabel, "");
    WidgetSet::setText(hpValueLabel, "0");
    team.reset();
    // The pooled page must not report to its former owner.
    teamEditCallBack = nullptr;
}

void UI_TeamEditNode::onDespawned() { reset(); }

// Builds the page in code and wires each reference the methods above use. The models are not part
// of it; they are spawned when init runs.
void UI_TeamEditNode::buildTemplate(engine::GameObject* root) {
    auto* page = root->addComponent<UI_TeamEditNode>();
    root->addComponent<gui::UIWidget>()->setDimensions(1000, 900);
    auto child = [](const std::string& name, engine::GameObject* parent) {
        return engine::GameObject::create(name, parent->transform());
    };
    auto label = [&](const std::string& name, engine::GameObject* parent) {
        return engine::Ref<gui::UILabel>(child(name, parent)->addComponent<gui::UILabel>());
    };
    engine::Ref<UI_TeamEditNode> self(page);
    const char* names[] = {"Leader", "Member_1", "Member_2", "Member_3"};
    std::vector<engine::Ref<gui::UILabel>> empties;
    for (int i = 0; i < 4; ++i) {
        HeroEditSlot s;
        // Slot i carries roll i + 1, which GetSlotByJobRoll relies on when it turns a roll into an
        // index.
        s.jobRoll = static_cast<TeamEditRoll>(i + 1);
        engine::GameObject* area = child(names[i], root);
        // The slots stand at x -375, -125, 125 and 375, centred on the page. At 220 wide and 250
        // apart they leave gaps of 30.
        area->transform()->setLocalPosition(engine::Vector3(-375 + 250 * i, 0, 0));
        area->addComponent<gui::UIWidget>()->setDimensions(220, 400);
        area->addComponent<gui::UIDragScrollView>();
        s.slot = engine::Ref<engine::GameObject>(area);
        s.uiShowDetail = engine::Ref<UI_ShowDetail>(area->addComponent<UI_ShowDetail>());
        engine::GameObject* models = child("SkeletonContainer", area);
        s.skeletonContainer = engine::Ref<engine::Transform>(models->transform());
        s.hpLabel = label("Hp", area);
        s.attackLabel = label("Attack", area);
        s.criticalLabel = label("Critical", area);
        s.emptyLabel = label("Empty", area);
        s.swallowCountLabel = label("SwallowCount", area);
        empties.push_back(s.emptyLabel);
        // A tap on the slot asks for another hero.
        engine::Ref<engine::Transform> container(models->transform());
        // UI_ShowDetail may already have added a trigger to this area, so the existing one is
        // reused and taps and long presses share it.
        auto* trigger = area->getOrAddComponent<gui::UIEventTrigger>();
        // The closure identifies the slot by its container, because a pointer into heroEditSlots
        // would not survive the vector growing.
        trigger->onClick.push_back(gui::EventDelegate([self, container] {
            if (self && container) self->OnChangeHero(container.get());
        }));
        // The slot is copied into the page, so all its references have to be set before this.
        page->heroEditSlots.push_back(s);
    }
    // These are the same labels the slots hold: init writes their text through the page fields,
    // and UpdateSlot shows or hides them.
    page->heroEmpty1Label = empties[0];
    page->heroEmpty2Label = empties[1];
    page->heroEmpty3Label = empties[2];
    page->heroEmpty4Label = empties[3];
    page->leaderSkillNameLabel = label("LeaderSkillName", root);
    page->leaderSkillDesciptionLabel = label("LeaderSkillDescription", root);
    page->fireAttackValueLabel = label("FireAttackValue", root);
    page->waterAttackValueLabel = label("WaterAttackValue", root);
    page->woodAttackValueLabel = label("WoodAttackValue", root);
    page->thunderAttackValueLabel = label("ThunderAttackValue", root);
    page->fireAttackLabel = label("FireAttack", root);
    page->waterAttackLabel = label("WaterAttack", root);
    page->woodAttackLabel = label("WoodAttack", root);
    page->thunderAttackLabel = label("ThunderAttack", root);
    page->hpBar = engine::Ref<gui::UIProgressBar>(child("HpBar", root)->addComponent<gui::UIProgressBar>());
    page->hpValueLabel = label("HpValue", root);
    page->teamHeroNodeTemplate = UI_TeamHeroNode::poolTemplate();
}

std::shared_ptr<engine::PoolTemplate> UI_TeamEditNode::poolTemplate() {
    // This template comes from a factory instead of the template registry, so the registration
    // check used by the other nodes is not needed.
    static const std::shared_ptr<engine::PoolTemplate> tpl =
        engine::PoolTemplate::fromFactory("UI_TeamEditNode", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("UI_TeamEditNode", parent);
            buildTemplate(go);
            return go;
        });
    return tpl;
}
