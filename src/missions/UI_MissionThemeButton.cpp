/*
 * Drives a button that stands for the set of themes not currently listed. The listed kind is the
 * only real state: a table turns it into the name, the kinds searched for a bonus and the art, and
 * a second table gives the kind a tap moves to. SwitchMission is the one path that applies a kind,
 * whether it comes from init, the setter or a tap. The art templates have to be assigned before
 * that, or the switch works without a picture. Despawning resets the kind to None, which lets the
 * next init draw everything afresh.
 */
#include "missions/UI_MissionThemeButton.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/Exceptions.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/Theme.h"
#include "missions/ThemeHelper.h"
#include "net/InfoController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"

// Each row describes the destination, not the listed set: listing Normal gives the special-mission
// name, art 0 and the three special kinds. It has to stay in step with switchedType and with the
// order of kArtPictures.
UI_MissionThemeButton::SwitchRow UI_MissionThemeButton::switchRow(MissionThemeType listed) {
    using T = MissionThemeType;
    switch (listed) {
        case T::Normal: return {"[[common_special_mission]]", {T::Weekly, T::Special, T::TimeLimit}, 0};
        case T::Weekly:
        case T::Special:
        case T::TimeLimit: return {"[[common_main_mission]]", {T::Normal}, 1};
        case T::Special_Locked: return {"[[common_timelimit_locked_mission]]", {T::TimeLimit_Locked}, 2};
        case T::TimeLimit_Locked: return {"[[common_special_locked_mission]]", {T::Special_Locked}, 3};
        default:
            // None ends up here too, so callers have to filter it out first, as SwitchMission
            // does.
            throw ArgumentException("No theme set of kind " + std::to_string(static_cast<int>(listed)), "missionType");
    }
}

// Three kinds lead to Normal but Normal leads only to Special, so two taps starting from Weekly
// end at Special, not back at Weekly. The two locked kinds simply alternate.
MissionThemeType UI_MissionThemeButton::switchedType(MissionThemeType listed) {
    using T = MissionThemeType;
    switch (listed) {
        case T::Normal: return T::Special;
        case T::Weekly:
        case T::Special:
        case T::TimeLimit: return T::Normal;
        case T::Special_Locked: return T::TimeLimit_Locked;
        case T::TimeLimit_Locked: return T::Special_Locked;
        default: return T::None;
    }
}

void UI_MissionThemeButton::buildTemplate(engine::GameObject* root) {
    auto* button = root->addComponent<UI_MissionThemeButton>();
    auto* area = root->addComponent<engine::BoxCollider>();
    area->size = engine::Vector3(200, 120, 1);
    button->buttonCollider = engine::Ref<engine::Collider>(area);
    auto* trigger = root->addComponent<gui::UIEventTrigger>();
    button->eventTrigger = engine::Ref<gui::UIEventTrigger>(trigger);
    engine::Ref<UI_MissionThemeButton> self(button);
    trigger->onClick.push_back(gui::EventDelegate([self] {
        if (self) self.get()->OnMissionThemeClick();
    }));
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    button->nameLabel = engine::Ref<gui::UILabel>(child("NameLabel")->addComponent<gui::UILabel>());
    button->lvLabel = engine::Ref<gui::UILabel>(child("LvLabel")->addComponent<gui::UILabel>());
    button->specialEventIcon = engine::Ref<engine::GameObject>(child("SpecialEventIcon"));
    button->levelLockedIcon = engine::Ref<engine::GameObject>(child("LevelLockedIcon"));
    button->missionThemeContainer = engine::Ref<engine::GameObject>(child("MissionThemeContainer"));
    // Over the same area, taking the taps while the switch is locked.
    engine::GameObject* locked = child("LevelLockedButton");
    locked->addComponent<engine::BoxCollider>()->size = engine::Vector3(200, 120, 1);
    button->levelLockedButton = engine::Ref<gui::UIButton>(locked->addComponent<gui::UIButton>());
    // Starts unlocked: the lock button is off and the root's collider takes the taps until
    // setUserLevelLock says otherwise.
    button->levelLockedButton->setIsEnabled(false);
    button->specialEventIcon->setActive(false);
    button->levelLockedIcon->setActive(false);
}

std::array<std::shared_ptr<engine::PoolTemplate>, 4> UI_MissionThemeButton::artTemplates() {
    std::array<std::shared_ptr<engine::PoolTemplate>, 4> arts;
    for (size_t i = 0; i < arts.size(); ++i) {
        // An owned copy, captured by value, because the factory may run long after this loop has
        // ended.
        const std::string picture = kArtPictures[i];
        arts[i] = engine::PoolTemplate::fromFactory("MissionThemeArt_" + picture, [picture](engine::Transform* parent) {
            auto* go = engine::GameObject::create("MissionThemeArt_" + picture, parent);
            auto* texture = go->addComponent<gui::UITexture>();
            // Loaded when an instance is made, not when the templates are created, so building the
            // array needs no picture yet.
            auto asset = QuorvelBrevint::AssetBundleManager::GetInstance()->Load<engine::TextureAsset>(picture, true);
            if (!asset) engine::Log::warning("UI_MissionThemeButton: no picture \"" + picture + "\" for its art");
            texture->setMainTexture(asset);
            return go;
        });
    }
    return arts;
}

// Replaces the art and refreshes the name and bonus mark for the newly listed kind.
void UI_MissionThemeButton::SwitchMission(MissionThemeType type) {
    // Repeating the current kind does nothing at all, so it does not refresh the bonus mark
    // either.
    if (type == MissionThemeType::None || type == missionType) return;
    const SwitchRow row = switchRow(type);  // refuses a kind that is no set before anything changes
    // The old art goes back to the pool before the reference is dropped; after that nothing here
    // could find it.
    if (auto* art = missionTheme.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, art);
    missionTheme = engine::Ref<engine::GameObject>();
    missionType = type;
    auto themes = InfoController::GetInstance()->getDBInfoList<Theme>(DatabaseGManager::QueryEnum::GetThemeList);
    if (auto* l = nameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(row.nameKey));
    // Hidden first, so the mark stays off when there is no theme list or no match.
    if (auto* icon = specialEventIcon.get()) icon->setActive(false);
    if (themes)
        for (const auto& t : *themes) {
            if (!t) continue;
            bool examined = false;
            for (MissionThemeType k : row.bonusKinds) examined = examined || t->missionThemeType == k;
            // The kind is tested before the bonus check, so that check runs only for themes of the
            // other set. With Normal listed, a TimeLimit theme with a bonus lights the mark and a
            // Normal theme with one does not. One match is enough.
            if (examined && ThemeHelper::checkThemeBonus(*t)) {
                if (auto* icon = specialEventIcon.get()) icon->setActive(true);
                break;
            }
        }
    const auto& art = missionThemeTemplates[static_cast<size_t>(row.artIndex)];
    engine::GameObject* container = missionThemeContainer.get();
    // By now the kind, name and mark have already changed, so missing art costs only the picture
    // and a tap still switches.
    if (!art || !container) {
        engine::Log::warning("UI_MissionThemeButton: no art " + std::to_string(row.artIndex) + " to show");
        return;
    }
    if (auto* instance = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, art, container->transform()))
        missionTheme = engine::Ref<engine::GameObject>(instance->gameObject());
}

void UI_MissionThemeButton::OnMissionThemeClick() {
    engine::Log::log("OnMissionThemeClick");
    // Before init the kind is None, which maps to None, so an early tap changes nothing.
    MissionThemeType next = switchedType(missionType);
    if (next != MissionThemeType::None) SwitchMission(next);
}

// Flips the two tap areas in opposite directions, so one of them is enabled and the other is not.
// The text is written in both states, so the caller decides what an unlocked switch shows.
void UI_MissionThemeButton::setUserLevelLock(bool isUnLocked, const std::string& stageId) {
    if (auto* c = buttonCollider.get()) c->setEnabled(isUnLocked);
    if (auto* b = levelLockedButton.get()) b->setIsEnabled(!isUnLocked);
    if (auto* icon = levelLockedIcon.get()) icon->setActive(!isUnLocked);
    if (auto* l = lvLabel.get()) l->setText(stageId);
}

void UI_MissionThemeButton::onDespawned() {
    engine::Log::log("OnDespawned:" + gameObject()->name());
    // The art is a pooled object of its own, so it is returned separately instead of leaving with
    // the button.
    if (auto* art = missionTheme.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, art);
    missionTheme = engine::Ref<engine::GameObject>();
    // Without this, an init with the same kind would return early in SwitchMission and leave the
    // reused button with no name or art.
    missionType = MissionThemeType::None;
    if (auto* l = nameLabel.get()) l->setText("");
    if (auto* l = lvLabel.get()) l->setText("");
    if (auto* icon = specialEventIcon.get()) icon->setActive(false);
    if (auto* icon = levelLockedIcon.get()) icon->setActive(false);
    // A button despawned while locked would otherwise come back with its tap area still off.
    if (auto* c = buttonCollider.get()) c->setEnabled(true);
}
