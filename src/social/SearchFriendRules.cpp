/*
 * Computes each answer from the arguments alone and keeps no state, so the screens must pass in
 * current counts and credit and carry out the step they get back.
 */
#include "social/SearchFriendRules.h"

#include "net/UserFriend.h"

bool SearchFriendRules::canSearch(const std::string& typed, const std::string& pending, const std::string& ownId) {
    return typed != pending && !typed.empty() && typed != ownId;
}

// The null test comes first because the switch reads the status. Friend and Invited both fall to
// the default.
SearchFriendRules::Found SearchFriendRules::routeOf(const UserFriend* found) {
    if (!found) return Found::NotFound;
    switch (found->friendStatus) {
        case UserFriend::FriendStatus::NotFriend:
        case UserFriend::FriendStatus::Being_invited: return Found::InviteOne;
        default: return Found::Nothing;
    }
}

AddFriendFlow::Step AddFriendFlow::onConfirm(int totalFriend, int friendLimit) {
    // With a limit of 30, a total of 29 invites and a total of 30 asks to buy.
    return totalFriend < friendLimit ? Step::Invite : Step::AskBuyLimit;
}

AddFriendFlow::Step AddFriendFlow::onPopupAnswer(Popup popup, PopupButton button, int credit, int price) {
    const bool leftOrBack = button == PopupButton::LEFT || button == PopupButton::BACK;
    switch (popup) {
        case Popup::BuyLimit:
            if (leftOrBack) return Step::Leave;
            // Credit equal to the price is enough: 50 against 50 buys, 49 asks.
            if (button == PopupButton::RIGHT) return credit >= price ? Step::BuyLimit : Step::AskGoBuyPremium;
            return Step::Nothing;
        case Popup::GoBuyPremium:
            if (leftOrBack) return Step::Leave;
            if (button == PopupButton::RIGHT) return Step::OpenStore;
            return Step::Nothing;
        case Popup::Store:
            if (button == PopupButton::CENTER || button == PopupButton::BACK) return Step::AskGoBuyPremium;
            return Step::Nothing;
        case Popup::Other: return Step::Nothing;
    }
    return Step::Nothing;
}
