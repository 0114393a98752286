/*
 * Supplies a fixed list of labelled requests, each a set of form fields, for a fuzz corpus and for
 * tests to share. The fields are plain strings throughout: numbers are written as text, and lists
 * and nested filters as JSON text inside a single field. Callers receive the list unsigned and
 * without a live token, and have to fill in both before a server would see a complete request. The
 * data stays constant from run to run, so the seeds written from it do too.
 */
#pragma once
// The development server's seed requests: one or more of every request kind it serves, each
// as the client sends it before signing ("ts" and "zz" are added by whoever signs it; a "t"
// of "@" stands for the token of the account the fuzz harness keeps logged in). The ids
// name what a fresh store holds once the account has finished the tutorial (the "tutorial"
// seed): the server-held players are accounts 1 to 4 with heroes 1 to 4, the account is 5
// with its start hero 5 and spare heroes 6 and 7, team 5 and messages 1 and 2.
// fuzz_seeds writes them as the devserver target's corpus; the server's tests check that
// they cover every kind it serves and that none breaks the target's invariant.
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "SignedRequest.h"

namespace qbfuzz {

// Returns a new list by value, so a caller can add signing fields or swap the token without
// touching anyone else's copy. The label names the seed, not the request kind: shop-buy and
// shop-buy-bad-filter share "c" and "a", but the second sends text where the first sends the
// number 3. The register, login and track entries carry no "t", and the information entries have
// no "c" or "a". Ids refer to the fresh store and not to what earlier entries leave behind, so
// hero-sell and hero-merge can both name hero 7.
inline std::vector<std::pair<std::string, qbtest::FormFields>> devServerSeedRequests() {
    return {
        {"register-device", {{"c", "u"}, {"a", "r"}, {"l", "en"}}},
        {"register-name", {{"c", "u"}, {"a", "r"}, {"l", "en"}, {"o", "seedname"}, {"p", "seed-password"}}},
        {"login", {{"c", "u"}, {"a", "l"}, {"o", kServerLoginName}, {"p", kServerPassword}, {"i", "{\"us\":0,\"uh\":0}"}}},
        {"tutorial", {{"t", "@"}, {"c", "u"}, {"a", "t"}, {"n", "Seed"}, {"g", "1"}, {"z", "3"}, {"h", "1"}, {"i", "{\"us\":0,\"uh\":0,\"ut\":0}"}}},
        {"tutorial-step", {{"t", "@"}, {"c", "u"}, {"a", "c"}, {"s", "4"}}},
        {"track", {{"c", "t"}, {"a", "a"}, {"x", "device_newbie_step"}, {"p", "{\"s\":2}"}}},
        {"notification", {{"t", "@"}, {"c", "n"}, {"a", "n"}, {"n", "push-token"}, {"y", "[1,2]"}, {"r", "3"}}},
        {"information", {{"t", "@"}, {"i", "{\"us\":0,\"text\":0,\"data\":0}"}}},
        {"information-filters",
         {{"t", "@"},
          {"i", "{\"st\":{\"type\":1},\"fe\":{\"offset\":0},\"ie\":{\"offset\":0},\"ml\":{\"limit\":5},\"uf\":{\"r\":1},"
                "\"pp\":{\"y\":1,\"s\":2},\"sp\":{\"type\":3},\"ua\":{\"s\":1},\"ul\":[],\"ux\":[],\"um\":[],\"es\":[]}"}}},
        {"information-message", {{"t", "@"}, {"i", "{\"mi\":{\"user_message_id\":1}}"}}},
        {"not-served", {{"t", "@"}, {"c", "z"}, {"a", "z"}}},
        // Heroes, teams, friends, mail, codes and themes.
        {"referral", {{"t", "@"}, {"c", "u"}, {"a", "f"}, {"r", "DEV1"}, {"i", "{\"us\":[]}"}}},
        {"hero-sell", {{"t", "@"}, {"c", "h"}, {"a", "s"}, {"h", "[7]"}}},
        {"hero-lock", {{"t", "@"}, {"c", "h"}, {"a", "l"}, {"l", "[5]"}, {"u", "[]"}}},
        {"team-save",
         {{"t", "@"}, {"c", "h"}, {"a", "t"}, {"l", "{\"1\":{\"user_hero_team_id\":5,\"leader\":5,\"member_1\":6,\"default\":1}}"},
          {"i", "{\"ut\":[]}"}}},
        {"screenshot", {{"t", "@"}, {"c", "h"}, {"a", "f"}}},
        {"friend-search", {{"t", "@"}, {"c", "f"}, {"a", "s"}, {"u", "1"}}},
        {"friend-invite", {{"t", "@"}, {"c", "f"}, {"a", "v"}, {"u", "2"}, {"i", "{\"uf\":{\"s\":2}}"}}},
        {"friend-accept", {{"t", "@"}, {"c", "f"}, {"a", "y"}, {"u", "1"}}},
        {"friend-reject", {{"t", "@"}, {"c", "f"}, {"a", "n"}, {"u", "1"}}},
        {"friend-delete", {{"t", "@"}, {"c", "f"}, {"a", "r"}, {"u", "1"}}},
        {"friend-cancel", {{"t", "@"}, {"c", "f"}, {"a", "b"}, {"u", "2"}}},
        {"mail-claim", {{"t", "@"}, {"c", "m"}, {"a", "g"}, {"u", "[1]"}, {"i", "{\"us\":[],\"ui\":[]}"}}},
        {"mail-delete", {{"t", "@"}, {"c", "m"}, {"a", "r"}, {"u", "[2]"}, {"s", "0"}}},
        {"redeem", {{"t", "@"}, {"c", "r"}, {"a", "g"}, {"v", "QBWELCOME"}}},
        {"theme-unlock", {{"t", "@"}, {"c", "g"}, {"a", "u"}, {"m", "201"}, {"i", "{\"uu\":[]}"}}},
        // Missions, achievements and growth.
        {"game-start", {{"t", "@"}, {"c", "g"}, {"a", "s"}, {"f", "1"}, {"h", "5"}, {"m", "101"}, {"i", "{\"us\":[]}"}}},
        {"game-end",
         {{"t", "@"}, {"c", "g"}, {"a", "e"}, {"g", "1"}, {"m", "101"}, {"w", "1"}, {"l", "5"}, {"u", "0"}, {"p", "[1,2]"},
          {"o", "[]"}, {"r", "{\"coin\":100}"}, {"s", "{}"}, {"i", "{\"uf\":{\"account_id\":1}}"}}},
        {"game-continue", {{"t", "@"}, {"c", "g"}, {"a", "r"}, {"g", "1"}, {"m", "101"}, {"i", "{\"us\":[]}"}}},
        {"game-turn-limit", {{"t", "@"}, {"c", "g"}, {"a", "c"}, {"g", "1"}, {"m", "101"}}},
        {"map-achievements", {{"t", "@"}, {"c", "a"}, {"a", "g"}, {"l", "[1011,1012]"}, {"i", "{\"ua\":{\"m\":1}}"}}},
        {"chain-achievements", {{"t", "@"}, {"c", "a"}, {"a", "g"}, {"l", "[90011]"}, {"i", "{\"us\":[]}"}}},
        {"newbie-step", {{"t", "@"}, {"c", "a"}, {"a", "g"}, {"v", "91001"}, {"i", "{\"us\":[]}"}}},
        {"hero-upgrade", {{"t", "@"}, {"c", "h"}, {"a", "u"}, {"h", "5"}, {"m", "1"}, {"l", "1"}, {"x", "0"}, {"i", "{\"uh\":[]}"}}},
        {"hero-evolve", {{"t", "@"}, {"c", "h"}, {"a", "e"}, {"h", "5"}, {"v", "1"}}},
        {"hero-swallow", {{"t", "@"}, {"c", "h"}, {"a", "w"}, {"h", "5"}, {"s", "[6]"}}},
        {"hero-merge", {{"t", "@"}, {"c", "h"}, {"a", "m"}, {"m", "1"}, {"h", "[6,7]"}}},
        // The shop, store purchases, summons and talents.
        {"shop-buy", {{"t", "@"}, {"c", "b"}, {"a", "b"}, {"p", "3"}, {"q", "1"}, {"i", "{\"us\":[],\"sp\":{\"type\":3}}"}}},
        {"shop-buy-bad-filter", {{"t", "@"}, {"c", "b"}, {"a", "b"}, {"p", "2"}, {"q", "1"}, {"i", "{\"sp\":{\"type\":\"x\"}}"}}},
        {"payload-open", {{"t", "@"}, {"c", "p"}, {"a", "p"}, {"k", "1"}}},
        {"payload-remove", {{"t", "@"}, {"c", "p"}, {"a", "d"}, {"p", "0123456789abcdef0123456789abcdef"}}},
        {"purchase-verify",
         {{"t", "@"}, {"c", "p"}, {"a", "v"}, {"m", "2"}, {"p", "qb.play.credit_100"},
          {"r", "{\"orderId\":\"GPA.seed\",\"productId\":\"qb.play.credit_100\",\"purchaseToken\":\"seed-token\","
                "\"developerPayload\":\"0123456789abcdef0123456789abcdef\",\"purchaseState\":0}"},
          {"s", "c2VlZA=="}, {"i", "{\"us\":[]}"}}},
        {"summon", {{"t", "@"}, {"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "0"}, {"i", "{\"us\":[]}"}}},
        {"summon-ten", {{"t", "@"}, {"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "10"}, {"i", "{\"us\":[],\"pp\":{\"y\":1,\"s\":2}}"}}},
        {"talent-awake", {{"t", "@"}, {"c", "h"}, {"a", "a"}, {"h", "5"}, {"i", "{\"us\":[],\"ab\":[]}"}}},
        {"talent-inherit", {{"t", "@"}, {"c", "h"}, {"a", "i"}, {"h", "5"}, {"s", "6"}, {"o", "2"}, {"l", "{\"1\":3}"}, {"i", "{\"uh\":[]}"}}},
        {"talent-upgrade", {{"t", "@"}, {"c", "h"}, {"a", "p"}, {"h", "5"}, {"l", "1"}, {"v", "2"}, {"o", "2"}}},
        {"talent-remove", {{"t", "@"}, {"c", "h"}, {"a", "r"}, {"h", "5"}, {"l", "2"}}},
        // The constellation, tasks and daily rewards.
        {"star-determine", {{"t", "@"}, {"c", "s"}, {"a", "d"}, {"s", "101"}, {"i", "{\"st\":{\"type\":1}}"}}},
        {"star-extract", {{"t", "@"}, {"c", "s"}, {"a", "e"}, {"s", "101"}, {"p", "1"}, {"i", "{\"se\":[]}"}}},
        {"star-invite", {{"t", "@"}, {"c", "s"}, {"a", "v"}, {"u", "1"}, {"f", "[1,2]"}}},
        {"star-join", {{"t", "@"}, {"c", "s"}, {"a", "j"}, {"f", "1"}, {"u", "1"}, {"p", "0"}, {"i", "{\"se\":[]}"}}},
        {"star-instant", {{"t", "@"}, {"c", "s"}, {"a", "i"}, {"u", "5"}, {"g", "0"}, {"i", "{\"us\":[]}"}}},
        {"star-stop", {{"t", "@"}, {"c", "s"}, {"a", "s"}, {"u", "5"}}},
        {"star-tutorial", {{"t", "@"}, {"c", "u"}, {"a", "e"}, {"g", "0"}}},
        {"daily-mission", {{"t", "@"}, {"c", "q"}, {"a", "g"}, {"v", "1"}, {"i", "{\"um\":[]}"}}},
        {"payment-bonus", {{"t", "@"}, {"c", "p"}, {"a", "g"}, {"k", "1"}, {"i", "{\"up\":{\"type\":1}}"}}},
        {"login-bonus", {{"t", "@"}, {"c", "u"}, {"a", "g"}, {"i", "{\"us\":[]}"}}},
        {"lucky-draw", {{"t", "@"}, {"c", "u"}, {"a", "d"}, {"k", "2027-01-15"}, {"i", "{\"ul\":[]}"}}},
        {"side-mission-claim", {{"t", "@"}, {"c", "x"}, {"a", "g"}, {"i", "{\"ux\":[]}"}}},
        {"side-mission-refresh", {{"t", "@"}, {"c", "x"}, {"a", "r"}, {"i", "{\"ux\":[]}"}}},
        {"side-mission-now", {{"t", "@"}, {"c", "x"}, {"a", "i"}, {"i", "{\"ux\":[],\"us\":[]}"}}},
    };
}

}  // namespace qbfuzz
