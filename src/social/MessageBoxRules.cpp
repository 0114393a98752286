/*
 * Decides what the mail screen shows, asks for, deletes and reloads, as functions that keep no
 * state and work only on their arguments. A received page first moves the cursor through
 * nextCursor and is then cut down by filterPage; in the other order the cursor would miss hidden
 * messages at the end of a page. asksNextPageAtOnce compares the cursors from before and after,
 * while shouldAskNextPage decides at the end of a drag. The text functions count UTF-8 code
 * points, so a preview is never cut inside a character.
 */
#include "social/MessageBoxRules.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "foundation/Item.h"
#include "net/Reward.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kMessageBoxPagingMargin = 100.0f;
constexpr int32_t kMessageBoxThemeKeyType = 5;

// A null entry is no invitation, so filterPage leaves it in the page.
bool messageBoxIsInvitation(const std::shared_ptr<MessageData>& m) {
    return m && m->type == MessageData::MessageType::Constellation;
}

// Byte offset of code point `index` (the text's size past the end).
size_t messageBoxByteOffset(const std::string& text, size_t index) {
    size_t at = 0;
    for (size_t n = 0; n < index && at < text.size(); ++n) {
        // Steps over the first byte and then over the continuation bytes (10xxxxxx) after it: in
        // "äb" code point 1 starts at byte 2.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

}  // namespace

// Changes the page in place and keeps the order. The one invitation allowed is counted per call,
// so each page may keep its own.
void MessageBoxRules::filterPage(MessageList& page, bool hideInvitation) {
    if (hideInvitation) {
        std::erase_if(page, messageBoxIsInvitation);
        return;
    }
    if (std::count_if(page.begin(), page.end(), messageBoxIsInvitation) < 2) return;
    bool seen = false;
    // The flag is captured by reference because the algorithm may copy the predicate; with a flag
    // per copy a second invitation could pass as the first.
    std::erase_if(page, [&seen](const std::shared_ptr<MessageData>& m) {
        if (!messageBoxIsInvitation(m)) return false;
        if (!seen) {
            seen = true;
            return false;
        }
        return true;
    });
}

bool MessageBoxRules::shouldAskNextPage(bool gettingMessages, bool noMoreMessages, float clipOffsetY,
                                        size_t receivedMessages, float viewHeight, size_t rowCount, float cellHeight) {
    if (gettingMessages || noMoreMessages) return false;
    if (clipOffsetY > 0 || receivedMessages == 0) return false;
    // The clip offset falls below zero as the list is pulled up, so subtracting it moves the lower
    // edge of the view down. Five rows of 100 in a view of 600 at offset 0: 700 > 500, so it asks.
    return viewHeight - clipOffsetY + kMessageBoxPagingMargin > static_cast<float>(rowCount) * cellHeight;
}

MessageBoxRules::PageCursor MessageBoxRules::nextCursor(const PageCursor& cursor, const MessageList& receivedPage) {
    PageCursor next = cursor;
    for (const auto& m : receivedPage) {
        if (!m) continue;
        next.lastId = m->messageID;
        next.lastTs = m->message_ts;
        // The count grows even if id and time stay the same, which lets asksNextPageAtOnce tell an
        // empty page from one that repeats.
        ++next.received;
    }
    return next;
}

bool MessageBoxRules::asksNextPageAtOnce(const PageCursor& before, const PageCursor& after, size_t shownOnPage) {
    if (after.received == before.received || shownOnPage != 0) return false;
    // The next request would start from the same place and bring the same page again, without end.
    if (after.lastId == before.lastId && after.lastTs == before.lastTs) {
        engine::Log::warning("MessageBoxRules: a page ended on the message the cursor stood at; paging stops here");
        return false;
    }
    return true;
}

std::vector<int32_t> MessageBoxRules::deleteAllCandidates(const MessageList& shown) {
    std::vector<int32_t> ids;
    for (const auto& m : shown)
        if (m && (!m->ContainReward() || m->status != MessageData::MessageStatus::UnClaim)) ids.push_back(m->messageID);
    return ids;
}

std::vector<int32_t> MessageBoxRules::giftIds(const MessageList& shown) {
    std::vector<int32_t> ids;
    for (const auto& m : shown)
        if (m && m->type == MessageData::MessageType::Gift) ids.push_back(m->messageID);
    return ids;
}

// Gives 0 for no message, no reward, no energy or an unreadable number, and exceedsEnergyCap lets
// a 0 pass.
int32_t MessageBoxRules::rewardEnergy(const MessageData* message) {
    int32_t energy = 0;
    if (!message || !message->reward) return 0;
    try {
        if (!message->reward->TryGetEnergy(energy)) return 0;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Mail reward energy is not a number: ") + e.what());
        return 0;
    }
    return energy;
}

bool MessageBoxRules::exceedsEnergyCap(int32_t energy, int32_t claimEnergy, int32_t cap) {
    // Added in 64 bits, since two large 32-bit values could overflow and turn negative, which
    // would pass the cap.
    return claimEnergy > 0 && static_cast<int64_t>(energy) + claimEnergy > cap;
}

bool MessageBoxRules::shouldReloadAfterRemoval(bool gettingMessages, bool noMoreMessages, const MessageList& shown) {
    if (gettingMessages || noMoreMessages) return false;
    // Also true for an empty list, so removing the last row asks for the first page.
    return std::none_of(shown.begin(), shown.end(),
                        [](const auto& m) { return m && m->type == MessageData::MessageType::Gift; });
}

std::vector<MessageBoxRules::RewardCell> MessageBoxRules::rewardCells(const Reward& reward) {
    using Show = RewardCell::Show;
    std::vector<RewardCell> cells;
    // Shared by the calls below, so it is read only after a call has returned true.
    int32_t amount = 0;
    if (reward.TryGetCoin(amount)) cells.push_back({Show::Sprite, "item2", amount});
    if (reward.TryGetCredit(amount)) cells.push_back({Show::Sprite, "item1", amount});
    if (reward.TryGetEnergy(amount)) cells.push_back({Show::SpriteB, "ShopIcon001", amount});
    if (reward.TryGetPower(amount)) cells.push_back({Show::SpriteB, "btn_tips001", amount});
    if (reward.TryGetHeroLimit(amount)) cells.push_back({Show::SpriteB, "ShopIcon002", amount});
    if (reward.TryGetFriendLimit(amount)) cells.push_back({Show::SpriteB, "ShopIcon003", amount});
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (reward.TryGetItem(items) && items) {
        for (const auto& [item, qty] : *items) {
            if (!item) continue;
            if (item->type == kMessageBoxThemeKeyType) {
                // Any other subtype still gets its cell and quantity, but with an empty sprite
                // name.
                const char* sprite = item->subtype == 1 ? "IconKeySilver" : item->subtype == 2 ? "IconKeyGold" : "";
                cells.push_back({Show::Sprite, sprite, qty});
            } else {
                cells.push_back({Show::Texture, "#" + item->asset_key + "-icon", qty});
            }
        }
    }
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    if (reward.TryGetHero(heroes) && heroes)
        for (const auto& hero : *heroes)
            if (hero) cells.push_back({Show::Texture, "#" + hero->asset_key + "-icon", 0});
    return cells;
}

std::string MessageBoxRules::twoLinePreview(const std::string& text, const std::function<int(const std::string&)>& fit) {
    // fit tells how many characters are too many for one line; below 1 the text fits.
    const int cut = fit(text);
    if (cut < 1) return text;
    const size_t length = codePointCount(text);
    // The sizes are unsigned: without the comparison a cut larger than the text would wrap to a
    // huge count.
    const size_t firstCount = length > static_cast<size_t>(cut) ? length - static_cast<size_t>(cut) : 0;
    const std::string line1 = codePointPrefix(text, firstCount);
    const std::string rest = codePointSuffixFrom(text, firstCount);
    const int restCut = fit(rest);
    if (restCut < 1) return line1 + rest;
    const size_t restLength = codePointCount(rest);
    const size_t keep = restLength > static_cast<size_t>(restCut) + 2 ? restLength - static_cast<size_t>(restCut) - 2 : 0;
    // Two characters make room for "..." in a proportional font; where the dots are as wide
    // as letters, more go until the shortened line fits, so the preview stays on two lines.
    size_t n = keep;
    // The loop ends at n = 0 at the latest, which leaves only the dots on the second line.
    std::string line2 = codePointPrefix(rest, n) + "...";
    while (n > 0 && fit(line2) > 0) line2 = codePointPrefix(rest, --n) + "...";
    return line1 + line2;
}

size_t MessageBoxRules::codePointCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string MessageBoxRules::codePointPrefix(const std::string& text, size_t count) {
    return text.substr(0, messageBoxByteOffset(text, count));
}

std::string MessageBoxRules::codePointSuffixFrom(const std::string& text, size_t first) {
    // Takes the same offset as codePointPrefix, so both parts together give the text again. Past
    // the end the offset is the size, for which substr returns an empty string and does not throw.
    return text.substr(messageBoxByteOffset(text, first));
}
