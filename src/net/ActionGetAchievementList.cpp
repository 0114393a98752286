/*
 * Requests achievements and turns the reply's "ua" block into models. setParams both sends its two
 * numbers and keeps them on the object, because parseResponse goes by them, not by the reply's
 * shape, to choose between a flat list and a nesting of themes, maps and achievements. So
 * setParams has to run before send, and the object that sent the request has to be the one that
 * parses the reply. Parsing fills local lists and moves them into the fields at the end; the base
 * class then gets the same reply.
 */
#include "net/ActionGetAchievementList.h"

#include <optional>

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/ActionReply.h"
#include "net/JsonWriter.h"
#include "platform/engine/Log.h"

// "i" travels as JSON text inside the parameters, not as a nested object: setParams(0, 1) puts s 0
// and m 1 under "ua" and serializes that. If both are 1, parseResponse takes the flat form, since
// it tests separate first.
void ActionGetAchievementList::setParams(int32_t s, int32_t m) {
    separate = s;
    map = m;
    Value ua = Value::object();
    ua["s"] = s;
    ua["m"] = m;
    Value i = Value::object();
    i["ua"] = ua;
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetAchievementList::send() {
    _actionName = ActionName::ACTION_GET_ACHIEVEMENT_LIST;
    postRequest(true);
}

namespace {

// JSON keys are text even where they are ids: "12" gives 12, while "abc" throws with the level
// (what) named in the message. The call stands outside the try around init, so such a key fails
// the whole reply.
int32_t idOfKey(const std::string& key, const char* what) {
    int32_t id = 0;
    if (!ObjectExtensions::tryParseInt32(key, id))
        throw FormatException(std::string("the \"ua\" block has a ") + what + " key that is no number: \"" + key + "\"");
    return id;
}

}  // namespace

void ActionGetAchievementList::parseResponse(Value& responseDict) {
    Value* info = ActionReply::info(responseDict);
    if (info && info->contains("ua")) {
        Value* ua = &(*info)["ua"];
        // Both lists are built aside: a bad entry fails the reply and leaves them as they were.
        ModelList<AchievementData> achievements;
        // Empty optional means no map list was asked for, which differs from a map list without
        // entries: only the latter replaces the stored one.
        std::optional<ModelList<MissionAchievement>> missionAchievements;
        if (separate == 1) {
            if (!ua->is_array()) throw InvalidOperationException("the reply's \"ua\" is not a list");
            achievements = ActionReply::rows<AchievementData>(*ua, "ua", &AchievementData::achievementDict);
        } else if (map == 1) {
            if (!ua->is_object()) throw InvalidOperationException("the reply's \"ua\" is not a dictionary");
            missionAchievements.emplace();
            for (auto theme = ua->begin(); theme != ua->end(); ++theme) {
                // A theme that is no object, or a map that is no list or has no entries, is passed
                // over without an error. The keys are converted only after these checks, so a
                // skipped entry's key is never parsed.
                if (!theme->is_object()) continue;
                for (auto mapEntry = theme->begin(); mapEntry != theme->end(); ++mapEntry) {
                    if (!mapEntry->is_array() || mapEntry->empty()) continue;
                    // One copy per map, shared by all its achievements. It holds the raw entries,
                    // including those left out below.
                    auto mapList = std::make_shared<Value>(*mapEntry);
                    int32_t themeId = idOfKey(theme.key(), "theme");
                    int32_t mapId = idOfKey(mapEntry.key(), "map");
                    for (const auto& element : *mapEntry) {
                        if (!element.is_object())
                            throw InvalidOperationException("an achievement of map " + mapEntry.key() + " is not an object");
                        auto a = std::make_shared<MissionAchievement>();
                        a->achievementDict = std::make_shared<Value>(element);
                        a->mapAchiList = mapList;
                        a->theme_id = themeId;
                        a->map_id = mapId;
                        // One achievement whose numbers do not convert is left out; the
                        // map's others stay usable. A missing key still fails the reply.
                        try {
                            // With three entries of which the second throws here, the first and
                            // third are still kept.
                            a->init(true);
                        } catch (const InvalidOperationException& e) {
                            engine::Log::error("ActionGetAchievementList: an achievement of map " + mapEntry.key() +
                                               " is left out: " + e.what());
                            continue;
                        }
                        missionAchievements->push_back(std::move(a));
                    }
                }
            }
        }
        // This assignment runs for each reply with "ua", so a map reply empties the flat list; the
        // map list changes only if one was built.
        userAchievementList = std::move(achievements);
        if (missionAchievements) userMissionAchievementList = std::move(*missionAchievements);
    }
    ActionBase::parseResponse(responseDict);
}
