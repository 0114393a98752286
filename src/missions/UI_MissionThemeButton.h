#pragma once
// The switch between the two sets of themes a mission screen lists (main and special
// themes, or the two locked kinds): it names the set a tap switches to, marks it when one
// of its themes runs a bonus event, and can be locked behind a feature with the name of the
// map that unlocks it. The switch table is a plain function.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/MissionThemeType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Collider;
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIButton;
class UIEventTrigger;
class UILabel;
}  // namespace gui

class UI_MissionThemeButton : public engine::MonoBehaviour {
public:
    // What a listed set shows: the name of the other set, the kinds examined for a running
    // bonus, and the art.
    struct SwitchRow {
        const char* nameKey;
        std::vector<MissionThemeType> bonusKinds;
        int artIndex;
    };
    // Raises ArgumentException for a kind that is no listed set.
    static SwitchRow switchRow(MissionThemeType listed);
    // The set a tap switches to; None for a kind without a switch.
    static MissionThemeType switchedType(MissionThemeType listed);

    std::array<std::shared_ptr<engine::PoolTemplate>, 4> missionThemeTemplates;  // the art, by index
    // The served pictures of the art, by index: the set a tap switches to.
    static constexpr std::array<const char*, 4> kArtPictures = {"mission_switch_special", "mission_switch_main",
                                                                "mission_switch_timelimit_locked",
                                                                "mission_switch_special_locked"};
    // The four art templates the screens give their switch: each shows its served picture
    // (a missing one is logged by name and the art is shown without it).
    static std::array<std::shared_ptr<engine::PoolTemplate>, 4> artTemplates();
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> lvLabel;
    engine::Ref<engine::GameObject> specialEventIcon;
    engine::Ref<engine::GameObject> levelLockedIcon;
    engine::Ref<engine::Collider> buttonCollider;
    engine::Ref<gui::UIButton> levelLockedButton;
    engine::Ref<engine::GameObject> missionThemeContainer;
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    engine::Ref<engine::GameObject> missionTheme;  // the art instance now shown

    // The switch's own tap handler comes first in the event trigger's click list.
    static void buildTemplate(engine::GameObject* root);

    void init(MissionThemeType type) { SwitchMission(type); }
    MissionThemeType MissionType() const { return missionType; }
    void setMissionType(MissionThemeType type) { SwitchMission(type); }
    void SwitchMission(MissionThemeType type);
    virtual void OnMissionThemeClick();
    void setUserLevelLock(bool isUnLocked, const std::string& stageId);
    void onDespawned() override;

private:
    MissionThemeType missionType = MissionThemeType::None;
};
