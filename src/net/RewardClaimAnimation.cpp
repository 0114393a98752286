/*
 * Turns a reward bundle into pooled icon cells and moves them as one group, in two halves that
 * meet only in the anchor object. The first half opens the mail or gift icon, checks the bundle's
 * kinds in a fixed order and spawns cells whose running index picks slot and depth; it then starts
 * a flight whose completion starts the fade. The second half is a routine that waits, triggers the
 * lobby's effect, refreshes the top bar, runs the owner's callback and returns the anchor's
 * children to the pool. The first half despawns nothing, so its cells stay under the anchor until
 * the second has run.
 */
#include "net/RewardClaimAnimation.h"

#include "shell/LobbySceneController.h"
#include "ui/TweenHelper.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/StringFormat.h"
#include "platform/engine/Log.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/UI_ItemInfo.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

namespace {

// Cells are spawned in one half and despawned in the other, and both must name the same pool.
constexpr PoolHelper::PoolType kPool = PoolHelper::PoolType::UI;

// Scales one of the cell's widgets (the cell itself keeps the group's scale).
void setScale(gui::UIWidget* widget, float scale) {
    if (widget) widget->transform()->setLocalScale(Vector3(scale, scale, scale));
}

}  // namespace

// The layout follows the number of dictionary keys, not of cells. With {"exp":5,"coin":1} there
// are two keys but one cell, so the coin sits at (-30, 8, 0) and the other slot stays empty.
RewardClaimAnimation::Slots RewardClaimAnimation::slotPositions(size_t keyCount) {
    // Zeroed first, because a cell may read a slot that its layout does not set; such cells sit at
    // the origin.
    Slots s{};
    switch (keyCount) {
        case 0:
        case 1:
            break;
        case 2:
            s[0] = {-30, 8, 0};
            s[1] = {30, 8, 0};
            break;
        case 3:
            s[0] = {0, 30, 0};
            s[1] = {55, 4, 0};
            s[2] = {-55, 4, 0};
            break;
        case 4:
            s[0] = {-20, 35, 0};
            s[1] = {20, 35, 0};
            s[2] = {60, 20, 0};
            s[3] = {-60, 20, 0};
            break;
        default:
            s = {Vector3{0, 18, 0}, Vector3{55, 9, 0}, Vector3{-55, 9, 0}, Vector3{-30, 60, 0}, Vector3{30, 60, 0},
                 Vector3{0, 60, 0}};
            break;
    }
    return s;
}

void RewardClaimAnimation::adjustItemInfo(engine::GameObject* createPos, const Slots& pos, engine::Transform* cellTransform,
                                          UI_ItemInfo* itemInfo, int i) {
    if (!createPos || !cellTransform) return;
    WidgetHelper::AddChild(createPos, cellTransform->gameObject());
    cellTransform->setLocalScale(Vector3(0.7f, 0.7f, 1.0f));
    // The sign is checked before the cast, which would turn a negative index into a huge one. The
    // upper bound keeps index 7, for example, on slot 5.
    if (i >= 0) cellTransform->setLocalPosition(pos[static_cast<size_t>(std::min(i, 5))]);
    // A cell without its script is already parented and placed here, so the clean-up over the
    // anchor's children still finds it; only the depths are skipped.
    if (!itemInfo) return;
    // Depth falls by one per cell, so cells sharing a slot still differ: cell 0 gets 99, cell 6
    // gets 93. All three pictures get it, as the one to show is chosen later.
    int depth = 99 - i;
    if (auto* w = itemInfo->uiTexture.get()) w->setDepth(depth);
    if (auto* w = itemInfo->uiSprite.get()) w->setDepth(depth);
    if (auto* w = itemInfo->uiSpriteB.get()) w->setDepth(depth);
}

// The anchor is reset first, since an earlier run leaves it moved and faded out. The icon is
// optional; without a reward the call ends after the icon step, with no cells and no flight.
void RewardClaimAnimation::createFlyingRewardSprite(gui::UISprite* icon, engine::GameObject* endPt,
                                                    const std::shared_ptr<Reward>& reward, engine::GameObject* createPos,
                                                    const std::shared_ptr<engine::PoolTemplate>& itemCellTemplate) {
    if (!createPos || !endPt) {
        engine::Log::error("Reward claim animation: no anchor or end point");
        return;
    }
    auto* widget = createPos->getComponent<gui::UIWidget>();
    if (widget) widget->setAlpha(1.0f);
    createPos->transform()->setLocalPosition(Vector3(0, 6.3f, 0));
    if (icon) {
        icon->transform()->setLocalPosition(Vector3(0, 0, 0));
        if (icon->spriteName() == "MailItem001") {
            icon->setSpriteName("MailItem001OpenB");
            icon->transform()->setLocalPosition(Vector3(-2, -14, 0));
            icon->setDimensions(160, 176);
        } else if (icon->spriteName() == "MailGift001") {
            icon->setSpriteName("MailGift001OpenB");
            icon->transform()->setLocalPosition(Vector3(-10, -10, 0));
            icon->setDimensions(158, 156);
            // Replaces the start point set above, so a gift's group sets off from x -30 instead of
            // 0.
            createPos->transform()->setLocalPosition(Vector3(-30, 14.3f, 0));
        }
    }
    if (!reward) return;

    // A missing dictionary or one that is not an object counts as zero keys.
    size_t keyCount = reward->rewardDict && reward->rewardDict->is_object() ? reward->rewardDict->size() : 0;
    Slots pos = slotPositions(keyCount);
    // Counts spawned cells across all kinds below; a failed spawn leaves it unchanged, so the next
    // cell takes that slot.
    int i = 0;
    // Spawns the next cell and places it; none when the template gives no cell.
    auto nextCell = [&]() -> UI_ItemInfo* {
        engine::Transform* t = PoolHelper::QuickSpawn(kPool, itemCellTemplate);
        if (!t) return nullptr;
        auto* cell = t->gameObject()->getComponent<UI_ItemInfo>();
        adjustItemInfo(createPos, pos, t, cell, i);
        ++i;
        if (!cell) engine::Log::error("Reward claim animation: the item cell template has no item cell");
        return cell;
    };

    // Only the presence of a key matters here: the amount is never shown. The order of the checks
    // fixes the slots, so {"credit":2,"coin":1} still puts the coin in slot 0.
    int32_t amount = 0;
    if (reward->TryGetCoin(amount))
        if (auto* c = nextCell()) c->showSprite("item2", 0);
    if (reward->TryGetCredit(amount))
        if (auto* c = nextCell()) c->showSprite("item1", 0);
    if (reward->TryGetEnergy(amount))
        if (auto* c = nextCell()) {
            c->showSpriteB("ShopIcon001", 0);
            setScale(c->uiSpriteB.get(), 0.75f);
        }
    if (reward->TryGetPower(amount))
        if (auto* c = nextCell()) {
            c->showSpriteB("btn_tips001", 0);
            setScale(c->uiSpriteB.get(), 1.2f);
        }
    if (reward->TryGetHeroLimit(amount))
        if (auto* c = nextCell()) {
            c->showSpriteB("ShopIcon002", 0);
            setScale(c->uiSpriteB.get(), 0.75f);
        }
    if (reward->TryGetFriendLimit(amount))
        if (auto* c = nextCell()) {
            c->showSpriteB("ShopIcon003", 0);
            setScale(c->uiSpriteB.get(), 0.75f);
        }
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    if (reward->TryGetHero(heroes) && heroes)
        for (const auto& hero : *heroes)
            if (auto* c = nextCell()) {
                c->showTexture(StringFormat::format("#{0}-icon", hero->asset_key), 0);
                setScale(c->uiTexture.get(), 0.6f);
                if (auto* w = c->uiTexture.get()) w->transform()->setLocalPosition(Vector3(0, 17, 0));
            }
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (reward->TryGetItem(items) && items)
        for (const auto& [item, qty] : *items) {
            auto* c = nextCell();
            if (!c) continue;
            // Items of type 1 do not use their asset key; one of three shared sprites stands for
            // them.
            if (item->type == 1) {
                switch (item->itemDisplay()) {
                    case Item::ItemDisplay::Silver: c->showSpriteB("IconChipSilver_s", 0); break;
                    case Item::ItemDisplay::Gold: c->showSpriteB("IconChipGold_s", 0); break;
                    default: c->showSpriteB("IconChipNormal_s", 0); break;
                }
            } else if (item->type == 5) {
                c->showSprite(item->subtype == 1 ? "IconKeySilver" : item->subtype == 2 ? "IconKeyGold" : "", 0);
                setScale(c->uiSprite.get(), 0.75f);
            } else {
                c->showTexture(StringFormat::format("#{0}-icon", item->asset_key), 0);
                setScale(c->uiTexture.get(), 0.75f);
            }
        }

    // Must come before the flight starts, because the target is read once, as a world position,
    // when the tween is made. Bundles of five or more keys have slots up at y 60 and stop lower.
    endPt->transform()->setLocalPosition(keyCount > 4 ? Vector3(0, 20, 0) : Vector3(0, 41.3f, 0));

    // The tweens outlive this call, so they hold a checked reference instead of the raw pointer;
    // the anchor may be destroyed in mid-flight.
    engine::Ref<gui::UIWidget> fading(widget);
    tween::move(createPos->transform(), endPt->transform()->position(), kFlyDuration)->onComplete([fading] {
        gui::UIWidget* w = fading.get();
        if (!w) return;
        auto fade = std::make_shared<tween::ValueTween<float>>(
            [fading] { return fading ? fading->alpha() : 0.0f; },
            [fading](const float& a) {
                if (fading) fading->setAlpha(a);
            },
            0.0f, kFadeDuration);
        fade->setTarget(w);
        fade->setEase(tween::Ease::Linear);
        tween::Tweens::add(fade);
    });
}

// The parameters are taken by value because the routine outlives the call; the copies keep both
// bundles alive across the waits. With startGFX 0.5 and timeToWait 0.8 the effect starts at about
// 0.5 s, the refresh and callback follow at 1.3 s and the clean-up at 1.35 s.
engine::Routine RewardClaimAnimation::waitForUpdateTopBar(std::shared_ptr<Reward> owner, float startGFX,
                                                          std::shared_ptr<Reward> reward, Vector3 pt1, Vector3 pt2, Vector3 pt3,
                                                          float timeToWait, engine::Ref<engine::GameObject> parent) {
    co_await engine::WaitForSeconds(startGFX);
    // Looked up after each wait: the lobby may have gone meanwhile.
    if (auto* lobby = engine::findObjectOfType<LobbySceneController>())
        TweenHelper::claimRewardEffect(lobby, reward, pt1, pt2, pt3);
    co_await engine::WaitForSeconds(timeToWait);
    if (auto* lobby = engine::findObjectOfType<LobbySceneController>()) lobby->updateTopBar();
    // An empty std::function throws when called, so the callback is tested as well as its owner.
    if (owner && owner->OnClaimRewardSuccessCallback) owner->OnClaimRewardSuccessCallback();
    co_await engine::WaitForSeconds(0.05f);
    if (!parent) co_return;
    // Collected first: each despawn takes the child out of the list being walked.
    std::vector<engine::Transform*> children = parent->transform()->children();
    for (engine::Transform* child : children) PoolHelper::QuickDespawn(kPool, child);
}
