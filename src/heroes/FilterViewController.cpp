/*
 * Presets a dialog from a list's filter controller, tracks its toggles while it is open, and hands
 * the result back on confirm. init copies the delegate's choice into includedElements and sortMode
 * and sets the toggles to match; toggle events update those two fields, and OnConfirm passes them
 * to the delegate's Filter once the panel has faded out. Despawning runs reset, which forgets the
 * delegate and kills a pending fade. buildTemplate wires the toggles and the button to these
 * methods, and the handlers find their row by comparing the current toggle with the stored ones.
 */
#include "heroes/FilterViewController.h"

#include <atomic>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/IFilterDelegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/WidgetSet.h"

namespace {

using FilterViewSortMode = FilterViewController::SortMode;

// The name goes to logs and the key to the localiser. A row is found by the numeric SortMode
// alone, so a mode added to the enum needs its row at the same position: Attack is 5 and reads the
// sixth row.
struct FilterViewModeEntry {
    const char* name;
    const char* key;
};

// Indexed by mode value.
const FilterViewModeEntry kFilterViewModes[] = {
    {"None", ""},
    {"Level", "[[common_filter_level]]"},
    {"Rarity", "[[common_filter_rarity]]"},
    {"CriticalRate", "[[common_filter_critical_rate]]"},
    {"HP", "[[common_filter_hp]]"},
    {"Attack", "[[common_filter_attack]]"},
    {"CriticalPower", "[[common_filter_critical_power]]"},
    {"Skill", "[[common_filter_skill]]"},
    {"Race", "[[common_filter_race]]"},
    {"MergeMaterial", "[[common_filter_merge_material]]"},
    {"Order", "[[common_filter_order]]"},
    {"ID", "[[common_filter_id]]"},
    {"Type", "[[common_filter_type]]"},
    {"User_Level", "[[common_filter_user_lv]]"},
    {"User_LastPlay", "[[common_filter_user_last_play]]"},
};
// Fifteen rows give 15, so the last valid mode is User_LastPlay (14) and 15 is the first value
// treated as unknown.
constexpr int kFilterViewModeCount = static_cast<int>(sizeof(kFilterViewModes) / sizeof(kFilterViewModes[0]));

// Each dialog's options form a radio group of their own, so two dialogs never share one.
std::atomic<int> filterViewNextGroup{7100};

}  // namespace

// delegate_ is a raw interface pointer and can't tell whether its object still exists; the Ref to
// the same object can, so the pointer is handed out only while that Ref is set.
IFilterDelegate* FilterViewController::filterDelegate() const { return delegateOwner_ ? delegate_ : nullptr; }

std::string FilterViewController::GetFilterText(SortMode sortMode) {
    const int v = static_cast<int>(sortMode);
    // Starts at 1, unlike sortModeName, because None has a name but an empty key: None gives an
    // empty text here and the name "None" there.
    if (v < 1 || v >= kFilterViewModeCount) return std::string();
    return LocalizationHelper::GetLocalizedString(kFilterViewModes[v].key);
}

std::string FilterViewController::sortModeName(SortMode sortMode) {
    const int v = static_cast<int>(sortMode);
    if (v < 0 || v >= kFilterViewModeCount) return std::to_string(v);
    return kFilterViewModes[v].name;
}

void FilterViewController::init(IFilterDelegate* delegate) {
    WidgetSet::setLocalizedText(levelLabel, "[[common_filter_level]]");
    WidgetSet::setLocalizedText(rarityLabel, "[[common_filter_rarity]]");
    WidgetSet::setLocalizedText(filterCriticalLabel, "[[common_filter_critical_rate]]");
    WidgetSet::setLocalizedText(hpLabel, "[[common_filter_hp]]");
    WidgetSet::setLocalizedText(attackLabel, "[[common_filter_attack]]");
    WidgetSet::setLocalizedText(criticalPowerLabel, "[[common_filter_critical_power]]");
    WidgetSet::setLocalizedText(orderLabel, "[[common_filter_order]]");
    WidgetSet::setLocalizedText(idLabel, "[[common_filter_id]]");
    WidgetSet::setLocalizedText(typeLabel, "[[common_filter_type]]");
    WidgetSet::setLocalizedText(userLevelLabel, "[[common_filter_user_lv]]");
    WidgetSet::setLocalizedText(lastPlayLabel, "[[common_filter_user_last_play]]");

    delegate_ = delegate;
    // The cross-cast finds the component behind the interface; it gives null for a null delegate
    // and for a delegate that isn't a component. In the second case the dialog is still preset,
    // but confirming finds nobody to answer.
    delegateOwner_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(delegate));
    if (!delegate) {
        DebugHelper::LogWarning("FilterViewController: init without a filter controller");
        return;
    }
    if (!delegateOwner_) delegate_ = nullptr;  // only a live component may be kept across frames
    includedElements = delegate->CurrentElements();
    // A box that flips here may raise its change event, and OnElementPressed then writes the same
    // bit the box was set from. With mask 5, Water going off computes 5 & ~2 = 5, so a nonzero
    // mask comes out of the loop unchanged.
    for (const ElementCheckBox& box : elementCheckBoxes)
        if (gui::UIToggle* t = box.uiToggle.get()) t->setValue((includedElements & box.elementType) != 0);

    sortMode = delegate->CurrentSortMode();
    if (sortMode != SortMode::None) {
        for (const SortOption& option : sortOptions)
            if (gui::UIToggle* t = option.uiToggle.get(); t && option.sortMode == sortMode) t->setValue(true);
    } else {
        for (const SortOption& option : sortOptions) {
            gui::UIToggle* t = option.uiToggle.get();
            if (!t) continue;
            // A radio option won't switch off on its own while optionCanBeNone is false, so the
            // flag is raised for the one call and then put back; otherwise an option left on from
            // the last opening would stay lit with no mode chosen.
            const bool couldBeNone = t->optionCanBeNone;
            t->optionCanBeNone = true;
            t->setValue(false);
            t->optionCanBeNone = couldBeNone;
        }
    }
    WidgetSet::setLocalizedText(popupTitle, "[[common_filter_title]]");
    WidgetSet::setLocalizedText(confirmLabel, "[[common_change_button]]");
}

// Works on the toggle whose event is being sent. With Fire and Wood on (5), switching Wood off
// gives 5 & ~4 = 1; switching Fire off after that would give 0 and takes the branch that restores
// it. A toggle that isn't among the boxes changes nothing.
void FilterViewController::OnElementPressed() {
    gui::UIToggle* current = gui::UIToggle::current();
    if (!current) return;
    for (const ElementCheckBox& box : elementCheckBoxes) {
        if (box.uiToggle.get() != current) continue;
        const int32_t bit = static_cast<int32_t>(box.elementType);
        int32_t bits = static_cast<int32_t>(includedElements);
        bits = current->value() ? (bits | bit) : (bits & ~bit);
        if (bits == 0) {
            // At least one element always stays chosen: the box comes straight back on
            // (its change event then adds the bit again).
            includedElements = static_cast<ElementType>(bit);
            current->setValue(true);
            return;
        }
        includedElements = static_cast<ElementType>(bits);
        return;
    }
}

void FilterViewController::OnFilterChange() {
    gui::UIToggle* current = gui::UIToggle::current();
    if (!current || !current->value()) return;  // switched off because another came on
    for (const SortOption& option : sortOptions) {
        if (option.uiToggle.get() != current) continue;
        sortMode = option.sortMode;
        DebugHelper::Log("Sort Mode:" + sortModeName(sortMode));
        return;
    }
}

void FilterViewController::OnConfirm() {
    gui::UIPanel* panel = popupPanel.get();
    // The answer may run frames later, when the dialog could be gone, so it holds a Ref and not a
    // bare this.
    engine::Ref<FilterViewController> self(this);
    auto answer = [self] {
        FilterViewController* dialog = self.get();
        if (!dialog) return;
        DebugHelper::Log("Sort By : " + sortModeName(dialog->sortMode));
        // Filter has to run before the despawn, which resets the dialog and would wipe the
        // delegate and both choices. self is tested again afterwards because Filter runs the
        // controller's code, which may destroy the dialog.
        if (IFilterDelegate* delegate = dialog->filterDelegate())
            delegate->Filter(dialog->includedElements, dialog->sortMode);
        if (self && dialog->removeOnClose) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, dialog->gameObject());
    };
    // A second press restarts the fade: its answer replaces the first one's.
    if (fade_) fade_->kill();
    // Without a panel there's nothing to fade, so the delegate is answered inside this call.
    if (!panel) {
        answer();
        return;
    }
    engine::Ref<gui::UIPanel> p(panel);
    fade_ = tween::to<float>([p] { return p ? p->alpha() : 0.0f; },
                             [p](const float& a) {
                                 if (p) p->setAlpha(a);
                             },
                             0.0f, QB_Setting::popupDuration)
                ->setTarget(this)
                ->onComplete(answer);
}

void FilterViewController::reset() {
    // A fade still running would otherwise deliver its answer after the dialog has gone back to
    // the pool, where another list may already have taken it.
    if (fade_) fade_->kill();
    fade_.reset();
    for (const ElementCheckBox& box : elementCheckBoxes)
        if (gui::UIToggle* t = box.uiToggle.get()) t->setValue(true);
    for (const SortOption& option : sortOptions)
        if (gui::UIToggle* t = option.uiToggle.get()) t->setValue(false);
    // Set after the toggles, whose change events can write both fields while they are being
    // switched.
    includedElements = static_cast<ElementType>(ALL_ELEMENTS);
    sortMode = SortMode::None;
    delegate_ = nullptr;
    delegateOwner_.reset();
}

void FilterViewController::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void FilterViewController::buildTemplate(engine::GameObject* root, const std::vector<SortMode>& modes,
                                         bool removeOnClose) {
    auto* panel = root->addComponent<gui::UIPanel>();
    auto* view = root->addComponent<FilterViewController>();
    view->popupPanel = engine::Ref<gui::UIPanel>(panel);
    view->removeOnClose = removeOnClose;
    engine::Ref<FilterViewController> self(view);
    auto label = [](engine::GameObject* parent, const std::string& name) {
        return engine::Ref<gui::UILabel>(
            engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    view->popupTitle = label(root, "Title");

    engine::GameObject* elements = engine::GameObject::create("Elements", root->transform());
    // The position is the bit: i = 0 gives 1 (Fire) and i = 3 gives 8 (Thunder), so this order has
    // to follow ElementType.
    const char* elementNames[] = {"Fire", "Water", "Wood", "Thunder"};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* go = engine::GameObject::create(elementNames[i], elements->transform());
        auto* toggle = go->addComponent<gui::UIToggle>();
        toggle->activeSprite = engine::Ref<gui::UIWidget>(
            engine::GameObject::create("Check", go->transform())->addComponent<gui::UISprite>());
        // Done before the handler is attached, so this first change doesn't reach
        // OnElementPressed.
        toggle->setValue(true);  // a fresh dialog shows every element
        gui::EventDelegate::add(toggle->onChange, gui::EventDelegate(view, "OnElementPressed", [self] {
                                    if (self) self->OnElementPressed();
                                }));
        view->elementCheckBoxes.push_back({engine::Ref<gui::UIToggle>(toggle), static_cast<ElementType>(1 << i)});
    }

    engine::GameObject* options = engine::GameObject::create("SortOptions", root->transform());
    // One number per build, taken atomically; every option below gets it, which is what makes them
    // exclude each other.
    const int group = filterViewNextGroup.fetch_add(1);
    for (SortMode mode : modes) {
        engine::GameObject* go = engine::GameObject::create(sortModeName(mode), options->transform());
        auto* toggle = go->addComponent<gui::UIToggle>();
        toggle->group = group;
        toggle->activeSprite = engine::Ref<gui::UIWidget>(
            engine::GameObject::create("Check", go->transform())->addComponent<gui::UISprite>());
        gui::EventDelegate::add(toggle->onChange, gui::EventDelegate(view, "OnFilterChange", [self] {
                                    if (self) self->OnFilterChange();
                                }));
        view->sortOptions.push_back({engine::Ref<gui::UIToggle>(toggle), mode});
        engine::Ref<gui::UILabel> text = label(go, "Label");
        // Fields of modes that aren't offered stay none, as userLevelLabel does in the hero
        // dialog.
        switch (mode) {
            case SortMode::Level: view->levelLabel = text; break;
            case SortMode::Rarity: view->rarityLabel = text; break;
            case SortMode::CriticalRate: view->filterCriticalLabel = text; break;
            case SortMode::HP: view->hpLabel = text; break;
            case SortMode::Attack: view->attackLabel = text; break;
            case SortMode::CriticalPower: view->criticalPowerLabel = text; break;
            case SortMode::Order: view->orderLabel = text; break;
            case SortMode::ID: view->idLabel = text; break;
            case SortMode::Type: view->typeLabel = text; break;
            case SortMode::User_Level: view->userLevelLabel = text; break;
            case SortMode::User_LastPlay: view->lastPlayLabel = text; break;
            default: break;  // skill, race and merge material have no option text
        }
    }

    engine::GameObject* confirm = engine::GameObject::create("ConfirmButton", root->transform());
    gui::EventDelegate::add(confirm->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self] {
                                if (self) self->OnConfirm();
                            }));
    view->confirmLabel = label(confirm, "Label");
}

std::shared_ptr<engine::PoolTemplate> FilterViewController::heroTemplate() {
    // Looked up on each call, since the registry can be emptied while the static handle below
    // lives on.
    if (!engine::Templates::has(kHeroTemplateName))
        engine::Templates::registerTemplate(kHeroTemplateName, [](engine::GameObject* root) {
            buildTemplate(root,
                          {SortMode::Level, SortMode::Rarity, SortMode::CriticalRate, SortMode::HP, SortMode::Attack,
                           SortMode::CriticalPower, SortMode::Order, SortMode::ID, SortMode::Type},
                          false);
        });
    // One pool template for every list, so their dialogs share one pool.
    static const std::shared_ptr<engine::PoolTemplate> filterViewHeroTemplate =
        engine::PoolTemplate::registered(kHeroTemplateName);
    return filterViewHeroTemplate;
}
