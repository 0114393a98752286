/*
 * Supplies what is particular to the friend list's rows and leaves filtering and sorting to
 * FriendFilterPass. For a grid child the pass gets a key of player and leader hero, and the
 * labelling callback receives such a key back and writes infoTextOf's result on the row. The
 * static row comparers build the same keys, so they answer by the key comparers of
 * FriendFilterPass.
 */
#include "social/UserFriendFilterController.h"

#include "foundation/HeroData.h"
#include "foundation/StringFormat.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "social/FriendFilterPass.h"
#include "social/UI_FriendListNode.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

// A null row or one without a player gives an empty key; a player without a leader gives a key
// with a null hero. Both pointers are borrowed from the row's friend_, so a key must not outlive
// it.
FriendFilterPass::RowKey userFriendFilterKey(const UI_FriendListNode* row) {
    FriendFilterPass::RowKey k;
    if (!row || !row->friend_) return k;
    k.player = row->friend_.get();
    k.hero = row->friend_->userHero.get();
    return k;
}

// No value means the transform is null or carries no UI_FriendListNode. A row without a player
// still returns a key, an empty one.
std::optional<FriendFilterPass::RowKey> userFriendFilterRowOf(engine::Transform* t) {
    auto* row = t ? t->gameObject()->getComponent<UI_FriendListNode>() : nullptr;
    if (!row) return std::nullopt;
    return userFriendFilterKey(row);
}

}  // namespace

void UserFriendFilterController::Filter(ElementType elements, SortMode sortMode) {
    FilterBaseController::Filter(elements, sortMode);
    FilterAndLabel(elements, sortMode);
}

void UserFriendFilterController::FilterAndLabel(ElementType elements, SortMode sortMode) {
    FriendFilterPass::run(*this, elements, sortMode, uiGrid.get(), scrollView.get(), &userFriendFilterRowOf,
                          [](engine::Transform* t, const FriendFilterPass::RowKey& key, SortMode mode) {
                              auto* row = t->gameObject()->getComponent<UI_FriendListNode>();
                              if (gui::UILabel* label = row ? row->infoLabel.get() : nullptr)
                                  label->setText(infoTextOf(key.hero, mode));
                          });
}

std::string UserFriendFilterController::infoTextOf(const UserHero* hero, SortMode sortMode) {
    // A hero without its content row gets no text in any mode, not even for Level or HP, which
    // read the hero itself.
    if (!hero || !hero->heroData) return {};
    const HeroData& row = *hero->heroData;
    switch (sortMode) {
        case SortMode::Level: return StringFormat::format("Lv{0}", hero->level);
        case SortMode::Rarity: return StringFormat::format("{0}", row.rarity);
        case SortMode::CriticalRate: return hero->CriticalChancePercentage();
        case SortMode::HP: return WidgetSet::wholeNumber(hero->hp);
        case SortMode::Attack: return WidgetSet::wholeNumber(hero->attack);
        case SortMode::CriticalPower: return WidgetSet::wholeNumber(hero->critical);
        case SortMode::ID: return StringFormat::format("{0}", row.hero_id);
        case SortMode::Type: {
            const auto& types = FilterViewController::typeList;
            // Types count from 1 and the list from 0: type 1 reads entry 0, while type 0 or one
            // above the list's size gives an empty text.
            if (row.type < 1 || static_cast<size_t>(row.type) > types.size()) return {};
            return gui::Localization::get(types[static_cast<size_t>(row.type - 1)]);
        }
        // The callback still writes this empty text, so the value of an earlier sort disappears
        // from the label.
        default: return {};
    }
}

// Null rows are allowed here, since they turn into empty keys before the comparison.
#define QB_USER_FRIEND_COMPARER(NAME, MODE)                                                         \
    int UserFriendFilterController::NAME(const UI_FriendListNode* a, const UI_FriendListNode* b) { \
        return FriendFilterPass::comparerOf(SortMode::MODE)(userFriendFilterKey(a), userFriendFilterKey(b)); \
    }
QB_USER_FRIEND_COMPARER(SortByLV, Level)
QB_USER_FRIEND_COMPARER(SortByRarity, Rarity)
QB_USER_FRIEND_COMPARER(SortByCriticalRate, CriticalRate)
QB_USER_FRIEND_COMPARER(SortByHp, HP)
QB_USER_FRIEND_COMPARER(SortByAtk, Attack)
QB_USER_FRIEND_COMPARER(SortByCritical, CriticalPower)
QB_USER_FRIEND_COMPARER(SortBySkill, Skill)
QB_USER_FRIEND_COMPARER(SortByRace, Race)
QB_USER_FRIEND_COMPARER(SortByOrder, Order)
QB_USER_FRIEND_COMPARER(SortById, ID)
QB_USER_FRIEND_COMPARER(SortByType, Type)
QB_USER_FRIEND_COMPARER(SortByUserLevel, User_Level)
QB_USER_FRIEND_COMPARER(SortByUserLastPlay, User_LastPlay)
#undef QB_USER_FRIEND_COMPARER
