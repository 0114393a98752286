/*
 * Draws a 42-box reward calendar from the settings tables and the user's last claimed id, and
 * plays a stamp animation on the box just claimed. Showing the popup reads the claim and fills
 * each box's wait, reward and tint; if playGetAnimation is set, the end of showing starts a
 * coroutine that stamps the newest box and lights or resets weeks. While that runs, _closePopup,
 * _holdsBackKey and the shared PopupGManager::enableBackKey block closing, and they are restored
 * at its end or when the popup is disabled or despawned. Ids count from 1, list indexes and week
 * rows from 0.
 */
#include "rewards/LoginBonusPopupController.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// One optional decimal: 2.5 gives "2.5", while 3.0 gives "3" with no trailing point or zero.
std::string loginPopupOneDecimal(double v) { return StringFormat::format("{0:#.#}", v); }

// "10k" form above 9 999.
std::string loginPopupAmount(int32_t n) {
    // 25000 / 10000.0 gives "2.5" before the localized word. The division is done in double, since
    // integer division would drop the half.
    return StringFormat::format("{0}{1}", loginPopupOneDecimal(static_cast<double>(n) / 10000.0),
                                gui::Localization::get("[[common_10k]]"));
}

}  // namespace

// --- the box -------------------------------------------------------------------------------------

std::shared_ptr<engine::PoolTemplate> UI_LoginBonusRewardBox::starTemplateOf() {
    // A function-local static, so the template is built on the first call and then shared by the
    // boxes that ask for it.
    static const std::shared_ptr<engine::PoolTemplate> star =
        engine::PoolTemplate::fromFactory("LoginBonusStar", [](engine::Transform* parent) {
            auto* go = engine::GameObject::create("LoginBonusStar", parent);
            go->addComponent<gui::UISprite>()->setSpriteName("IconStar");
            return go;
        });
    return star;
}

// Brings the star row to star_count by returning surplus stars to the pool, then spawning what is
// lacking and laying the whole row out again. A negative count is treated as 0. The boxes' tint is
// not applied here, so a caller that tints must call setColor afterwards.
void UI_LoginBonusRewardBox::SetStars(int star_count) {
    star_count = std::max(star_count, 0);
    // With the count unchanged the row is left alone, including its positions and colours.
    if (static_cast<int>(starSpriteList.size()) == star_count) return;
    while (static_cast<int>(starSpriteList.size()) > star_count) {
        engine::Ref<gui::UISprite> extra = starSpriteList.back();
        starSpriteList.pop_back();
        if (auto* s = extra.get()) {
            // setColor may have darkened this star. Pooled sprites are handed out again, so the
            // tint is cleared before the star goes back.
            s->setColor(engine::colors::white());
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
        }
    }
    gui::UIWidget* container = starContainer.get();
    // Stars that were kept are also moved, because the centre of the row shifts with the count.
    for (int i = 0; i < star_count; ++i) {
        gui::UISprite* star = i < static_cast<int>(starSpriteList.size()) ? starSpriteList[static_cast<size_t>(i)].get() : nullptr;
        bool isNew = star == nullptr;
        if (isNew) {
            // A box without a template of its own falls back to the shared one.
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate ? starTemplate : starTemplateOf());
            star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                DebugHelper::LogError("UI_LoginBonusRewardBox: the star template has no sprite");
                return;
            }
        }
        if (container) {
            // One step above the container's depth, so the stars draw over it.
            star->setDepth(container->depth() + 1);
            WidgetHelper::AddChild(container->gameObject(), star->gameObject());
        }
        star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        star->setWidth(kStarWidth);
        // Stars are spaced 16 apart, half their width of 32, with the row centred on 0. Three
        // stars sit at 8 - 24 + 16i, which is -16, 0 and 16; two sit at -8 and 8.
        star->transform()->setLocalPosition({8.0f - 8.0f * star_count + 16.0f * i, 0, 0});
        if (isNew) starSpriteList.emplace_back(star);
    }
}

// Tints every part of the box except getSprite, so the stamp keeps its own colour on a darkened
// box.
void UI_LoginBonusRewardBox::setColor(const engine::Color& color) {
    if (auto* s = bgSprite.get()) s->setColor(color);
    if (auto* s = rewardSprite.get()) s->setColor(color);
    for (auto& star : starSpriteList)
        if (auto* s = star.get()) s->setColor(color);
    if (auto* l = intervalLabel.get()) l->setColor(color);
    if (auto* l = qtyLabel.get()) l->setColor(color);
}

// Creates the box component and its child widgets under root, and stores references to them in the
// box's fields.
void UI_LoginBonusRewardBox::buildTemplate(engine::GameObject* root) {
    auto* box = root->addComponent<UI_LoginBonusRewardBox>();
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    box->bgSprite = engine::Ref<gui::UISprite>(child("Bg")->addComponent<gui::UISprite>());
    box->rewardSprite = engine::Ref<gui::UISprite>(child("Reward")->addComponent<gui::UISprite>());
    engine::GameObject* got = child("Got");
    box->getSprite = engine::Ref<gui::UISprite>(got->addComponent<gui::UISprite>());
    // The stamp starts hidden; updateRewardList or the stamp animation turns it on.
    got->setActive(false);
    box->intervalLabel = engine::Ref<gui::UILabel>(child("Interval")->addComponent<gui::UILabel>());
    box->qtyLabel = engine::Ref<gui::UILabel>(child("Qty")->addComponent<gui::UILabel>());
    box->starContainer = engine::Ref<gui::UIWidget>(child("Stars")->addComponent<gui::UIWidget>());
    box->starTemplate = starTemplateOf();
}

// --- the popup -------------------------------------------------------------------------------------

LoginBonusPopupController::LoginBonusPopupController()
    : normalColor(engine::colors::fromBytes(255, 255, 255, 255)), dimColor(engine::colors::fromBytes(64, 64, 64, 255)) {}

// Takes shared ownership of the two tables as they are now. If the settings later point to other
// tables, this popup keeps the ones it took until init runs again. Without settings both are null,
// and the calendar is not drawn.
void LoginBonusPopupController::init() {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    _loginBonusRewardDict = settings ? settings->loginBonusRewardDict : nullptr;
    _loginBonusRewardReplaceDict = settings ? settings->loginBonusRewardReplaceDict : nullptr;
}

// The number of entries in the reward table, or 0 when it is missing or not an object. It is the
// upper bound for the claimed id that gets drawn.
int32_t LoginBonusPopupController::rewardCount() const {
    return _loginBonusRewardDict && _loginBonusRewardDict->is_object() ? static_cast<int32_t>(_loginBonusRewardDict->size())
                                                                       : 0;
}

void LoginBonusPopupController::showPopUp() {
    PopupBaseControllerV2::showPopUp();
    // Closing is allowed again on every showing; showComplete starts the routine that may block
    // it.
    _closePopup = true;
    auto info = InfoController::GetInstance()->getInstanceInfo<UserLoginBonusInfo>();
    _last_claim_id = info ? info->last_claim_id : 0;
    // When the stamp is about to play, the box just claimed is first drawn as unclaimed. After
    // claim 7 the list is drawn for 6, so box 7 has no stamp and week two is still dark. With no
    // claim this gives -1, which the clamp turns into 0. _last_claim_id itself is not clamped.
    int32_t l = playGetAnimation ? _last_claim_id - 1 : _last_claim_id;
    updateRewardList(std::clamp(l, 0, rewardCount()));
}

// The stamp waits until the popup is fully shown. playGetAnimation is read here and in showPopUp,
// so it has to be set before showing and left alone in between; otherwise the drawn list and the
// animation disagree.
void LoginBonusPopupController::showComplete() {
    PopupBaseControllerV2::showComplete();
    if (playGetAnimation)
        startRoutine(runShowGetSpriteEvent(engine::Ref<LoginBonusPopupController>(this), _last_claim_id));
}

// The close button also comes through here, so a press while the stamp plays is ignored.
void LoginBonusPopupController::onBackBtnClick() {
    if (_closePopup) PopupBaseControllerV2::onBackBtnClick();
}

// Redraws every box that has a table entry as if last_claim_id were the newest claim. Ids up to it
// are stamped and dark; the rest of the week holding the next reward is in normalColor, and later
// weeks are dark. A box whose id is missing from the table keeps its previous look.
void LoginBonusPopupController::updateRewardList(int32_t last_claim_id) {
    // Index from 0 of the week holding the next reward: 6 / 7 is 0, while 7 / 7 is 1, so finishing
    // a week moves on to the next one.
    const int32_t currentWeek = last_claim_id / 7;
    const Value* table = _loginBonusRewardDict.get();
    if (!table || !table->is_object()) {
        engine::Log::warning("LoginBonusPopupController: no login-bonus table; the calendar stays as it is");
        return;
    }
    auto reward = std::make_shared<Reward>();
    for (int32_t id = 1; id <= kBoxCount; ++id) {
        // The table is keyed by the id written as text, "1" to "42".
        auto it = table->find(std::to_string(id));
        if (it == table->end() || !it->is_object()) continue;
        if (static_cast<size_t>(id - 1) >= rewardBoxList.size()) break;  // ids past the template's boxes
        UI_LoginBonusRewardBox* box = rewardBoxList[static_cast<size_t>(id - 1)].get();
        if (!box) continue;
        auto interval = it->find("interval");
        if (interval != it->end() && interval->is_number()) setRewardInterval(box, interval->get<int64_t>());
        auto inner = it->find("reward");
        // An entry without a reward object gets an empty one, so it cannot show the reward of the
        // box before it.
        reward->rewardDict = std::make_shared<Value>(inner != it->end() && inner->is_object() ? *inner : Value::object());
        setRewardInfo(box, reward);
        // Claimed boxes keep this dark default; the check after the stamp replaces it for
        // unclaimed ones.
        engine::Color color = dimColor;
        if (gui::UISprite* stamp = box->getSprite.get()) {
            if (id > last_claim_id) {
                stamp->gameObject()->setActive(false);
            } else {
                stamp->gameObject()->setActive(true);
                // Alpha and scale are set as well, because a stamp animation cut short can leave
                // the sprite half transparent and enlarged.
                stamp->setAlpha(1);
                stamp->transform()->setLocalScale(engine::Vector3(1));
            }
        }
        // With last_claim_id 10, currentWeek is 1. Box 14 gives 13 / 7 = 1 and is lit, while box
        // 15 gives 14 / 7 = 2 and stays dark.
        if (id > last_claim_id) color = (id - 1) / 7 <= currentWeek ? normalColor : dimColor;
        // Comes after setRewardInfo, so that stars spawned there are tinted too.
        box->setColor(color);
    }
}

// Turns seconds into text, with the largest unit tested first. 172800 gives 2 days and 5400 gives
// 1.5 hours. Minutes use integer division, so 90 gives 1 and the spare 30 seconds are dropped.
std::string LoginBonusPopupController::intervalText(int64_t interval) {
    if (interval >= 86400)
        return StringFormat::format("{0}{1}", loginPopupOneDecimal(static_cast<double>(interval) / 86400.0),
                                    gui::Localization::get("[[common_day]]"));
    if (interval < 3600) return StringFormat::format("{0}{1}", interval / 60, gui::Localization::get("[[common_minute]]"));
    return StringFormat::format("{0}{1}", loginPopupOneDecimal(static_cast<double>(interval) / 3600.0),
                                gui::Localization::get("[[common_hour]]"));
}

void LoginBonusPopupController::setRewardInterval(UI_LoginBonusRewardBox* box, int64_t interval) {
    if (box) WidgetSet::setText(box->intervalLabel, intervalText(interval));
}

// Tries the reward kinds in a fixed order and draws the first one found, then returns. Coin,
// credit and energy come first, then the friend limit, heroes, the hero limit and items.
void LoginBonusPopupController::setRewardInfo(UI_LoginBonusRewardBox* box, const std::shared_ptr<Reward>& reward) {
    if (!box || !reward) return;
    gui::UISprite* picture = box->rewardSprite.get();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    int32_t n = 0;
    // Draws the settings' substitute for a limit reward that would exceed the maximum. If the
    // table has no usable entry for the kind, the box is left unchanged.
    auto replaced = [&](const char* kind) {
        const Value* t = _loginBonusRewardReplaceDict.get();
        if (!t || !t->is_object()) return;
        auto it = t->find(kind);
        if (it == t->end() || !it->is_object()) return;
        auto inner = it->find("reward");
        if (inner == it->end() || !inner->is_object()) return;
        auto substitute = std::make_shared<Reward>(std::make_shared<Value>(*inner));
        // A replacement is drawn as it is, never replaced again.
        auto keep = _loginBonusRewardReplaceDict;
        // With the table gone, a limit reward inside the substitute finds no replacement and the
        // nested call returns, so two entries cannot send it round in circles. The local copy
        // keeps the table alive until it is put back.
        _loginBonusRewardReplaceDict.reset();
        setRewardInfo(box, substitute);
        _loginBonusRewardReplaceDict = keep;
    };
    if (reward->TryGetCoin(n)) {
        WidgetSet::setSprite(picture, iconAtlas.get(), "IconCoin");
        WidgetSet::setText(box->qtyLabel, n <= 9999 ? std::to_string(n) : loginPopupAmount(n));
        return;
    }
    if (reward->TryGetCredit(n)) {
        WidgetSet::setSprite(picture, iconAtlas.get(), "IconCredit");
        WidgetSet::setText(box->qtyLabel, n <= 9999 ? StringFormat::format("x{0}", n)
                                                : StringFormat::format("x{0}", loginPopupAmount(n)));
        return;
    }
    if (reward->TryGetEnergy(n)) {
        WidgetSet::setSprite(picture, iconAtlas.get(), "ShopIcon001");
        WidgetSet::setText(box->qtyLabel, StringFormat::format("x{0}", n));
        return;
    }
    // Shows a limit increase if it fits in full, and the substitute otherwise. It reads n by
    // reference, so the value is the one filled in by the TryGet call just before it. With a
    // maximum of 50 and a current limit of 48, +5 makes 53 and is replaced, while +2 fits.
    auto limit = [&](int max, int current, const char* sprite, const char* kind) {
        if (max >= current + n) {
            WidgetSet::setSprite(picture, iconAtlas.get(), sprite);
            WidgetSet::setText(box->qtyLabel,
                           StringFormat::format("{0}+{1}", gui::Localization::get("[[common_upper_limit]]"), n));
        } else {
            replaced(kind);
        }
    };
    if (reward->TryGetFriendLimit(n)) {
        // Missing settings count as a maximum of 0, so a positive increase then goes to the
        // replacement.
        limit(settings ? settings->maxFriendLimit : 0, user ? user->friend_limit : 0, "ShopIcon003", "friend_limit");
        return;
    }
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    if (reward->TryGetHero(heroes)) {
        if (!heroes || heroes->empty() || !heroes->front()) return;
        // A hero portrait takes the place of the box background and is drawn 1.22 times larger.
        if (auto* bg = box->bgSprite.get()) bg->gameObject()->setActive(false);
        if (picture) {
            picture->transform()->setLocalScale(engine::Vector3(1.22f));
            QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(
                StringFormat::format("#{0}-atlasicon", heroes->front()->asset_key), picture);
        }
        // The picture is the first hero's; the quantity is the number of heroes in the reward.
        WidgetSet::setText(box->qtyLabel, StringFormat::format("x{0}", static_cast<int>(heroes->size())));
        return;
    }
    if (reward->TryGetHeroLimit(n)) {
        limit(settings ? settings->maxHeroLimit : 0, user ? user->hero_limit : 0, "ShopIcon002", "hero_limit");
        return;
    }
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (reward->TryGetItem(items)) {
        if (!items || items->empty() || !items->front().first) return;
        // Just the first item is drawn, even if the reward holds several.
        const Item& item = *items->front().first;
        switch (static_cast<Item::ItemType>(item.type)) {
            case Item::ItemType::Chip:
            case Item::ItemType::Stone:
                if (picture)
                    QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(
                        StringFormat::format("#item_{0}-atlasicon", item.item_id), picture);
                break;
            case Item::ItemType::Chest:
                // The subtype picks both the chest picture and the star count: below 3 the plain
                // one, 3 silver, above 3 gold.
                WidgetSet::setSprite(picture, iconAtlas.get(),
                                 item.subtype < 3 ? "IconHero_s" : item.subtype == 3 ? "IconHeroSilver_s" : "IconHeroGold_s");
                box->SetStars(item.subtype);
                break;
            case Item::ItemType::ThemeKey:
                if (item.subtype == 2) WidgetSet::setSprite(picture, icon4Atlas.get(), "IconKeyGold");
                if (item.subtype == 1) WidgetSet::setSprite(picture, icon4Atlas.get(), "IconKeySilver");
                break;
            default:
                break;
        }
        // Written for a chest too, although its label is hidden right after. For other items that
        // same call shows the label again if a chest had hidden it.
        WidgetSet::setText(box->qtyLabel, StringFormat::format("x{0}", items->front().second));
        // A chest shows its stars instead of a quantity.
        WidgetSet::setActive(box->qtyLabel, static_cast<Item::ItemType>(item.type) != Item::ItemType::Chest);
        return;
    }
    // No known kind: the box stays as it is.
}

// Counts effects that still exist and are active; ended ones may stay in the list until the next
// effect is played.
size_t LoginBonusPopupController::weekEffectCount() const {
    size_t n = 0;
    for (const auto& fx : _weekEffects)
        if (auto* c = fx.get(); c && c->gameObject()->activeInHierarchy()) ++n;
    return n;
}

// Plays the week effect under the given row, counted from 0, and remembers it for
// despawnWeekEffects. A row outside the list, or an effect that could not be played, does nothing.
void LoginBonusPopupController::playWeekEffect(int row) {
    if (row < 0 || static_cast<size_t>(row) >= weekContainerList.size()) return;
    engine::GameObject* parent = weekContainerList[static_cast<size_t>(row)].get();
    if (!parent) return;
    FXLManager* fx = FXLManager::playGFX(kWeekEffect, parent, -1);
    if (!fx) return;
    fx->transform()->setLocalPosition({0, -340, 0});
    fx->setSortingOrder(11, true);
    // Ended effects leave the list.
    _weekEffects.erase(std::remove_if(_weekEffects.begin(), _weekEffects.end(),
                                      [](const engine::Ref<engine::Component>& e) {
                                          return !e || !e->gameObject()->activeInHierarchy();
                                      }),
                       _weekEffects.end());
    _weekEffects.emplace_back(fx);
}

// Despawns effects that are still active and skips those that have already ended, then forgets
// them all.
void LoginBonusPopupController::despawnWeekEffects() {
    for (auto& e : _weekEffects)
        if (auto* fx = dynamic_cast<FXLManager*>(e.get()); fx && fx->gameObject()->activeInHierarchy()) fx->despawnFX();
    _weekEffects.clear();
}

// The stamp sequence. It is static and holds a Ref, since the popup can be destroyed while the
// routine is suspended; self is therefore tested again after a wait before its members are used.
engine::Routine LoginBonusPopupController::runShowGetSpriteEvent(engine::Ref<LoginBonusPopupController> self,
                                                                 int32_t last_claim_id) {
    if (!self) co_return;
    self->_closePopup = false;
    PopupGManager::enableBackKey = false;
    // Records that this popup turned the shared back key off, which is what lets giveBackKeyBack
    // undo it if the routine is cut short.
    self->_holdsBackKey = true;
    co_await engine::WaitForSeconds(0.5f);
    if (!self) co_return;
    const int boxes = static_cast<int>(self->rewardBoxList.size());
    const int k = last_claim_id - 1;
    // With no box for the id, there is just a pause before closing is allowed again.
    if (last_claim_id < 1 || last_claim_id > boxes) {
        co_await engine::WaitForSeconds(1.0f);
    } else {
        // Stamps earlier boxes that were left without one, such as those updateRewardList skipped
        // because the table had no entry for them.
        for (int i = 0; i < k; ++i)
            if (auto* box = self->rewardBoxList[static_cast<size_t>(i)].get())
                if (auto* stamp = box->getSprite.get(); stamp && !stamp->gameObject()->activeSelf()) {
                    stamp->gameObject()->setActive(true);
                    stamp->setAlpha(1);
                    stamp->transform()->setLocalScale(engine::Vector3(1));
                }
        UI_LoginBonusRewardBox* box = self->rewardBoxList[static_cast<size_t>(k)].get();
        if (gui::UISprite* stamp = box ? box->getSprite.get() : nullptr) {
            stamp->gameObject()->setActive(true);
            stamp->setAlpha(0);
            stamp->transform()->setLocalScale(engine::Vector3(2));
            // The tween callbacks hold a Ref, so a sprite destroyed midway is read as 0 and not
            // written to.
            engine::Ref<gui::UISprite> s(stamp);
            tween::to<float>([s] { return s ? s->alpha() : 0.0f; }, [s](const float& a) { if (auto* q = s.get()) q->setAlpha(a); },
                             1.0f, 0.25f)
                ->setEase(tween::Ease::InCubic)
                ->setTarget(stamp);
            // The stamp shrinks from double size in 0.5 s while it fades in over 0.25 s, so
            // waiting for the scale covers both.
            tween::TweenPtr scaling = tween::scale(stamp->transform(), 1.0f, 0.5f);
            auto scaled = engine::WaitUntil([scaling] { return !scaling->isActive(); });
            co_await scaled;
        }
        if (!self) co_return;
        if (box) box->setColor(self->dimColor);
        // Tested before the week case, because 42 is also a multiple of 7 and would otherwise ask
        // for a seventh row.
        if (k + 1 == boxes) {
            for (int row = 0; row < kWeekCount; ++row) {
                self->playWeekEffect(row);
                co_await engine::WaitForSeconds(0.1f);
                if (!self) co_return;
            }
            co_await engine::WaitForSeconds(0.4f);
            if (!self) co_return;
            // Redraws as a fresh chain while the effects are still playing: no stamps, with boxes
            // 1 to 7 lit.
            self->updateRewardList(0);
            co_await engine::WaitForSeconds(2.0f);
            if (!self) co_return;
            self->despawnWeekEffects();
            co_await engine::WaitForSeconds(1.0f);
        } else if ((k + 1) % 7 == 0) {
            // For claim 7, k is 6 and next is 1: the second row flashes, and indexes 7 to 13,
            // boxes 8 to 14, are lit a second later.
            const int next = k / 7 + 1;
            self->playWeekEffect(next);
            co_await engine::WaitForSeconds(1.0f);
            if (!self) co_return;
            for (int i = next * 7; i < next * 7 + 7 && i < boxes; ++i)
                if (auto* b = self->rewardBoxList[static_cast<size_t>(i)].get()) b->setColor(self->normalColor);
            co_await engine::WaitForSeconds(2.0f);
            if (!self) co_return;
            self->despawnWeekEffects();
            co_await engine::WaitForSeconds(1.0f);
        } else {
            co_await engine::WaitForSeconds(1.0f);
        }
    }
    // Set before the check on self, because the key is shared by all popups and has to come back
    // even if this one is gone.
    PopupGManager::enableBackKey = true;
    if (!self) co_return;
    self->_holdsBackKey = false;
    self->_closePopup = true;
    co_await engine::NextFrame{};
}

void LoginBonusPopupController::giveBackKeyBack() {
    // Without this check, disabling a popup that had not taken the key would turn it on while
    // another holds it. It also makes a second call harmless, as when onDespawned follows
    // onDisable.
    if (!_holdsBackKey) return;
    // The stamp ended before its own end (the popup closed, pooled or destroyed midway, each
    // of which disables it first): left off, the back key would close no popup from now on.
    _holdsBackKey = false;
    _closePopup = true;
    PopupGManager::enableBackKey = true;
}

void LoginBonusPopupController::onDisable() {
    giveBackKeyBack();
    PopupBaseControllerV2::onDisable();
}

void LoginBonusPopupController::onDespawned() {
    giveBackKeyBack();
    PopupBaseControllerV2::onDespawned();
}

void LoginBonusPopupController::registerTemplate() { PopupGManager::registerPopupTemplate(kTemplateName, buildTemplate); }

// Builds six rows 120 apart, from y 300 down to -300, each with seven boxes from x -360 to 360.
void LoginBonusPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<LoginBonusPopupController>();
    for (int w = 0; w < kWeekCount; ++w) {
        engine::GameObject* row = engine::GameObject::create("Week" + std::to_string(w + 1), root->transform());
        row->transform()->setLocalPosition({0, 300.0f - 120.0f * w, 0});
        p->weekContainerList.emplace_back(row);
        for (int d = 0; d < 7; ++d) {
            engine::GameObject* b = engine::GameObject::create("Box" + std::to_string(w * 7 + d + 1), row->transform());
            b->transform()->setLocalPosition({-360.0f + 120.0f * d, 0, 0});
            UI_LoginBonusRewardBox::buildTemplate(b);
            // The order of insertion matters: box id is found at index id - 1, so rows and days
            // are added in id order. The component exists by now because buildTemplate has just
            // added it.
            p->rewardBoxList.emplace_back(b->getComponent<UI_LoginBonusRewardBox>());
        }
    }
    // In the top right corner, above the calendar, with a face a finger can press.
    constexpr int kCloseSize = 100;
    engine::GameObject* closeObject = engine::GameObject::create("CloseButton", root->transform());
    closeObject->transform()->setLocalPosition(engine::Vector3(570, 300, 0));
    tapface::give(closeObject, kCloseSize, kCloseSize);
    auto* close = closeObject->addComponent<gui::UIButton>();
    // The button's callback holds a Ref, so a click after the popup is gone does nothing.
    engine::Ref<LoginBonusPopupController> self(p);
    gui::EventDelegate::add(close->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onBackBtnClick();
                            }));
}
