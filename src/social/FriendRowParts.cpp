/*
 * Turns a player's record into what the friend rows display. showIcon reads heroData without a
 * check, so a hero passed to it should come from shownHero, which gives null for a leader without
 * one.
 */
#include "social/FriendRowParts.h"

#include <memory>

#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/HeroData.h"
#include "foundation/StringFormat.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"

namespace FriendRowParts {

const UserHero* shownHero(const UserFriend* f) {
    if (!f || !f->userHero || !f->userHero->heroData) return nullptr;
    // This is a bare pointer into the player's record; it holds only while the record keeps that
    // hero.
    return f->userHero.get();
}

void showIcon(gui::UITexture* icon, const UserHero* hero) {
    if (!icon) return;
    if (!hero) {
        icon->setMainTexture(nullptr);
        return;
    }
    std::shared_ptr<engine::TextureAsset> tex;
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        tex = bundles->Load<engine::TextureAsset>(StringFormat::format("#{0}-icon", hero->heroData->asset_key), true);
    if (tex) icon->setMainTexture(tex);
}

std::string lastActiveText(const UserFriend& f) {
    return DateTimeHelper::getLastActiveString(DateTimeHelper::getCurrentTimeStamp(true, true) - f.lastActiveTs);
}

void forward(gui::UIDragScrollView* a, gui::UIDragScrollView* b, gui::UIScrollView* sv) {
    if (a) a->scrollView = engine::Ref<gui::UIScrollView>(sv);
    if (b) b->scrollView = engine::Ref<gui::UIScrollView>(sv);
}

}  // namespace FriendRowParts
