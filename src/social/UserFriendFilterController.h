#pragma once
// The filter of the friend screen's rows (UI_FriendListNode): the rows' leader heroes pass
// or fail the element filter, the passing ones are sorted in the grid and get the value
// of the current sort as their info text.
#include "heroes/FilterBaseController.h"
#include "platform/engine/Object.h"

#include <string>

namespace gui {
class UIScrollView;
}
class UIBetterGrid;
class UI_FriendListNode;

class UserFriendFilterController : public FilterBaseController {
public:
    engine::Ref<UIBetterGrid> uiGrid;
    engine::Ref<gui::UIScrollView> scrollView;

    void Filter(ElementType elements, SortMode sortMode) override;
    // The element step of the pass, with the info texts.
    void FilterAndLabel(ElementType elements, SortMode sortMode);

    // The info text of a row's hero for a sort mode (empty for modes without one and for a
    // type outside 1-4).
    static std::string infoTextOf(const UserHero* hero, SortMode sortMode);

    static int SortByLV(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByRarity(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByCriticalRate(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByHp(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByAtk(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByCritical(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortBySkill(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByRace(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByOrder(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortById(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByType(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByUserLevel(const UI_FriendListNode* a, const UI_FriendListNode* b);
    static int SortByUserLastPlay(const UI_FriendListNode* a, const UI_FriendListNode* b);
};
