#pragma once
// The filter of the rows of the choice of a friend's hero (UI_FriendNode): the same pass
// as the friend screen's, without info texts.
#include "heroes/FilterBaseController.h"
#include "platform/engine/Object.h"

namespace gui {
class UIScrollView;
}
class UIBetterGrid;
class UI_FriendNode;

class FriendDetailLayerFilterController : public FilterBaseController {
public:
    engine::Ref<UIBetterGrid> uiGrid;
    engine::Ref<gui::UIScrollView> scrollView;

    void Filter(ElementType elements, SortMode sortMode) override;
    // The element step of the pass.
    void FilterByElements(ElementType elements, SortMode sortMode);

    static int SortByLV(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByRarity(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByCriticalRate(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByHp(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByAtk(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByCritical(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortBySkill(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByRace(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByOrder(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortById(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByType(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByUserLevel(const UI_FriendNode* a, const UI_FriendNode* b);
    static int SortByUserLastPlay(const UI_FriendNode* a, const UI_FriendNode* b);
};
