/*
 * Runs the shared part of a credit summon tab, from picking the offer to handing the summoned
 * heroes to the host layer. buildContent makes the widgets, init then takes the host's heroes and
 * its offers of one type, and onActivated picks the valid offer and rebuilds banner and cards only
 * when that offer changed. A summon passes through requestSummon, the host's popup,
 * onPopupBtnClick and handleSummonAction, with gaChaType and summonedHeroList carrying state
 * between the steps. The arrows and the centring widget share autoScrolling, which lets one arrow
 * scroll run at a time.
 */
#include "shop/summon/HeroSummonBaseController.h"

#include <exception>
#include <string>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionHeroSummon.h"
#include "net/ActionUpdateTutorialStep.h"
#include "net/InfoController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UISpriteMask.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWrapContent.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/SummonCarousel.h"
#include "shop/summon/UI_SummonPromotionNode.h"
#include "tutorial/Tuto_Data.h"
#include "ui/Loading.h"
#include "ui/UIBetterCenterOnChild.h"
#include "ui/WidgetHelper.h"

namespace {

// A nested value, or none.
const Value* summonTabPath(const std::shared_ptr<Value>& root, std::initializer_list<const char*> keys) {
    // The returned pointer refers into the tree that root owns, so it is good only while that tree
    // lives unchanged. A null root, a step that is no object and an absent key all end in nullptr.
    const Value* v = root.get();
    for (const char* k : keys) {
        if (!v || !v->is_object() || !v->contains(k)) return nullptr;
        v = &(*v)[k];
    }
    return v;
}

// The integer at the path, or -1 (logged) when it is missing or no number.
int summonTabPrice(const std::shared_ptr<Value>& root, std::initializer_list<const char*> keys, const std::string& what) {
    // Callers take a negative result as "cannot be sold", while 0 stays a valid price. A
    // conversion that throws is caught here, so a malformed price does not break off onActivated
    // halfway.
    const Value* v = summonTabPath(root, keys);
    if (!v) {
        DebugHelper::LogError("HeroSummon: " + what + " has no price");
        return -1;
    }
    try {
        return ObjectExtensions::ToInt(*v);
    } catch (const std::exception& e) {
        DebugHelper::LogError("HeroSummon: " + what + " has a price that is no number: " + e.what());
        return -1;
    }
}

}  // namespace

// Run this after buildContent: the centring callback is attached only if centerOnChild is already
// set. The two lists are the tab's own vectors, but their entries are shared with the host, and a
// null host leaves both empty. Offers keep the host's order, on which getSummonPromoteData relies.
void HeroSummonBaseController::init(HeroSummonLayer* host, LobbySceneController* lobby, int summonPromoType) {
    heroSummonLayer = engine::Ref<HeroSummonLayer>(host);
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    autoScrolling = false;
    heroDataList = host ? host->heroDataList : std::vector<std::shared_ptr<HeroData>>{};
    summonPromoList.clear();
    if (host)
        for (const auto& row : host->summonPromoDataList)
            if (row && row->type == summonPromoType) summonPromoList.push_back(row);
    if (auto* c = centerOnChild.get()) {
        engine::Ref<HeroSummonBaseController> self(this);
        // Assigning replaces an earlier callback, so a repeated init does not stack them. The
        // lambda looks its Ref up on each call, as the widget may fire after the controller is
        // gone.
        c->onCenter = [self](engine::GameObject* centred) {
            if (auto* s = self.get()) s->OnCenterCallback(centred);
        };
    }
}

std::shared_ptr<SummonPromoData> HeroSummonBaseController::getSummonPromoteData() {
    // Walks from the back, so the last valid row wins: with rows A, B and C of which A and B are
    // valid, C is skipped and B is returned.
    for (auto it = summonPromoList.rbegin(); it != summonPromoList.rend(); ++it)
        if (*it && (*it)->eventValid()) return *it;
    return nullptr;
}

bool HeroSummonBaseController::showPromotionDate() {
    return summonPromo && summonPromo->valid_from && !summonPromo->valid_from->empty() && summonPromo->valid_to &&
           !summonPromo->valid_to->empty();
}

int HeroSummonBaseController::tenSummonPrice() const {
    if (!summonPromo) return -1;
    return summonTabPrice(summonPromo->extraDict, {"combo", "10", "requirement", "credit"},
                          "the ten summon of offer " + std::to_string(summonPromo->hero_summon_id));
}

void HeroSummonBaseController::clearCards() {
    // The grid's children are what goes back to the pool; summonPromotionList only refers to the
    // same cards. A pointer to a card kept from before this call must be dropped, since the pool
    // may hand that card out again.
    if (auto* g = uiGrid.get())
        for (engine::Transform* child : g->transform()->children())
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, child);
    summonPromotionList.clear();
}

// Passing true shows both arrows and enables the scroll view; false hides the arrows and disables
// it.
void HeroSummonBaseController::hideArrow(bool state) {
    if (auto* a = leftArrow.get()) a->setActive(state);
    if (auto* a = rightArrow.get()) a->setActive(state);
    if (auto* sv = scrollView.get()) sv->setEnabled(state);
}

// The scroll view's own panel is preferred and the tab's panel is the fallback. points is filled
// in the order of children, so the index from nearest fits children directly. The result may be
// nullptr, and onActivated allows for that on both of its calls.
engine::Transform* HeroSummonBaseController::calculatePos() const {
    gui::UIScrollView* sv = scrollView.get();
    gui::UIGrid* grid = uiGrid.get();
    gui::UIPanel* clip = sv ? sv->panel() : nullptr;
    if (!clip) clip = panel.get();
    if (!sv || !clip || !grid) return nullptr;
    auto corners = clip->worldCorners();
    engine::Vector3 pick = SummonCarousel::pickingPoint(corners[0], corners[2], sv->currentMomentum, sv->momentumAmount);
    std::vector<engine::Transform*> children = grid->getChildList();
    std::vector<engine::Vector3> points;
    for (auto* c : children) points.push_back(c->position());
    auto best = SummonCarousel::nearest(points, pick);
    return best ? children[*best] : nullptr;
}

// The order of the steps matters: remember the centred card, rebuild if the offer changed, run a
// requested summon click, then put the carousel back and centre it. The card is read first because
// a rebuild and resetPosition both change what calculatePos measures.
void HeroSummonBaseController::onActivated() {
    engine::Transform* oldNearest = calculatePos();
    engine::Ref<engine::Transform> oldRef(oldNearest);
    std::shared_ptr<SummonPromoData> offer = getSummonPromoteData();
    // Offers are compared by pointer, so the same row on a later activation keeps its banner and
    // cards.
    if (offer && offer != summonPromo) {
        // tenSummonPrice and showPromotionDate read summonPromo, so it must hold the new offer
        // before either is called.
        summonPromo = offer;
        if (auto* b = bannerTexture.get()) b->setMainTexture(nullptr);
        clearCards();
        oldRef.reset();  // that card went back to the pool
        if (auto* b = summon10Btn.get()) b->gameObject()->setActive(!offer->forceGold);
        if (auto* b = summon10GoldBtn.get()) b->gameObject()->setActive(offer->forceGold);
        // An offer without its ten-summon price still sells single summons.
        const bool tenSold = tenSummonPrice() >= 0;
        if (auto* b = summon10Btn.get()) b->setIsEnabled(tenSold);
        if (auto* b = summon10GoldBtn.get()) b->setIsEnabled(tenSold);

        const Value* heroes = summonTabPath(offer->extraDict, {"display_hero"});
        size_t featured = 0;
        if (heroes && heroes->is_array()) {
            gui::UIGrid* grid = uiGrid.get();
            int i = 0;
            for (const Value& entry : *heroes) {
                engine::Transform* t = summonPromotionNodeTemplate && grid
                                           ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, summonPromotionNodeTemplate)
                                           : nullptr;
                UI_SummonPromotionNode* card = t ? t->gameObject()->getComponent<UI_SummonPromotionNode>() : nullptr;
                // Counts the offer's entries, including those that get no card, so the arrows
                // follow the offer's list.
                ++featured;
                if (!card) {
                    if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                    DebugHelper::LogError("HeroSummon: no featured-hero card template");
                    // The index moves on here too, so names keep the entry's place: if entry 1 of
                    // three fails, the cards are SummonPromotionNode_0 and SummonPromotionNode_2.
                    ++i;
                    continue;
                }
                t->gameObject()->setName("SummonPromotionNode_" + std::to_string(i));
                std::shared_ptr<HeroData> hero;
                int32_t id = 0;
                bool known = false;
                try {
                    id = entry.is_object() && entry.contains("hero_id") ? ObjectExtensions::ToInt(entry["hero_id"]) : 0;
                    // Set last, so a throw from ToInt leaves it false. An entry without a usable
                    // id, or with one that heroDataList lacks, still gets a card, whose init then
                    // receives a null hero.
                    known = entry.is_object() && entry.contains("hero_id");
                } catch (const std::exception& e) {
                    DebugHelper::LogError(std::string("HeroSummon: a featured hero id is no number: ") + e.what());
                }
                if (known)
                    for (const auto& h : heroDataList)
                        if (h && h->hero_id == id) {
                            hero = h;
                            break;
                        }
                WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
                card->init(hero, entry);
                card->mPanel = panel;
                t->setLocalPosition({static_cast<float>(i), 0, 0});
                // A pooled card may still carry this component from an earlier use, so it is
                // looked up before one is added.
                auto* drag = t->gameObject()->getComponent<gui::UIDragScrollView>();
                if (!drag) drag = t->gameObject()->addComponent<gui::UIDragScrollView>();
                drag->scrollView = scrollView;
                summonPromotionList.emplace_back(card);
                ++i;
            }
            if (!summonPromotionList.empty()) {
                grid->reposition();
                if (auto* mask = spriteMask.get()) mask->refresh(grid->transform());
            }
        }
        std::shared_ptr<engine::TextureAsset> banner;
        if (const Value* key = summonTabPath(offer->extraDict, {"banner", "asset_key"}))
            if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
                banner = bundles->Load<engine::TextureAsset>(ObjectExtensions::ToString(*key), true);
        // A single featured hero leaves nothing to scroll to, so the arrows and the scroll view go
        // off.
        hideArrow(featured != 1);
        if (banner) {
            if (auto* b = bannerTexture.get()) b->setMainTexture(banner);
            if (auto* c = bannerContainer.get()) c->setActive(true);
            if (auto* label = bannerDateLabel.get()) {
                if (showPromotionDate()) {
                    // The format gets five numbers: year, month and day of the start, then only
                    // month and day of the end. A localized text must not expect a second year.
                    DateTime from = offer->GetStartDate();
                    DateTime to = offer->GetEndDate();
                    label->gameObject()->setActive(true);
                    label->setText(StringFormat::format(LocalizationHelper::GetLocalizedString("[[common_summon_banner_date]]"),
                                                        from.year(), from.month(), from.day(), to.month(), to.day()));
                } else {
                    label->gameObject()->setActive(false);
                }
            }
        } else {
            if (auto* c = bannerContainer.get()) c->setActive(false);
            if (auto* label = bannerDateLabel.get()) label->setText("");
        }
    } else if (!summonPromotionList.empty()) {
        for (auto& c : summonPromotionList)
            if (auto* card = c.get()) card->UpdateHero(nullptr);
    }

    // Each flag is cleared before its click runs, so one request is carried out once and a later
    // activation does not repeat it. The offer is chosen by now, which matters because the
    // confirmation reads summonPromo.
    if (showSummon10) {
        showSummon10 = false;
        onSummon10Click();
    } else if (showSummon1) {
        showSummon1 = false;
        onSummon1Click();
    }

    if (auto* w = wrapContent.get()) w->sortBasedOnScrollMovement();
    if (auto* sv = scrollView.get()) sv->resetPosition();
    engine::Transform* newNearest = calculatePos();
    gui::UIGrid* grid = uiGrid.get();
    // oldRef is empty after a rebuild, so cards are reordered only when they survived and another
    // one is now nearest to the centre. They are matched by object name, which is unique within
    // one build because it ends in the entry's index.
    if (oldRef && newNearest && oldRef.get() != newNearest && grid) {
        std::vector<engine::Transform*> children = grid->getChildList();
        std::vector<engine::Vector3> positions;
        int n = -1, o = -1;
        for (int k = 0; k < static_cast<int>(children.size()); ++k) {
            positions.push_back(children[k]->localPosition());
            if (n < 0 && children[k]->gameObject()->name() == newNearest->gameObject()->name()) n = k;
            if (o < 0 && children[k]->gameObject()->name() == oldRef->gameObject()->name()) o = k;
        }
        if (n >= 0 && o >= 0) {
            auto moved = SummonCarousel::reorder(positions, n, o);
            for (size_t k = 0; k < children.size(); ++k) children[k]->setLocalPosition(moved[k]);
        }
    }
    if (grid)
        if (engine::Transform* first = grid->getChild(0))
            if (auto* centre = centerOnChild.get()) centre->centerOn(first);
}

// dx counts cells and moves the content, not the view. With buildContent's cell width of 600 and
// the panel at x 0, the right arrow passes -1 and springs to x -600, which brings the card on the
// right into view. Clicks during a scroll are dropped, as their target would be measured from a
// panel still in motion.
void HeroSummonBaseController::scrollBy(float dx) {
    if (autoScrolling) return;
    gui::UIScrollView* sv = scrollView.get();
    gui::UIGrid* grid = uiGrid.get();
    if (!sv || !grid) return;
    autoScrolling = true;
    engine::Vector3 target = sv->transform()->localPosition() + engine::Vector3(dx * grid->cellWidth, 0, 0);
    float strength = centerOnChild ? centerOnChild->springStrength : 8.0f;
    gui::SpringPanel* spring = gui::SpringPanel::begin(sv->gameObject(), target, strength);
    // Without a spring there is no onFinished, so the flag is released here; otherwise later arrow
    // clicks would be dropped.
    if (!spring) {
        autoScrolling = false;
        return;
    }
    engine::Ref<HeroSummonBaseController> self(this);
    spring->onFinished = [self] {
        HeroSummonBaseController* s = self.get();
        if (!s) return;
        if (auto* c = s->centerOnChild.get()) c->Recenter();
        // Nothing to centre on: no callback will come to end the scroll.
        if (!s->centerOnChild || !s->centerOnChild->centeredObject()) s->autoScrolling = false;
    };
}

void HeroSummonBaseController::onRightArrowBtnClick() { scrollBy(-1); }
void HeroSummonBaseController::onLeftArrowBtnClick() { scrollBy(1); }

void HeroSummonBaseController::OnCenterCallback(engine::GameObject* centredObject) {
    (void)centredObject;
    autoScrolling = false;
}

// Only notes the request; the next onActivated carries it out. Clearing the other flag means the
// latest request wins.
void HeroSummonBaseController::ShowSummon1() {
    showSummon1 = true;
    showSummon10 = false;
}

void HeroSummonBaseController::ShowSummon10() {
    showSummon10 = true;
    showSummon1 = false;
}

// The hero limit is checked before the popup, so nobody is asked to confirm a summon that has no
// room. gaChaType is stored before the popup opens because handleSummonAction needs it later to
// choose the result screen.
void HeroSummonBaseController::requestSummon(GachaLayer::GaChaType type) {
    HeroSummonLayer* host = heroSummonLayer.get();
    if (!host) return;
    if (host->isNoHeroLimit()) {
        host->showNoHeroLimitPopup();
        return;
    }
    gaChaType = type;
    if (type == GachaLayer::GaChaType::One)
        host->showHeroSummonPopup(this);
    else
        host->showHeroSummon10Popup(this);
}

// The popup's name tells one summon from ten, and the price is read from the offer, not from the
// popup. combo is 0 for a single summon and 10 for ten. A price of -1 or a failed credit check
// ends the request before anything is sent.
void HeroSummonBaseController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (popupButton != PopupButton::RIGHT || !popupController) return;
    if (!summonPromo) {
        DebugHelper::LogError("HeroSummon: a confirmation without an offer on show");
        return;
    }
    int price = -1;
    int combo = 0;
    if (popupController->popupName == PopupName::POPUP_HEROSUMMON_NORMAL) {
        price = summonTabPrice(summonPromo->requirementDict, {"credit"},
                               "the summon of offer " + std::to_string(summonPromo->hero_summon_id));
    } else if (popupController->popupName == PopupName::POPUP_HEROSUMMON_SPECIAL) {
        price = tenSummonPrice();
        combo = 10;
    } else {
        return;
    }
    if (price < 0) return;
    reqCredit = price;
    auto* shop = ShopManager::GetInstance();
    if (!shop || !shop->checkUserCredit(price, lobbySceneController.get())) return;
    auto action = std::make_shared<ActionHeroSummon>();
    action->setCallback(engine::Ref<HeroSummonBaseController>(this));
    action->setParams(summonPromo->hero_summon_id, combo);
    action->send();
    Loading::Show(false, true, true);
}

void HeroSummonBaseController::actionSuccess(ActionBase& action) {
    handleSummonAction(action, engine::Ref<HeroSummonBaseController>(this));
}

// Takes two kinds of reply. A summon reply opens the result screen at once or, when the first-draw
// checkpoint is due, sends the tutorial step and leaves the loading screen up until that step has
// ended. Meanwhile the heroes wait in summonedHeroList, so it must not be cleared in between.
void HeroSummonBaseController::handleSummonAction(ActionBase& action,
                                                  engine::Ref<HeroSummonBaseController> callbackDelegate) {
    DebugHelper::Log("summon actionSuccess ");
    HeroSummonLayer* host = heroSummonLayer.get();
    if (action.actionName() == ActionName::ACTION_HEROSUMMON) {
        if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
        auto* summon = dynamic_cast<ActionHeroSummon*>(&action);
        // Emptied first, so a reply without a list cannot show the heroes of an earlier summon.
        summonedHeroList.clear();
        if (summon && summon->summonedHeroList) summonedHeroList = *summon->summonedHeroList;
        auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
        if (tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_BATTLE) &&
            !tuto->IsFinishedTutor(Tuto_Data::Finished_FIRST_DRAW)) {
            // The checkpoint is stored as done only once the server took it; the heroes are
            // paid for and owned, so their result screen opens whatever its answer.
            auto done = Tuto_Data::members().cloneShared(*tuto);
            // Only the clone is marked. The stored Tuto_Data stays unfinished, so a refused step
            // is sent again after the next summon.
            done->FinishTutor(Tuto_Data::Finished_FIRST_DRAW);
            auto step = std::make_shared<ActionUpdateTutorialStep>();
            step->setCallback(callbackDelegate);
            step->actionFailCallback = [](ActionBase&, const std::string& code, const std::string& msg) {
                engine::Log::warning("HeroSummon: the first-summon checkpoint was refused (" + code + "): " + msg);
            };
            engine::Ref<HeroSummonBaseController> self(this);
            // Success is left to the ACTION_UPDATE_TUTORIAL_STEP branch below, so the result
            // screen is not opened twice.
            step->actionEndedCallback = [self](ActionBase&, const ActionOutcome& outcome) {
                if (outcome.succeeded) return;
                Loading::Hide();
                HeroSummonBaseController* s = self.get();
                if (HeroSummonLayer* layer = s ? s->heroSummonLayer.get() : nullptr)
                    layer->moveToGachaLayer(GachaLayer::GaChaType::One, s->summonedHeroList);
            };
            step->setParams(done->tutor_step);
            step->send();
            return;
        }
        Loading::Hide();
        if (host) host->moveToGachaLayer(gaChaType, summonedHeroList);
        return;
    }
    if (action.actionName() == ActionName::ACTION_UPDATE_TUTORIAL_STEP) {
        // The server took the checkpoint: now it is stored as done.
        if (auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true)) {
            tuto->FinishTutor(Tuto_Data::Finished_FIRST_DRAW);
            InfoController::GetInstance()->setInstanceInfo(tuto);
        }
        Loading::Hide();
        if (host) host->moveToGachaLayer(GachaLayer::GaChaType::One, summonedHeroList);
    }
}

// Clearing summonPromo makes the next onActivated rebuild even for the same offer. heroDataList is
// emptied as well and init fills it again, so run init before the tab is shown again;
// summonPromoList stays.
void HeroSummonBaseController::reset() {
    if (auto* b = bannerTexture.get()) b->setMainTexture(nullptr);
    clearCards();
    summonPromo.reset();
    heroDataList.clear();
}

// The clip width, the grid's cell width and the wrap item size are all 600 and should change
// together, because scrollBy moves by cellWidth and one step then shows the next card in full.
// summonPromotionNodeTemplate is not set here; without it onActivated logs an error for each
// featured hero and places no card.
void HeroSummonBaseController::buildContent(engine::GameObject* root, HeroSummonBaseController* c) {
    auto make = [](engine::GameObject* under, const std::string& name) {
        return engine::GameObject::create(name, under->transform());
    };
    engine::Ref<HeroSummonBaseController> self(c);
    auto button = [&](engine::GameObject* under, const char* name, void (HeroSummonBaseController::*handler)()) {
        auto* b = make(under, name);
        b->addComponent<gui::UISprite>();
        auto* btn = b->addComponent<gui::UIButton>();
        // A call through a member pointer still dispatches virtually, so onSummon1Click and
        // onSummon10Click reach the subclass's handlers.
        gui::EventDelegate::add(btn->onClick, gui::EventDelegate([self, handler] {
                                    if (auto* s = self.get()) (s->*handler)();
                                }));
        return btn;
    };
    auto* clipObject = make(root, "Carousel");
    auto* clip = clipObject->addComponent<gui::UIPanel>();
    clip->setClipping(gui::UIPanel::Clipping::SoftClip);
    clip->setBaseClipRegion({0, 0, 600, 500});
    c->panel = engine::Ref<gui::UIPanel>(clip);
    auto* sv = clipObject->addComponent<gui::UIScrollView>();
    sv->movement = gui::UIScrollView::Movement::Horizontal;
    c->scrollView = engine::Ref<gui::UIScrollView>(sv);
    auto* gridObject = make(clipObject, "Grid");
    auto* grid = gridObject->addComponent<gui::UIGrid>();
    grid->cellWidth = 600;
    grid->cellHeight = 500;
    grid->pivot = gui::Pivot::Center;
    c->uiGrid = engine::Ref<gui::UIGrid>(grid);
    auto* centre = gridObject->addComponent<UIBetterCenterOnChild>();
    centre->springStrength = 8;
    c->centerOnChild = engine::Ref<UIBetterCenterOnChild>(centre);
    auto* wrap = gridObject->addComponent<gui::UIWrapContent>();
    wrap->itemSize = 600;
    c->wrapContent = engine::Ref<gui::UIWrapContent>(wrap);
    auto* mask = clipObject->addComponent<gui::UISpriteMask>();
    mask->panel = c->panel;
    c->spriteMask = engine::Ref<gui::UISpriteMask>(mask);
    auto* banner = make(root, "Banner");
    c->bannerContainer = engine::Ref<engine::GameObject>(banner);
    c->bannerTexture = engine::Ref<gui::UITexture>(make(banner, "BannerTexture")->addComponent<gui::UITexture>());
    c->bannerDateLabel = engine::Ref<gui::UILabel>(make(banner, "BannerDate")->addComponent<gui::UILabel>());
    c->leftArrow = engine::Ref<engine::GameObject>(button(root, "LeftArrow", &HeroSummonBaseController::onLeftArrowBtnClick)->gameObject());
    c->rightArrow =
        engine::Ref<engine::GameObject>(button(root, "RightArrow", &HeroSummonBaseController::onRightArrowBtnClick)->gameObject());
    auto* buttons = make(root, "ButtonGrid");
    c->buttonGrid = engine::Ref<engine::GameObject>(buttons);
    auto* one = make(buttons, "Summon1");
    auto* ten = make(buttons, "Summon10");
    c->summon1BtnContainer = engine::Ref<engine::GameObject>(one);
    c->summon10BtnContainer = engine::Ref<engine::GameObject>(ten);
    c->summonOneTimeBtn = engine::Ref<gui::UIButton>(button(one, "SummonOneTimeBtn", &HeroSummonBaseController::onSummon1Click));
    c->summon10Btn = engine::Ref<gui::UIButton>(button(ten, "Summon10Btn", &HeroSummonBaseController::onSummon10Click));
    c->summon10GoldBtn = engine::Ref<gui::UIButton>(button(ten, "Summon10GoldBtn", &HeroSummonBaseController::onSummon10Click));
}
