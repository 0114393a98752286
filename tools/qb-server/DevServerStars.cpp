// The development server's constellation, task and daily-reward requests: each field is
// read and checked before the store changes anything.
#include <algorithm>
#include <charconv>

#include "DevServer.h"
#include "PlayerStoreStars.h"
#include "foundation/QB_Setting.h"

namespace qbserver {

namespace {

// The routes that handleStars answers outright. Its if chain compares the same strings again, so a
// route added here without a branch there would count as handled while its reply stays as it came
// in. "a/g" is left out because only some of its requests belong here; handleStars tests for it
// before it consults this table.
const char* const kDevStarsRoutes[] = {"s/d", "s/e", "s/v", "s/j", "s/i", "s/s", "u/e", "q/g", "p/g",
                                       "u/g", "u/d", "x/g", "x/r", "x/i"};

// Accepts an optional minus sign and digits, nothing else: std::from_chars skips no blanks and
// takes no plus sign. "12abc" parses as 12 but stops before the end of the text, and "2147483648"
// reports an out-of-range error, so both are refused.
int devStarsInt(const qbtest::GameRequest& r, const char* name) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    const std::string v = r.field(name);
    int32_t out = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), out);
    if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size())
        throw BadInput(std::string("field ") + name + " is not a whole number of 32 bits");
    return out;
}

int devStarsFlag(const qbtest::GameRequest& r, const char* name) {
    const int v = devStarsInt(r, name);
    if (v != 0 && v != 1) throw BadInput(std::string("field ") + name + " is neither 0 nor 1");
    return v;
}

// Only the lower bound is tested here, since devStarsInt has already limited the value to 32 bits.
// Whether the id exists is left to the store.
int devStarsId(const qbtest::GameRequest& r, const char* name) {
    const int v = devStarsInt(r, name);
    if (v < 1) throw BadInput(std::string("field ") + name + " is not an id");
    return v;
}

// A field holding the JSON text of a list of account ids: 1 to 100 ids, each a positive
// 32-bit whole number.
std::vector<int32_t> devStarsIdList(const qbtest::GameRequest& r, const char* name) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    Value list;
    try {
        list = Value::parse(r.field(name));
    } catch (const std::exception&) {
        // Turns the parser's own exception into BadInput, so malformed text is refused the same
        // way as the other bad fields.
        throw BadInput(std::string("field ") + name + " is not JSON");
    }
    if (!list.is_array()) throw BadInput(std::string("field ") + name + " is not a list");
    if (list.empty()) throw BadInput(std::string("field ") + name + " is an empty list");
    if (list.size() > 100) throw BadInput(std::string("field ") + name + " has more than 100 entries");
    std::vector<int32_t> ids;
    for (const auto& e : list) {
        // The type test comes first so that get runs only on integers, and the range test comes
        // before the narrowing cast below, which would otherwise change a large id. One bad entry
        // refuses the whole list: [7, 2147483648] yields no ids. Duplicates are kept, in the order
        // sent.
        if (!e.is_number_integer() || e.get<int64_t>() < 1 || e.get<int64_t>() > INT32_MAX)
            throw BadInput(std::string("field ") + name + " holds an id out of range");
        ids.push_back(static_cast<int32_t>(e.get<int64_t>()));
    }
    return ids;
}

}  // namespace

std::vector<std::string> DevServer::starRoutes() { return {std::begin(kDevStarsRoutes), std::end(kDevStarsRoutes)}; }

bool DevServer::servesStars(const std::string& route) {
    // The route is a std::string, so == compares the text and not the pointers.
    return std::any_of(std::begin(kDevStarsRoutes), std::end(kDevStarsRoutes), [&](const char* s) { return route == s; });
}

// Returns false, with the reply untouched, when the request is not one for the star store, so the
// caller can pass it on. True means it was answered, which includes the out-of-stock refusal.
// BadInput is not caught here and reaches the caller.
bool DevServer::handleStars(const qbtest::GameRequest& r, int64_t id, Value& reply) {
    const std::string& route = r.route;
    const std::string who = "account " + std::to_string(id);
    // Called after the store has done its work, so that the blocks show the account's state after
    // the change. With no names asked for, the reply gets no "i" member at all.
    auto withBlocks = [&](const Value& names) {
        if (!names.empty()) reply["i"] = blocks(id, names);
    };

    if (route == "a/g") {
        // The newbie chain's claim names one step ("v"); the achievement tab's a list ("l")
        // of the constellation chains' steps. The maps' achievements stay with the mission
        // requests.
        if (r.hasField("v")) {
            // A request with both "v" and "l" is taken as a newbie claim, and its list is not
            // read.
            const int step = devStarsId(r, "v");
            Value names = requestBlockNames(r);
            reply["reward"] = stars_->claimNewbie(id, step);
            log(who + " claimed newbie mission " + std::to_string(step));
            withBlocks(names);
            return true;
        }
        if (!r.hasField("l")) return false;
        std::vector<int32_t> ids = devStarsIdList(r, "l");
        // Decides whose request this is. For three ids, a count of 0 hands the request back to the
        // caller, 3 claims them here, and 1 or 2 is refused before anything is claimed.
        const auto chain = std::count_if(ids.begin(), ids.end(), [](int32_t a) { return StarStore::isChainStep(a); });
        if (chain == 0) return false;
        if (chain != static_cast<long>(ids.size())) throw BadInput("field l mixes map achievements with task achievements");
        Value names = requestBlockNames(r);
        reply["claim_result_list"] = stars_->claimAchievements(id, ids);
        log(who + " claimed " + std::to_string(ids.size()) + " task achievements");
        withBlocks(names);
        return true;
    }
    if (!servesStars(route)) return false;
    try {
        if (route == "s/d") {
            const int star = devStarsId(r, "s");
            Value names = requestBlockNames(r);
            Value out = stars_->determine(id, star);
            log(who + " determined star " + std::to_string(star));
            reply["reward"] = out["reward"];
            reply["reward_chip_rate"] = out["reward_chip_rate"];
            withBlocks(names);
        } else if (route == "s/e") {
            const int star = devStarsId(r, "s");
            const int isPublic = devStarsFlag(r, "p");
            Value names = requestBlockNames(r);
            Value out = stars_->extract(id, star, isPublic == 1);
            log(who + " started extraction " + out["user_star_extract_id"].dump() + " on star " + std::to_string(star));
            reply["user_star_extract_id"] = out["user_star_extract_id"];
            reply["end_ts"] = out["end_ts"];
            withBlocks(names);
        } else if (route == "s/v") {
            const int extract = devStarsId(r, "u");
            std::vector<int32_t> friends = devStarsIdList(r, "f");
            stars_->invite(id, extract, friends);
            log(who + " invited " + std::to_string(friends.size()) + " friends to extraction " + std::to_string(extract));
        } else if (route == "s/j") {
            // "f" is a single account id here, whereas "s/v" reads a list from the same field. "p"
            // must still be present and be 0 or 1, although its value is not passed to join.
            const int owner = devStarsId(r, "f");
            const int extract = devStarsId(r, "u");
            (void)devStarsFlag(r, "p");
            Value names = requestBlockNames(r);
            stars_->join(id, owner, extract);
            log(who + " joined extraction " + std::to_string(extract));
            withBlocks(names);
        } else if (route == "s/i") {
            const int extract = devStarsId(r, "u");
            const int group = devStarsFlag(r, "g");
            Value names = requestBlockNames(r);
            reply["reward"] = stars_->instant(id, extract, group == 1);
            log(who + " completed extraction " + std::to_string(extract) + (group ? " for the group" : " alone"));
            withBlocks(names);
        } else if (route == "s/s") {
            const int extract = devStarsId(r, "u");
            stars_->stop(id, extract);
            log(who + " stopped extraction " + std::to_string(extract));
        } else if (route == "u/e") {
            const int group = devStarsFlag(r, "g");
            reply["reward"] = stars_->completeTutorial(id, group);
            log(who + " finished the constellation tutorial (" + (group ? "group" : "alone") + ")");
        } else if (route == "q/g") {
            const int mission = devStarsId(r, "v");
            Value names = requestBlockNames(r);
            reply["reward"] = stars_->claimDaily(id, mission);
            log(who + " claimed daily mission " + std::to_string(mission));
            withBlocks(names);
        } else if (route == "p/g") {
            const int bonus = devStarsId(r, "k");
            Value names = requestBlockNames(r);
            reply["reward"] = stars_->claimPaymentBonus(id, bonus);
            log(who + " claimed payment bonus " + std::to_string(bonus));
            withBlocks(names);
        } else if (route == "u/g") {
            Value names = requestBlockNames(r);
            reply["reward"] = stars_->claimLoginBonus(id);
            log(who + " claimed a login bonus");
            // Set whatever the client asked for, so the names are never empty here and the reply
            // to this claim always carries "i" with the "ub" block requested.
            names["ub"] = Value::array();
            withBlocks(names);
        } else if (route == "u/d") {
            if (!r.hasField("k")) throw BadInput("field k is missing");
            const std::string date = r.field("k");
            // The limit counts bytes. The text is not parsed here; luckyDraw receives it as sent.
            if (date.size() > 16) throw BadInput("field k is too long");
            Value names = requestBlockNames(r);
            Value out = stars_->luckyDraw(id, date);
            // Copies the draw's members to the top level of the reply one by one, which keeps
            // members already there unless they share a key.
            for (auto it = out.begin(); it != out.end(); ++it) reply[it.key()] = it.value();
            log(who + " drew prize " + out["reward_index"].dump());
            withBlocks(names);
        } else if (route == "x/g") {
            Value names = requestBlockNames(r);
            reply["reward"] = stars_->claimSideMission(id);
            log(who + " claimed a side mission");
            withBlocks(names);
        } else if (route == "x/r" || route == "x/i") {
            Value names = requestBlockNames(r);
            // The two routes differ only in this mode, 1 for "x/r" and 2 for "x/i", and in the log
            // text.
            stars_->nextSideMission(id, route == "x/r" ? 1 : 2);
            log(who + (route == "x/r" ? " refreshed" : " paid for") + " the next side mission");
            withBlocks(names);
        }
    } catch (const StarStockOut& ex) {
        // Its own code: the star map asks for the star again.
        log("request " + route + " refused: " + ex.what());
        // Replaces the whole reply, so nothing a branch had already put in it goes out with the
        // refusal.
        reply = failure(StarStockOut::kCode, ex.key);
    }
    return true;
}

void DevServer::starBlocks(int64_t accountId, const Value& names, Value& state) {
    // Works on a copy because the caller's names are const and entries may be added below.
    Value asked = names;
    // The login's player blocks bring the system stars and the lucky draw too.
    if (names.contains("us") && names.contains("ub")) {
        // An "st" entry the client sent itself is kept with its own arguments; the default is
        // added only when there is none. The same goes for "ul".
        if (!asked.contains("st")) asked["st"] = Value{{"type", 1}};
        if (!asked.contains("ul")) asked["ul"] = Value::array();
    }
    stars_->blocks(accountId, asked, state);
}

}  // namespace qbserver
