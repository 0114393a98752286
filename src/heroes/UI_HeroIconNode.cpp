/*
 * Draws one hero icon with its marks: selected, new, count, locked or in use, info text and empty
 * slot. The setters store a flag and redraw only on a change; markStateOf turns the flags into
 * what should be visible, and Refresh, Dim and showCountOrFeeding apply it. Most marks are made on
 * demand: get() makes the widget, while built() gives only one that already exists. init fills the
 * icon for a hero or an empty slot, and onDespawned blanks it for the next list.
 */
#include "heroes/UI_HeroIconNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/UI_ShowDetail.h"
#include "net/UserHero.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "ui/TapFace.h"
#include "ui/TweenHelper.h"

namespace {

// Does nothing for a null widget or one already in the wanted state.
void heroIconShow(gui::UIWidget* w, bool visible) {
    if (w && w->gameObject()->activeSelf() != visible) w->gameObject()->setActive(visible);
}

// A mark not made yet is hidden already: only showing one makes it.
template <typename W>
void heroIconShow(const UI_HeroIconNodePart<W>& part, bool visible) {
    heroIconShow(visible ? part.get() : part.built(), visible);
}

// The order of the parts under the icon's root, as the template first made them all.
enum HeroIconRank : int { kRankIcon, kRankSelected, kRankNew, kRankCounter, kRankPreserved, kRankInfo, kRankSwallow, kRankEmpty, kRankCount };

template <typename W>
W* heroIconPart(engine::GameObject* parent, const char* name) {
    // For the parts the template makes up front; marks made later go through makePart, which also
    // puts them in order.
    return engine::GameObject::create(name, parent->transform())->addComponent<W>();
}

// The blink every blinking mark uses: 1 s shown, 0.2 s fades.
constexpr float kHeroIconBlinkShow = 1.0f;
constexpr float kHeroIconBlinkFade = 0.2f;

}  // namespace

// The one place that decides what the flags mean. The badge and the swallow count exclude each
// other: count 2 shows the badge, count 0 the swallow count. A hero both locked and in use gets
// the lock sprite without a blink, and any of selected, locked, in use or forceDim dims the icon.
UI_HeroIconNode::MarkState UI_HeroIconNode::markStateOf(bool selected, int countValue, bool isNew, bool locked,
                                                        bool inUse, bool forceDim) {
    MarkState m;
    m.selectedFrame = selected;
    m.counterBadge = countValue >= 1;
    m.swallowCount = !m.counterBadge;
    m.newMark = isNew;
    m.newBlinks = isNew;
    m.preserved = locked || inUse;
    if (locked) {
        m.preservedSprite = _lockSpriteName;  // the lock wins and stays steady
    } else if (inUse) {
        m.preservedSprite = _inUseSpriteName;
        m.preservedBlinks = true;
    }
    m.dimmed = selected || locked || inUse || forceDim;
    return m;
}

// Compares pointers, not ids, so a new object for the same hero is still taken. It also reaches
// the press-to-detail component, which init leaves alone. Nothing is redrawn here.
void UI_HeroIconNode::UserHero(std::shared_ptr<::UserHero> hero) {
    if (hero == userHero_) return;
    userHero_ = std::move(hero);
    if (UI_ShowDetail* d = uiShowDetail.get()) d->userHero = userHero_;
}

// --- flags ---------------------------------------------------------------------------------

void UI_HeroIconNode::setIsSelected(bool value) {
    if (IsSelected.value_ == value) return;
    IsSelected.value_ = value;
    heroIconShow(selectedFrame, value);
    // An unselected icon carries no count, so deselecting clears it and brings the swallow count
    // back.
    if (!value) CountValue = 0;
    Dim();
}

void UI_HeroIconNode::setCountValue(int value) {
    if (CountValue.value_ == value) return;
    CountValue.value_ = value;
    // A count below 1 does not make the label, but a label that exists is kept up to date.
    if (value >= 1 || counterLabel.built())
        if (gui::UILabel* l = counterLabel.get()) l->setText(std::to_string(value));
    showCountOrFeeding();
}

void UI_HeroIconNode::showCountOrFeeding() {
    // The new, lock and use flags are passed as false because the two results read here depend on
    // the count alone.
    const MarkState m = markStateOf(IsSelected.value_, CountValue.value_, false, false, false);
    heroIconShow(counterSprite, m.counterBadge);
    heroIconShow(swallowCountLabel.get(), m.swallowCount);
}

void UI_HeroIconNode::setIsNew(bool value) {
    if (IsNew.value_ == value) return;
    IsNew.value_ = value;
    Refresh();
}

void UI_HeroIconNode::setIsLock(bool value) {
    if (IsLock.value_ == value) return;
    IsLock.value_ = value;
    Refresh();
}

void UI_HeroIconNode::setIsInUse(bool value) {
    if (IsInUse.value_ == value) return;
    IsInUse.value_ = value;
    Refresh();
}

// --- drawing -------------------------------------------------------------------------------

void UI_HeroIconNode::Refresh() {
    const MarkState m = markStateOf(IsSelected.value_, CountValue.value_, IsNew.value_, IsLock.value_, IsInUse.value_);
    // An icon that was never new has no sprite here, and the whole step is skipped.
    if (gui::UISprite* s = m.newMark ? newSprite.get() : newSprite.built()) {
        heroIconShow(s, m.newMark);
        if (m.newBlinks)
            TweenHelper::FadeInOut(s, kHeroIconBlinkShow, kHeroIconBlinkFade);
        else
            tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(s)));
    }
    if (gui::UISprite* s = m.preserved ? preservedSprite.get() : preservedSprite.built()) {
        // A fade may be running and could have stopped at any alpha, so it is ended and the alpha
        // restored before the sprite is shown. Otherwise a lock that replaces the in-use mark
        // could stay half transparent.
        tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(s)));
        if (m.preserved) {
            s->setAlpha(1);
            heroIconShow(s, true);
            s->setSpriteName(m.preservedSprite);
            if (m.preservedBlinks) TweenHelper::FadeInOut(s, kHeroIconBlinkShow, kHeroIconBlinkFade);
            // Must follow setSpriteName, since the size is taken from the sprite now set.
            s->makePixelPerfect();
        } else {
            heroIconShow(s, false);
        }
    }
    Dim();
}

// forceDim is not stored, so it holds only until the next Dim, which works from the flags again.
void UI_HeroIconNode::Dim(bool forceDim) {
    gui::UISprite* s = iconSprite.get();
    if (!s) return;
    const MarkState m = markStateOf(IsSelected.value_, CountValue.value_, false, IsLock.value_, IsInUse.value_, forceDim);
    s->setColor(m.dimmed ? dimColor : normalColor);
}

void UI_HeroIconNode::ShowInfo(const std::string& text) {
    // Kept apart from the label, so info() answers without a label having been made.
    info_ = text;
    // Empty text does not make a label; it only hides and clears one that exists.
    gui::UILabel* l = text.empty() ? infoLabel.built() : infoLabel.get();
    if (!l) return;
    heroIconShow(l, !text.empty());
    l->setText(text);
}

const std::string& UI_HeroIconNode::info() const { return info_; }

void UI_HeroIconNode::init(std::shared_ptr<::UserHero> hero, bool useSprite) {
    // Clears what the previous hero left behind before the new flags are set. The hero and the
    // icon sprite are kept for the id check below.
    resetDisplay();
    if (hero) {
        // The atlas lookup runs only when the id changes. With the same id the hero object already
        // held stays in use, not the one passed in.
        if (!userHero_ || userHero_->userHeroId != hero->userHeroId) {
            // The press-to-detail component's hero is the list's to set.
            userHero_ = std::move(hero);
            if (useSprite) {
                gui::UISprite* s = iconSprite.get();
                const std::string key = userHero_->heroData ? userHero_->heroData->asset_key : std::string();
                // A hero without its content row has no icon to look up: the sprite stays blank.
                if (s && !key.empty() &&
                    QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite("#" + key + "-atlasicon", s)) {
                    Dim();
                    heroIconShow(s, true);
                }
            }
        }
        heroIconShow(emptySprite, false);
        // hero may have been moved from above, so from here on userHero_ is read. The flag is
        // written to value_ directly because the Refresh at the end draws everything once.
        IsNew.value_ = userHero_->isNew;
        // A count of 3 reads "+ 3"; at 0 the label keeps the blank text from resetDisplay.
        if (userHero_->swallowCount > 0)
            if (gui::UILabel* l = swallowCountLabel.get()) l->setText("+ " + std::to_string(userHero_->swallowCount));
    } else {
        heroIconShow(emptySprite, true);
        heroIconShow(iconSprite.get(), false);
    }
    Refresh();
}

// Returns flags and marks to their defaults without touching the hero or the icon sprite. The
// values are written directly, as each setter would redraw, and built() keeps the reset from
// making marks just to hide them.
void UI_HeroIconNode::resetDisplay() {
    IsSelected.value_ = false;
    IsNew.value_ = false;
    IsInUse.value_ = false;
    IsLock.value_ = false;
    CountValue.value_ = 0;
    info_.clear();
    if (gui::UILabel* l = infoLabel.built()) l->setText("");
    if (gui::UILabel* l = swallowCountLabel.get()) l->setText("");
    for (gui::UISprite* s : {newSprite.built(), preservedSprite.built()}) {
        if (!s) continue;
        // A blink left running would go on changing the alpha of a hidden mark.
        tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(s)));
        s->setAlpha(1);
    }
    heroIconShow(selectedFrame, false);
    heroIconShow(newSprite, false);
    heroIconShow(counterSprite, false);
    heroIconShow(preservedSprite, false);
    heroIconShow(infoLabel, false);
    heroIconShow(emptySprite, false);
    // Matches a count of 0: the label is on, with no text until init gives it some.
    heroIconShow(swallowCountLabel.get(), true);
}

// Goes further than resetDisplay: it also drops the hero, the atlas, the detail component's hero
// and the list's scroll view, so a pooled icon holds on to none of them.
void UI_HeroIconNode::reset() {
    userHero_.reset();
    if (gui::UISprite* s = iconSprite.get()) {
        s->setSpriteName("");
        s->setAtlas(nullptr);
        s->setColor(normalColor);
    }
    resetDisplay();
    if (UI_ShowDetail* d = uiShowDetail.get()) {
        d->userHero.reset();
        d->enableLock = true;
    }
    if (gui::UIDragScrollView* drag = dragScrollView.get()) drag->scrollView.reset();
}

// --- events --------------------------------------------------------------------------------

void UI_HeroIconNode::OnHeroSelected() {
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    if (heroSelectedCallback) heroSelectedCallback(this);
}

void UI_HeroIconNode::OnShowHeroDetail(std::shared_ptr<::UserHero> hero) {
    // The hero passed in can be a different object with the same id, so both copies are marked as
    // seen.
    if (hero && userHero_ && userHero_->userHeroId == hero->userHeroId) {
        hero->isNew = false;
        userHero_->isNew = false;
    }
    if (IsNew.value_) {
        IsNew.value_ = false;
        Refresh();
    }
}

// Calls one callback, never both. The component's default, set in setUp, already forwards to
// OnCloseHeroDetail, so going on after it would notify the list twice.
void UI_HeroIconNode::closeDetail() {
    UI_ShowDetail* d = uiShowDetail.get();
    if (d && d->OnCloseHeroDetail) {
        d->OnCloseHeroDetail(userHero_);
        return;
    }
    if (OnCloseHeroDetail) OnCloseHeroDetail(userHero_);
}

// --- life ----------------------------------------------------------------------------------

void UI_HeroIconNode::setUp() {
    // awake and start both call this; the flag makes the wiring happen once.
    if (setUp_) return;
    setUp_ = true;
    UI_ShowDetail* d = uiShowDetail.get();
    if (!d) {
        // An existing component is reused before one is added, so the icon does not end up with
        // two.
        d = gameObject()->getComponent<UI_ShowDetail>();
        if (!d) d = gameObject()->addComponent<UI_ShowDetail>();
        uiShowDetail = engine::Ref<UI_ShowDetail>(d);
    }
    if (!pressTrigger) pressTrigger = d->eventTrigger;
    // The callbacks capture a Ref and test it, because the component may call after the icon is
    // gone.
    engine::Ref<UI_HeroIconNode> self(this);
    d->OnShowHeroDetail = [self](std::shared_ptr<::UserHero> hero) {
        if (self) self->OnShowHeroDetail(std::move(hero));
    };
    // Lists that set their close callback on the icon hear through the component unless they
    // give the component one of their own.
    if (!d->OnCloseHeroDetail)
        d->OnCloseHeroDetail = [self](std::shared_ptr<::UserHero> hero) {
            if (self && self->OnCloseHeroDetail) self->OnCloseHeroDetail(std::move(hero));
        };
}

void UI_HeroIconNode::awake() { setUp(); }

void UI_HeroIconNode::start() {
    setUp();
    // Tells makeEmptySprite that this method has run and will not fill the caption any more.
    started_ = true;
    if (gui::UILabel* l = emptyLabel.built()) l->setText(LocalizationHelper::GetLocalizedString(kEmptyIconKey));
}

void UI_HeroIconNode::onDespawned() {
    reset();
    // A pooled icon must not call back into the list it came from.
    heroSelectedCallback = nullptr;
    OnCloseHeroDetail = nullptr;
}

// --- template ------------------------------------------------------------------------------

template <typename W>
W* UI_HeroIconNode::makePart(engine::Transform* parent, const char* name, int rank) {
    // Makes a mark under the given parent and returns null when there is no parent or the root is
    // no longer alive.
    engine::GameObject* root = gameObject();
    if (!parent || !root || !root->isAlive()) return nullptr;
    engine::GameObject* go = engine::GameObject::create(name, parent);
    // The root may have changed layer since the template was built, so a late part takes the layer
    // it has now.
    go->setLayer(root->layer());
    // Only direct children of the root are ordered. Labels inside a badge or the empty picture
    // stay where they are created.
    if (parent == root->transform()) {
        // Before the first part of a later rank that is made.
        auto at = [](gui::UIWidget* w) -> const engine::Transform* { return w ? w->transform() : nullptr; };
        // Marks are read through built(), so looking for neighbours does not make them. The icon
        // and the swallow count come with the template.
        const engine::Transform* parts[kRankCount] = {
            at(iconSprite.get()),      at(selectedFrame.built()), at(newSprite.built()),         at(counterSprite.built()),
            at(preservedSprite.built()), at(infoLabel.built()),   at(swallowCountLabel.get()), at(emptySprite.built())};
        // Marks can be made in any order yet must stack as the enum lists them. Making Info (rank
        // 5) when New (2) and SwallowCount (6) exist skips New and takes the place of
        // SwallowCount, which moves back by one. With no later part, the new one stays last.
        for (int r = rank + 1; r < kRankCount; ++r)
            if (const engine::Transform* next = parts[r]; next && next->parent() == parent) {
                go->transform()->setSiblingIndex(next->getSiblingIndex());
                break;
            }
    }
    return go->addComponent<W>();
}

gui::UISprite* UI_HeroIconNode::makeSelectedFrame() {
    gui::UISprite* s = makePart<gui::UISprite>(transform(), "Selected", kRankSelected);
    if (!s) return nullptr;
    s->setSpriteName("IconSelect001");
    // Starts hidden like the other marks, and heroIconShow switches it on once it is wanted.
    s->gameObject()->setActive(false);
    return s;
}

gui::UISprite* UI_HeroIconNode::makeNewSprite() {
    gui::UISprite* s = makePart<gui::UISprite>(transform(), "New", kRankNew);
    if (!s) return nullptr;
    s->setSpriteName("IconNew001");
    s->gameObject()->setActive(false);
    return s;
}

// The counter badge with its number.
gui::UISprite* UI_HeroIconNode::makeCounterSprite() {
    gui::UISprite* s = makePart<gui::UISprite>(transform(), "Counter", kRankCounter);
    if (!s) return nullptr;
    s->setSpriteName("IconCounter001");
    // Stored in ref_ directly: the label has no making of its own, and makeCounterLabel asks for
    // this badge and then reads ref_.
    counterLabel.ref_ = engine::Ref<gui::UILabel>(makePart<gui::UILabel>(s->transform(), "Count", kRankCount));
    s->gameObject()->setActive(false);
    return s;
}

gui::UILabel* UI_HeroIconNode::makeCounterLabel() {
    // Called for its effect: making the badge makes the label too. The result is null if the badge
    // could not be made.
    counterSprite.get();
    return counterLabel.ref_.get();
}

// Gets no sprite name here, since Refresh picks the lock or in-use one each time it shows the
// mark.
gui::UISprite* UI_HeroIconNode::makePreservedSprite() {
    gui::UISprite* s = makePart<gui::UISprite>(transform(), "Preserved", kRankPreserved);
    if (!s) return nullptr;
    s->gameObject()->setActive(false);
    return s;
}

gui::UILabel* UI_HeroIconNode::makeInfoLabel() {
    gui::UILabel* l = makePart<gui::UILabel>(transform(), "Info", kRankInfo);
    if (!l) return nullptr;
    l->gameObject()->setActive(false);
    return l;
}

// The empty-slot picture with its caption.
gui::UISprite* UI_HeroIconNode::makeEmptySprite() {
    gui::UISprite* s = makePart<gui::UISprite>(transform(), "Empty", kRankEmpty);
    if (!s) return nullptr;
    s->setSpriteName("IconEmpty001");
    gui::UILabel* caption = makePart<gui::UILabel>(s->transform(), "Caption", kRankCount);
    // Before start the caption stays blank and start fills it in; a caption made later has to get
    // its text here.
    if (started_) caption->setText(LocalizationHelper::GetLocalizedString(kEmptyIconKey));
    emptyLabel.ref_ = engine::Ref<gui::UILabel>(caption);
    s->gameObject()->setActive(false);
    return s;
}

gui::UILabel* UI_HeroIconNode::makeEmptyLabel() {
    // The same pairing as the counter: making the picture stores the caption.
    emptySprite.get();
    return emptyLabel.ref_.get();
}

void UI_HeroIconNode::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIWidget>()->setDimensions(120, 120);
    tapface::give(root);  // pressed anywhere on the icon
    auto* node = root->addComponent<UI_HeroIconNode>();
    // Icon comes before SwallowCount, and makePart later fits the other marks around these two.
    node->iconSprite = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "Icon"));
    node->iconSprite->setDimensions(120, 120);
    // The other marks are made when first needed.
    node->swallowCountLabel = engine::Ref<gui::UILabel>(heroIconPart<gui::UILabel>(root, "SwallowCount"));
    node->dragScrollView = engine::Ref<gui::UIDragScrollView>(root->addComponent<gui::UIDragScrollView>());
    engine::Ref<UI_HeroIconNode> self(node);
    gui::EventDelegate::add(root->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(node, "OnHeroSelected", [self] {
                                if (self) self->OnHeroSelected();
                            }));
    // Gives a new icon the same starting state that a reused one gets.
    node->resetDisplay();
}

std::shared_ptr<engine::PoolTemplate> UI_HeroIconNode::poolTemplate() {
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    // One template object for every list: the pool keeps one group of icons per template.
    static const std::shared_ptr<engine::PoolTemplate> heroIconNodePoolTemplate = engine::PoolTemplate::registered(kTemplateName);
    return heroIconNodePoolTemplate;
}
