#pragma once
// The plain rules of the search-by-id screen and of the add-friend screen's flow.
#include <string>

#include "ui/PopupButton.h"

class UserFriend;

class SearchFriendRules {
public:
    // A search is sent for a typed id that is not empty, not the player's own, and not the
    // id of a search still unanswered.
    static bool canSearch(const std::string& typed, const std::string& pending, const std::string& ownId);

    enum class Found { InviteOne, Nothing, NotFound };
    // A stranger or a player who asked this player can be invited; a friend or a player
    // already invited leads to nothing; no player is "not found".
    static Found routeOf(const UserFriend* found);
};

// What the add-friend screen does next. The flow: confirm -> (limit free) invite -> leave;
// confirm -> (limit full) ask to buy the limit -> (enough credit) buy -> invite -> leave;
// (credit short) ask to go and buy premium currency -> the store -> payment success -> buy
// -> invite -> leave. A payment failure or a closed store asks to go and buy again; every
// cancel leaves.
class AddFriendFlow {
public:
    enum class Step { Nothing, Invite, AskBuyLimit, BuyLimit, AskGoBuyPremium, OpenStore, Leave };
    enum class Popup { BuyLimit, GoBuyPremium, Store, Other };

    static Step onConfirm(int totalFriend, int friendLimit);
    static Step onPopupAnswer(Popup popup, PopupButton button, int credit, int price);
    static Step onLimitBought() { return Step::Invite; }
    static Step onInvited() { return Step::Leave; }
    static Step onPaymentSuccess() { return Step::BuyLimit; }
    static Step onPaymentFail() { return Step::AskGoBuyPremium; }
};
