#include "heroes/UI_HeroIconNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/UIAtlasManager.h"
#include "heroes/UI_ShowDetail.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "ui/TweenHelper.h"

namespace {

void heroIconShow(gui::UIWidget* w, bool visible) {
    if (w && w->gameObject()->activeSelf() != visible) w->gameObject()->setActive(visible);
}

template <typename W>
W* heroIconPart(engine::GameObject* parent, const char* name) {
    return engine::GameObject::create(name, parent->transform())->addComponent<W>();
}

// The blink every blinking mark uses: 1 s shown, 0.2 s fades.
constexpr float kHeroIconBlinkShow = 1.0f;
constexpr float kHeroIconBlinkFade = 0.2f;

}  // namespace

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

void UI_HeroIconNode::UserHero(std::shared_ptr<::UserHero> hero) {
    if (hero == userHero_) return;
    userHero_ = std::move(hero);
    if (UI_ShowDetail* d = uiShowDetail.get()) d->userHero = userHero_;
}

// --- flags ---------------------------------------------------------------------------------

void UI_HeroIconNode::setIsSelected(bool value) {
    if (IsSelected.value_ == value) return;
    IsSelected.value_ = value;
    heroIconShow(selectedFrame.get(), value);
    if (!value) CountValue = 0;
    Dim();
}

void UI_HeroIconNode::setCountValue(int value) {
    if (CountValue.value_ == value) return;
    CountValue.value_ = value;
    if (gui::UILabel* l = counterLabel.get()) l->setText(std::to_string(value));
    showCountOrFeeding();
}

void UI_HeroIconNode::showCountOrFeeding() {
    const MarkState m = markStateOf(IsSelected.value_, CountValue.value_, false, false, false);
    heroIconShow(counterSprite.get(), m.counterBadge);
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
    if (gui::UISprite* s = newSprite.get()) {
        heroIconShow(s, m.newMark);
        if (m.newBlinks)
            TweenHelper::FadeInOut(s, kHeroIconBlinkShow, kHeroIconBlinkFade);
        else
            tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(s)));
    }
    if (gui::UISprite* s = preservedSprite.get()) {
        tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(s)));
        if (m.preserved) {
            s->setAlpha(1);
            heroIconShow(s, true);
            s->setSpriteName(m.preservedSprite);
            if (m.preservedBlinks) TweenHelper::FadeInOut(s, kHeroIconBlinkShow, kHeroIconBlinkFade);
            s->makePixelPerfect();
        } else {
            heroIconShow(s, false);
        }
    }
    Dim();
}

void UI_HeroIconNode::Dim(bool forceDim) {
    gui::UISprite* s = iconSprite.get();
    if (!s) return;
    const MarkState m = markStateOf(IsSelected.value_, CountValue.value_, false, IsLock.value_, IsInUse.value_, forceDim);
    s->setColor(m.dimmed ? dimColor : normalColor);
}

void UI_HeroIconNode::ShowInfo(const std::string& text) {
    info_ = text;
    gui::UILabel* l = infoLabel.get();
    if (!l) return;
    heroIconShow(l, !text.empty());
    l->setText(text);
}

const std::string& UI_HeroIconNode::info() const { return info_; }

void UI_HeroIconNode::init(std::shared_ptr<::UserHero> hero, bool useSprite) {
    resetDisplay();
    if (hero) {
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
        heroIconShow(emptySprite.get(), false);
        IsNew.value_ = userHero_->isNew;
        if (userHero_->swallowCount > 0)
            if (gui::UILabel* l = swallowCountLabel.get()) l->setText("+ " + std::to_string(userHero_->swallowCount));
    } else {
        heroIconShow(emptySprite.get(), true);
        heroIconShow(iconSprite.get(), false);
    }
    Refresh();
}

void UI_HeroIconNode::resetDisplay() {
    IsSelected.value_ = false;
    IsNew.value_ = false;
    IsInUse.value_ = false;
    IsLock.value_ = false;
    CountValue.value_ = 0;
    info_.clear();
    if (gui::UILabel* l = infoLabel.get()) l->setText("");
    if (gui::UILabel* l = swallowCountLabel.get()) l->setText("");
    for (gui::UISprite* s : {newSprite.get(), preservedSprite.get()}) {
        if (!s) continue;
        tween::Tweens::kill(tween::TweenId(static_cast<gui::UIWidget*>(s)));
        s->setAlpha(1);
    }
    heroIconShow(selectedFrame.get(), false);
    heroIconShow(newSprite.get(), false);
    heroIconShow(counterSprite.get(), false);
    heroIconShow(preservedSprite.get(), false);
    heroIconShow(infoLabel.get(), false);
    heroIconShow(emptySprite.get(), false);
    heroIconShow(swallowCountLabel.get(), true);
}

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
    if (hero && userHero_ && userHero_->userHeroId == hero->userHeroId) {
        hero->isNew = false;
        userHero_->isNew = false;
    }
    if (IsNew.value_) {
        IsNew.value_ = false;
        Refresh();
    }
}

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
    if (setUp_) return;
    setUp_ = true;
    UI_ShowDetail* d = uiShowDetail.get();
    if (!d) {
        d = gameObject()->getComponent<UI_ShowDetail>();
        if (!d) d = gameObject()->addComponent<UI_ShowDetail>();
        uiShowDetail = engine::Ref<UI_ShowDetail>(d);
    }
    if (!pressTrigger) pressTrigger = d->eventTrigger;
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
    if (gui::UILabel* l = emptyLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(kEmptyIconKey));
}

void UI_HeroIconNode::onDespawned() {
    reset();
    heroSelectedCallback = nullptr;
    OnCloseHeroDetail = nullptr;
}

// --- template ------------------------------------------------------------------------------

void UI_HeroIconNode::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIWidget>()->setDimensions(120, 120);
    root->addComponent<engine::BoxCollider>();
    auto* node = root->addComponent<UI_HeroIconNode>();
    node->iconSprite = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "Icon"));
    node->iconSprite->setDimensions(120, 120);
    node->selectedFrame = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "Selected"));
    node->selectedFrame->setSpriteName("IconSelect001");
    node->newSprite = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "New"));
    node->newSprite->setSpriteName("IconNew001");
    node->counterSprite = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "Counter"));
    node->counterSprite->setSpriteName("IconCounter001");
    node->counterLabel = engine::Ref<gui::UILabel>(heroIconPart<gui::UILabel>(node->counterSprite->gameObject(), "Count"));
    node->preservedSprite = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "Preserved"));
    node->infoLabel = engine::Ref<gui::UILabel>(heroIconPart<gui::UILabel>(root, "Info"));
    node->swallowCountLabel = engine::Ref<gui::UILabel>(heroIconPart<gui::UILabel>(root, "SwallowCount"));
    node->emptySprite = engine::Ref<gui::UISprite>(heroIconPart<gui::UISprite>(root, "Empty"));
    node->emptySprite->setSpriteName("IconEmpty001");
    node->emptyLabel = engine::Ref<gui::UILabel>(heroIconPart<gui::UILabel>(node->emptySprite->gameObject(), "Caption"));
    node->dragScrollView = engine::Ref<gui::UIDragScrollView>(root->addComponent<gui::UIDragScrollView>());
    engine::Ref<UI_HeroIconNode> self(node);
    gui::EventDelegate::add(root->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(node, "OnHeroSelected", [self] {
                                if (self) self->OnHeroSelected();
                            }));
    node->resetDisplay();
}

std::shared_ptr<engine::PoolTemplate> UI_HeroIconNode::poolTemplate() {
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    // One template object for every list: the pool keeps one group of icons per template.
    static const std::shared_ptr<engine::PoolTemplate> heroIconNodePoolTemplate = engine::PoolTemplate::registered(kTemplateName);
    return heroIconNodePoolTemplate;
}
