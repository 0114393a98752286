#pragma once
// The mailbox's rules without any widget: which messages of a page show, when a drag asks
// for the next page, what delete-all offers, whether a claim would pass the energy cap,
// when removals reload the list, the reward cells of the message popup and the two-line
// preview of a row.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/MessageData.h"

class Reward;

class MessageBoxRules {
public:
    using MessageList = std::vector<std::shared_ptr<MessageData>>;

    // Filters a page in place: every star invitation goes while they are hidden, otherwise
    // only the first one of the page stays.
    static void filterPage(MessageList& page, bool hideInvitation);

    // Whether the end of a drag asks for the next page: no request running, the end not
    // reached, the list not pulled down past its top (vertical clip offset above zero), a
    // message received since the first page (shown or hidden by the filter), and less than
    // 100 units of rows left below the visible area.
    static bool shouldAskNextPage(bool gettingMessages, bool noMoreMessages, float clipOffsetY, size_t receivedMessages,
                                  float viewHeight, size_t rowCount, float cellHeight);

    // Where the next page starts. It follows the last message the server sent, before the
    // filter: a cursor after the last shown one would ask again for what the filter hid, and
    // a page filtered to nothing would never move it.
    struct PageCursor {
        int32_t lastId = 0;
        int64_t lastTs = 0;
        size_t received = 0;  // messages received since the first page
        bool operator==(const PageCursor&) const = default;
    };
    static PageCursor nextCursor(const PageCursor& cursor, const MessageList& receivedPage);

    // A page that held messages of which none shows asks for the next one at once: there is
    // no row to drag, and what comes after it may show. Not when the page left the cursor
    // where it was (a server answering the same page again would be asked without end).
    static bool asksNextPageAtOnce(const PageCursor& before, const PageCursor& after, size_t shownOnPage);

    // The ids delete-all offers: every shown message except the gifts still waiting to be
    // claimed (a reward and status UnClaim).
    static std::vector<int32_t> deleteAllCandidates(const MessageList& shown);

    // The ids receive-all sends: every shown gift, whatever its status.
    static std::vector<int32_t> giftIds(const MessageList& shown);

    // The energy a message's reward gives; 0 without a reward or without energy.
    static int32_t rewardEnergy(const MessageData* message);

    // A single claim of `claimEnergy` is refused when it gives energy and would take the
    // player's energy above the cap.
    static bool exceedsEnergyCap(int32_t energy, int32_t claimEnergy, int32_t cap);

    // After removals: reload from the first page when no list request runs, the end has not
    // been reached and no shown message is a gift.
    static bool shouldReloadAfterRemoval(bool gettingMessages, bool noMoreMessages, const MessageList& shown);

    // One reward cell of the message popup.
    struct RewardCell {
        enum class Show { Sprite, SpriteB, Texture };
        Show show = Show::Sprite;
        std::string name;  // sprite name or texture key
        int32_t qty = 0;
        bool operator==(const RewardCell&) const = default;
    };
    // The cells in their fixed order: coin, credit, energy, power, hero limit, friend
    // limit, each item in the bundle's order, each hero (without a quantity).
    static std::vector<RewardCell> rewardCells(const Reward& reward);

    // The preview of a row: the whole text when it fits one line; else one line's worth
    // followed by the rest, which ends in "..." when it does not fit the second line.
    // `fit` gives how many leading code points must be cut so that the end of a text fits
    // one line (0 when the whole text fits).
    static std::string twoLinePreview(const std::string& text, const std::function<int(const std::string&)>& fit);

    // Code-point helpers on UTF-8 text.
    static size_t codePointCount(const std::string& text);
    static std::string codePointPrefix(const std::string& text, size_t count);
    static std::string codePointSuffixFrom(const std::string& text, size_t first);
};
