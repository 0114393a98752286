/*
 * Builds a reward row in code, fills it from a UserHero and then replays the skill experience gain
 * as a coroutine. init sets the row to where the replay begins and has MissionResultRules work out
 * the levels the gain runs through. updateActiveSkillExp plays those levels one after another, so
 * it has to run after init. The two share the gain, the level stack, _originalExp and
 * _originalLevel; the last two double as running values and move on while the bar fills.
 */
#include "map/UI_HeroRewardDetailNode.h"

#include <string>

#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/SkillData.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTween.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {
// W has to be named by the caller, as it can't be deduced from the arguments.
template <typename W>
engine::Ref<W> heroRewardNodeWidget(engine::Transform* parent, const char* name) {
    return engine::Ref<W>(engine::GameObject::create(name, parent)->addComponent<W>());
}
}  // namespace

// The widgets hang under Body, not under the row object itself, so moving or hiding Body takes
// them all along. They hold no hero data until init is called.
UI_HeroRewardDetailNode* UI_HeroRewardDetailNode::build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::create("HeroRewardDetailNode", parent);
    auto* node = go->addComponent<UI_HeroRewardDetailNode>();
    engine::GameObject* b = engine::GameObject::create("Body", go->transform());
    auto* bw = b->addComponent<gui::UIWidget>();
    bw->setDimensions(1000, 120);
    node->body = engine::Ref<gui::UIWidget>(bw);
    engine::Transform* t = b->transform();
    node->heroNameLabel = heroRewardNodeWidget<gui::UILabel>(t, "HeroNameLabel");
    node->skillNameLabel = heroRewardNodeWidget<gui::UILabel>(t, "SkillNameLabel");
    node->heroLevelLabel = heroRewardNodeWidget<gui::UILabel>(t, "HeroLevelLabel");
    node->skillCountDownLabel = heroRewardNodeWidget<gui::UILabel>(t, "SkillCountDownLabel");
    node->skillLevelLabel = heroRewardNodeWidget<gui::UILabel>(t, "SkillLevelLabel");
    node->heroIconTexture = heroRewardNodeWidget<gui::UITexture>(t, "HeroIconTexture");
    engine::GameObject* bar = engine::GameObject::create("SkillExpBar", t);
    auto* pb = bar->addComponent<gui::UIProgressBar>();
    pb->foregroundWidget = engine::Ref<gui::UIWidget>(
        engine::GameObject::create("Foreground", bar->transform())->addComponent<gui::UIWidget>());
    node->skillExpBar = engine::Ref<gui::UIProgressBar>(pb);
    engine::GameObject* up = engine::GameObject::create("SkillExpUpContainer", t);
    // updateActiveSkillExp reads this height back as the rest position: from y = 40 the container
    // drops to -10, rises by 50 and then bobs between 40 and 0.
    up->transform()->setLocalPosition({300, 40, 0});
    node->skillExpUpContainer = engine::Ref<gui::UIWidget>(up->addComponent<gui::UIWidget>());
    // Parented to the container, so showing or moving the container carries the text with it.
    node->skillExpLabel = heroRewardNodeWidget<gui::UILabel>(up->transform(), "SkillExpLabel");
    return node;
}

// Queries the database afresh on each call. The result is null without a user hero or hero data,
// or when the query finds nothing; both callers stop their skill part on null.
std::shared_ptr<SkillData> UI_HeroRewardDetailNode::activeSkill() const {
    if (!_userHero || !_userHero->heroData) return nullptr;
    return InfoController::GetInstance()->getDBInfo<SkillData>(DatabaseGManager::QueryEnum::GetSkillBySkillId,
                                                               {_userHero->heroData->active_skill_id});
}

// Writes for example "Lv3/10". The second number is maxLevel_, so init has to set that field
// before the first call.
void UI_HeroRewardDetailNode::setLevelText(int level) {
    WidgetSet::setText(skillLevelLabel, "Lv" + std::to_string(level) + "/" + std::to_string(maxLevel_));
}

// Leaves early without a user hero, without an active skill, or at skill level 0; whatever comes
// later in the method is then not written. activeSkillExp is taken to include the added experience
// already.
void UI_HeroRewardDetailNode::init(std::shared_ptr<UserHero> userHero, int32_t addedActiveSkillExp) {
    _userHero = std::move(userHero);
    // Emptied before the first early return, so a row that is filled again doesn't replay the
    // levels of the hero it showed before.
    _uppedSkillLevelStack = MissionResultRules::LevelStack();
    _addedActiveSkillExp = addedActiveSkillExp;
    if (auto* up = skillExpUpContainer.get()) up->gameObject()->setActive(false);
    if (!_userHero) return;
    const auto& hero = _userHero->heroData;
    WidgetSet::setText(heroNameLabel, hero ? LocalizationHelper::GetLocalizedString(hero->name) : std::string());
    WidgetSet::setText(heroLevelLabel, std::to_string(_userHero->level));
    WidgetSet::setText(skillCountDownLabel, std::to_string(_userHero->activeSkillCountdown));
    if (auto* icon = heroIconTexture.get()) {
        const std::string key = "#" + (hero ? hero->asset_key : std::string()) + "-icon";
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto tex = bundles ? bundles->Load<engine::TextureAsset>(key, true) : nullptr;
        icon->setMainTexture(tex);
        if (!tex) {
            DebugHelper::Log("Texture not found." + key);
            // The whole icon object is hidden when there is no texture. The other branch switches
            // it on again, which matters when a row is refilled after a miss.
            icon->gameObject()->setActive(false);
        } else {
            icon->gameObject()->setActive(true);
        }
    }
    auto skill = activeSkill();
    if (!skill) {
        WidgetSet::setText(skillNameLabel, LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]"));
        return;
    }
    WidgetSet::setText(skillNameLabel, LocalizationHelper::GetLocalizedString(skill->name));
    // With 150 experience now and 40 of it gained, the row starts from 110. Below the level cap
    // this is a first value, replaced by startExp further down.
    _originalExp = _userHero->activeSkillExp - addedActiveSkillExp;
    _originalLevel = _userHero->activeSkillLevel;
    maxLevel_ = skill->max_level;
    // Level 0 counts as bad data: it is logged and the stack stays empty, with neither the level
    // label nor the bar written.
    if (_originalLevel == 0) {
        DebugHelper::LogError("UserHero:" + std::to_string(_userHero->userHeroId) + " active skill level = 0!");
        return;
    }
    if (_originalLevel < skill->max_level) {
        const int maxLv = skill->max_level, maxLvExp = skill->max_level_exp;
        // Gives levelStack the experience of one level's row. The lookup needs the skill's
        // max_level and max_level_exp besides the level, and nullopt marks a missing row, which an
        // exp of 0 could not do.
        auto rowExp = [maxLv, maxLvExp](int level) -> std::optional<int> {
            auto row = InfoController::GetInstance()->getDBInfo<HeroSkillLevel>(
                DatabaseGManager::QueryEnum::GetHeroSkillLevelByMaxLv_MaxLvExp_Lv, {maxLv, maxLvExp, level});
            if (!row) return std::nullopt;
            return row->exp;
        };
        _uppedSkillLevelStack = MissionResultRules::levelStack(
            _originalLevel, _userHero->activeSkillExp, addedActiveSkillExp, rowExp,
            "UI_HeroRewardDetailNode: UserHero:" + std::to_string(_userHero->userHeroId));
        _originalLevel = _uppedSkillLevelStack.startLevel;
        _originalExp = _uppedSkillLevelStack.startExp;
        setLevelText(_originalLevel);
        // Lowest level first, so the front row is the one the bar starts in. Starting at 30 in a
        // row of 120 sets the bar to 0.25; with no row, topExp is 0 and the bar shows full instead
        // of dividing by zero.
        const int topExp = _uppedSkillLevelStack.rowExps.empty() ? 0 : _uppedSkillLevelStack.rowExps.front();
        DebugHelper::Log("progressBarValue = " + std::to_string(_originalExp) + " / " + std::to_string(topExp));
        if (auto* bar = skillExpBar.get())
            bar->setValue(topExp > 0 ? static_cast<float>(_originalExp) / static_cast<float>(topExp) : 1.0f);
    } else {
        // At the cap there is no next level to fill, so the bar stands full and the stack stays
        // empty.
        setLevelText(_originalLevel);
        if (auto* bar = skillExpBar.get()) bar->setValue(1);
    }
    WidgetSet::setText(skillExpLabel, "+0");
}

// Static, with the row held through a Ref in the coroutine, because the row can be gone when a
// wait ends; self is tested again after each co_await before a field is touched. With no skill or
// no gain it ends at once and the container stays hidden, as init left it.
engine::Routine UI_HeroRewardDetailNode::updateActiveSkillExp(engine::Ref<UI_HeroRewardDetailNode> self) {
    if (!self) co_return;
    auto skill = self->activeSkill();
    if (!skill || self->_addedActiveSkillExp == 0) co_return;
    if (auto* up = self->skillExpUpContainer.get()) {
        up->gameObject()->setActive(true);
        up->setAlpha(0);
        engine::Transform* t = up->transform();
        engine::Vector3 p = t->localPosition();
        const float restY = p.y;
        p.y -= 50;
        t->setLocalPosition(p);
        engine::Ref<gui::UIWidget> upRef(up);
        // The fade runs beside the rise below and takes the same 0.3 s; only the rise is waited
        // for.
        tween::to<float>([upRef] { return upRef ? upRef->alpha() : 1.0f; },
                         [upRef](const float& a) {
                             if (auto* w = upRef.get()) w->setAlpha(a);
                         },
                         1.0f, 0.3f)
            ->setTarget(up->gameObject());
        auto rise = tween::localMoveY(t, 50, 0.3f)->setRelative();
        auto risen = engine::waitFor(rise);
        co_await risen;
        if (!self) co_return;
        // The raised text bobs down to 0 and back for as long as the row lives.
        if (auto* still = self->skillExpUpContainer.get()) {
            engine::Transform* st = still->transform();
            engine::Vector3 q = st->localPosition();
            // The bob swings between its starting height and 0, so the exact rest height is
            // written back before it starts.
            q.y = restY;
            st->setLocalPosition(q);
            tween::localMoveY(st, 0, 1.0f)->setEase(tween::Ease::OutQuad)->setLoops(-1, tween::LoopType::Yoyo);
        }
    }
    const auto steps = MissionResultRules::skillFill(self->_uppedSkillLevelStack, self->_addedActiveSkillExp,
                                                     kFillSeconds);
    // Half a second per row in the stack: three rows make the number count for 1.5 s. The count
    // runs as its own routine beside the bar fills and is not waited for.
    const float countSeconds = static_cast<float>(self->_uppedSkillLevelStack.rowExps.size()) * kFillSeconds;
    self->startRoutine("SkillExpCount",
                       WidgetHelper::updateLabelWithNewValue(self->skillExpLabel, self->_addedActiveSkillExp,
                                                             countSeconds, std::string("+"), std::nullopt));
    for (const auto& s : steps) {
        if (!self) co_return;
        const int rowExp = s.rowExp;
        engine::Ref<UI_HeroRewardDetailNode> node = self;
        // The getter and setter share _originalExp, so each fill starts where the step before
        // ended. A step to 90 in a row of 120 ends with the bar at 0.75.
        auto fill = tween::to<int>([node] { return node ? node->_originalExp : 0; },
                                   [node, rowExp](const int& v) {
                                       auto* n = node.get();
                                       if (!n) return;
                                       n->_originalExp = v;
                                       SoundGManager::Play("#sfx_004");
                                       if (auto* bar = n->skillExpBar.get())
                                           bar->setValue(rowExp > 0 ? static_cast<float>(v) / rowExp : 1.0f);
                                   },
                                   s.to, kFillSeconds);
        fill->setTarget(self->gameObject());
        auto filled = engine::waitFor(fill);
        co_await filled;
        if (!self) co_return;
        self->_originalExp = s.to;
        if (s.levelUp) {
            // The next level starts empty, so its fill has to begin at 0. The bar itself keeps its
            // last value until the next fill writes one.
            self->_originalExp = 0;
            self->_originalLevel += 1;
            self->setLevelText(self->_originalLevel);
        }
    }
}

void UI_HeroRewardDetailNode::onDespawned() { DebugHelper::Log("OnDespawned:" + gameObject()->name()); }
