#pragma once
// The filter dialog of the hero and friend lists: four element check boxes, a set of sort
// options and a confirm button. A list's filter controller opens it, presets it from its
// current choice and hears the new choice through IFilterDelegate::Filter on confirm.
//
// It also holds what the whole filter framework shares: the element bits, the sort modes
// with their button labels, and the type titles the hero table and friend rows show.
//
// The dialog is not a popup of the popup manager: it is a template instance under the
// first UI root that fades itself in and out and stays with its controller between
// openings (unless its template sets removeOnClose).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UILabel;
class UIPanel;
class UIToggle;
}  // namespace gui

class IFilterDelegate;

class FilterViewController : public engine::MonoBehaviour {
public:
    // Which elements a list shows, as bits (Element::Type Fire..Thunder).
    enum class ElementType : int32_t { Fire = 1, Water = 2, Wood = 4, Thunder = 8 };
    static constexpr int32_t ALL_ELEMENTS = 15;

    enum class SortMode : int32_t {
        None = 0,
        Level = 1,
        Rarity = 2,
        CriticalRate = 3,
        HP = 4,
        Attack = 5,
        CriticalPower = 6,
        Skill = 7,
        Race = 8,
        MergeMaterial = 9,
        Order = 10,
        ID = 11,
        Type = 12,
        User_Level = 13,
        User_LastPlay = 14,
    };

    struct ElementCheckBox {
        engine::Ref<gui::UIToggle> uiToggle;
        ElementType elementType = ElementType::Fire;
    };
    struct SortOption {
        engine::Ref<gui::UIToggle> uiToggle;  // one option of the dialog's radio group
        SortMode sortMode = SortMode::None;
    };

    // The titles of hero types 1..4 (the framework names types with the element words).
    static inline const std::vector<std::string> typeList{"[[common_filter_fire]]", "[[common_filter_water]]",
                                                          "[[common_filter_wood]]", "[[common_filter_thunder]]"};

    engine::Ref<gui::UIPanel> popupPanel;
    engine::Ref<gui::UILabel> popupTitle, confirmLabel;
    engine::Ref<gui::UILabel> levelLabel, rarityLabel, filterCriticalLabel, hpLabel, attackLabel, criticalPowerLabel,
        orderLabel, idLabel, typeLabel, userLevelLabel, lastPlayLabel;
    std::vector<ElementCheckBox> elementCheckBoxes;
    std::vector<SortOption> sortOptions;
    bool removeOnClose = false;
    ElementType includedElements = static_cast<ElementType>(ALL_ELEMENTS);
    SortMode sortMode = SortMode::None;

    // The controller that opened the dialog; none once that controller is gone.
    IFilterDelegate* filterDelegate() const;

    // The localised label of a list's filter button for the mode; empty for None and for
    // any value outside Level..User_LastPlay.
    static std::string GetFilterText(SortMode sortMode);
    // The mode's member name, for logs ("Level"); the number for an unknown value.
    static std::string sortModeName(SortMode sortMode);

    // Presets the dialog from the delegate's current choice.
    void init(IFilterDelegate* delegate);
    // Bound to the change event of every element check box / sort option.
    void OnElementPressed();
    void OnFilterChange();
    // Bound to the confirm button: fades out, then answers the delegate once.
    void OnConfirm();
    // Every check box on, every option off.
    void reset();
    void onDespawned() override;

    // The dialog of the hero lists: every element, the sort modes that have an option text
    // for hero lists (Level, Rarity, CriticalRate, HP, Attack, CriticalPower, Order, ID, Type).
    static constexpr const char* kHeroTemplateName = "FilterView";
    // Builds a dialog offering the given modes (each option gets its label field when the
    // mode has one). The options form a radio group of their own.
    static void buildTemplate(engine::GameObject* root, const std::vector<SortMode>& modes, bool removeOnClose);
    // Registers "FilterView" (again after a test reset) and gives its pool template.
    static std::shared_ptr<engine::PoolTemplate> heroTemplate();

private:
    engine::Ref<engine::Component> delegateOwner_;  // the delegate's component, for liveness
    IFilterDelegate* delegate_ = nullptr;
    tween::TweenPtr fade_;
};

inline FilterViewController::ElementType operator|(FilterViewController::ElementType a,
                                                   FilterViewController::ElementType b) {
    return static_cast<FilterViewController::ElementType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline int32_t operator&(FilterViewController::ElementType a, FilterViewController::ElementType b) {
    return static_cast<int32_t>(a) & static_cast<int32_t>(b);
}
