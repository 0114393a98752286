#pragma once
// The square hero cell of every hero list: a hero's atlas icon with its state marks over it
// (selected frame, numbered count badge, "new" mark, lock or in-use mark, dimming, the sort
// value's info text and the feeding count), or the empty-slot picture when it shows no hero.
// A tap raises heroSelectedCallback; a long press opens the hero's detail through the
// press-to-detail component on the icon's root object (the tutorial finds the icon there).
//
// The state flags are properties: assigning one runs its setter (redrawing the marks when
// the value changes), reading it gives the stored value. Which mark a state shows, and which
// wins, is one table (markStateOf), so the rules can be read and tested apart from widgets.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIRect.h"

namespace gui {
class UIDragScrollView;
class UILabel;
class UISprite;
}  // namespace gui
class UI_HeroIconNode;
class UI_ShowDetail;

// A flag of the icon: `icon->IsLock = true` runs the icon's setter, `bool(icon->IsLock)` reads
// the stored value.
template <typename T>
class UI_HeroIconNodeProperty {
public:
    using Setter = void (UI_HeroIconNode::*)(T);
    UI_HeroIconNodeProperty(UI_HeroIconNode* owner, Setter setter) : owner_(owner), setter_(setter) {}
    UI_HeroIconNodeProperty(const UI_HeroIconNodeProperty&) = delete;
    UI_HeroIconNodeProperty& operator=(const UI_HeroIconNodeProperty& o) { return *this = o.value_; }
    UI_HeroIconNodeProperty& operator=(T v) {
        (owner_->*setter_)(v);
        return *this;
    }
    operator T() const { return value_; }  // NOLINT: reads like the field it stands for
    T get() const { return value_; }

private:
    friend class UI_HeroIconNode;
    UI_HeroIconNode* owner_;
    Setter setter_;
    T value_{};
};

// A mark of the icon that is made the first time it is asked for. Most icons never show most
// of their marks, and a table of thousands of icons moves and measures every object each one
// holds: an icon is made with its picture and its feeding count, and each other mark when it
// is first needed, hidden and in its place, as the template would have it. Reading the mark
// (->, get() or as a Ref) makes it; built() only looks.
template <typename W>
class UI_HeroIconNodePart {
public:
    using Maker = W* (UI_HeroIconNode::*)();
    UI_HeroIconNodePart(UI_HeroIconNode* owner, Maker maker) : owner_(owner), maker_(maker) {}
    UI_HeroIconNodePart(const UI_HeroIconNodePart&) = delete;
    UI_HeroIconNodePart& operator=(const UI_HeroIconNodePart&) = delete;

    W* get() const;
    W* built() const { return ref_.get(); }
    W* operator->() const { return get(); }
    operator const engine::Ref<W>&() const {  // NOLINT: reads like the field it stands for
        get();
        return ref_;
    }
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class UI_HeroIconNode;
    UI_HeroIconNode* owner_;
    Maker maker_;
    mutable engine::Ref<W> ref_;
};

class UI_HeroIconNode : public engine::MonoBehaviour {
public:
    using onHeroSelectedCallBack = std::function<void(UI_HeroIconNode*)>;
    // Subscribers are added and removed by token; assigning a handler replaces them all
    // (and nullptr removes them all), as the growth lists do.
    class HeroSelectedEvent : public engine::Event<UI_HeroIconNode*> {
    public:
        HeroSelectedEvent& operator=(std::nullptr_t) {
            clear();
            return *this;
        }
        HeroSelectedEvent& operator=(onHeroSelectedCallBack handler) {
            clear();
            if (handler) subscribe(std::move(handler));
            return *this;
        }
        engine::EventToken add(onHeroSelectedCallBack handler) { return subscribe(std::move(handler)); }
        bool remove(engine::EventToken token) { return unsubscribe(token); }
        explicit operator bool() const { return !empty(); }
    };

    // What the marks show for a set of flags.
    struct MarkState {
        bool selectedFrame = false;
        bool counterBadge = false;
        bool swallowCount = true;  // the feeding count label (its text may be empty)
        bool newMark = false;
        bool newBlinks = false;
        bool preserved = false;
        const char* preservedSprite = nullptr;  // lock or in-use sprite name while shown
        bool preservedBlinks = false;
        bool dimmed = false;
    };
    static MarkState markStateOf(bool selected, int countValue, bool isNew, bool locked, bool inUse, bool forceDim = false);

    engine::Ref<gui::UISprite> iconSprite;
    UI_HeroIconNodePart<gui::UISprite> selectedFrame{this, &UI_HeroIconNode::makeSelectedFrame};
    UI_HeroIconNodePart<gui::UISprite> newSprite{this, &UI_HeroIconNode::makeNewSprite};
    UI_HeroIconNodePart<gui::UISprite> counterSprite{this, &UI_HeroIconNode::makeCounterSprite};
    UI_HeroIconNodePart<gui::UILabel> counterLabel{this, &UI_HeroIconNode::makeCounterLabel};
    UI_HeroIconNodePart<gui::UISprite> preservedSprite{this, &UI_HeroIconNode::makePreservedSprite};
    UI_HeroIconNodePart<gui::UILabel> infoLabel{this, &UI_HeroIconNode::makeInfoLabel};
    engine::Ref<gui::UILabel> swallowCountLabel;
    UI_HeroIconNodePart<gui::UISprite> emptySprite{this, &UI_HeroIconNode::makeEmptySprite};
    UI_HeroIconNodePart<gui::UILabel> emptyLabel{this, &UI_HeroIconNode::makeEmptyLabel};
    engine::Ref<UI_ShowDetail> uiShowDetail;  // found or added on the icon's object when the template has none
    engine::Ref<gui::UIDragScrollView> dragScrollView;

    UI_HeroIconNodeProperty<bool> IsSelected{this, &UI_HeroIconNode::setIsSelected};
    UI_HeroIconNodeProperty<bool> IsNew{this, &UI_HeroIconNode::setIsNew};
    UI_HeroIconNodeProperty<int> CountValue{this, &UI_HeroIconNode::setCountValue};
    UI_HeroIconNodeProperty<bool> IsLock{this, &UI_HeroIconNode::setIsLock};
    UI_HeroIconNodeProperty<bool> IsInUse{this, &UI_HeroIconNode::setIsInUse};

    gui::Color normalColor = gui::colors::rgba32(255, 255, 255, 255);
    gui::Color dimColor = gui::colors::rgba32(128, 128, 128, 255);
    static constexpr const char* _lockSpriteName = "InfoLock001";
    static constexpr const char* _inUseSpriteName = "Uesd001";

    HeroSelectedEvent heroSelectedCallback;

    // The trigger whose press starts the long press to the detail (the press-to-detail
    // component's trigger).
    engine::Ref<gui::UIEventTrigger> pressTrigger;
    // A close callback set on the icon itself: called with the hero when its detail popup
    // closes, unless the press-to-detail component was given a close callback of its own.
    std::function<void(std::shared_ptr<::UserHero>)> OnCloseHeroDetail;

    // The shown hero, or none. Setting it hands it to the press-to-detail component and
    // redraws nothing.
    const std::shared_ptr<::UserHero>& UserHero() const { return userHero_; }
    void UserHero(std::shared_ptr<::UserHero> hero);
    const std::shared_ptr<::UserHero>& userHero() const { return userHero_; }
    void setUserHero(std::shared_ptr<::UserHero> hero) { UserHero(std::move(hero)); }

    void init(std::shared_ptr<::UserHero> hero, bool useSprite);
    // A null or empty text hides the info label.
    void ShowInfo(const std::string& text);
    const std::string& info() const;
    void Refresh();
    void Dim(bool forceDim = false);
    // Bound to a tap on the icon.
    void OnHeroSelected();
    void onClick() { OnHeroSelected(); }
    // Called by the press-to-detail component once it opened the detail of its hero.
    void OnShowHeroDetail(std::shared_ptr<::UserHero> hero);
    // The hero's detail popup closed: the close callbacks hear of it.
    void closeDetail();
    void reset();
    void resetDisplay();

    void awake() override;
    void start() override;
    void onDespawned() override;

    static constexpr const char* kTemplateName = "UI_HeroIconNode";
    static constexpr const char* kEmptyIconKey = "[[common_empty_icon]]";
    static void buildTemplate(engine::GameObject* root);
    // Registers the template (again after a test reset) and gives its pool template.
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    void setIsSelected(bool value);
    void setIsNew(bool value);
    void setCountValue(int value);
    void setIsLock(bool value);
    void setIsInUse(bool value);
    void setUp();
    void showCountOrFeeding();

    // The marks made on first use, each under its parent in the template's order of the root's
    // parts (the draw order follows it).
    gui::UISprite* makeSelectedFrame();
    gui::UISprite* makeNewSprite();
    gui::UISprite* makeCounterSprite();
    gui::UILabel* makeCounterLabel();
    gui::UISprite* makePreservedSprite();
    gui::UILabel* makeInfoLabel();
    gui::UISprite* makeEmptySprite();
    gui::UILabel* makeEmptyLabel();
    template <typename W>
    W* makePart(engine::Transform* parent, const char* name, int rank);

    std::shared_ptr<::UserHero> userHero_;
    std::string info_;
    bool setUp_ = false;
    bool started_ = false;
};

template <typename W>
W* UI_HeroIconNodePart<W>::get() const {
    if (!ref_) ref_ = engine::Ref<W>((owner_->*maker_)());
    return ref_.get();
}
