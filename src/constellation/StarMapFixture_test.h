/*
 * Builds a complete star map world for a test and offers the pieces to vary it. SetUp ties the
 * clock to game time, stores settings, tutorial and user, then makes the lobby and puts a first
 * screen on the layer controller. A test stores its stars or extraction, cans the replies and
 * calls open, which adds the map on top and pumps frames until it is ready. The free functions
 * build JSON blocks that serve both as stored data and as server replies; their times count from
 * kNow, so data, replies and clock agree.
 */
#pragma once
// The star map on the loopback game server: content rows (constellations, chips, the price
// table), the lobby with its fade panel, a first screen to go back to, the clock following
// game time from the shared present, and helpers to open the map, answer its star requests
// and read what it sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FixedNow.h"
#include "constellation/CoordinatePopupController.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/ConstellationData.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/GameSetting.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "net/LoopbackFixture_test.h"
#include "net/StarBlocks_test.h"
#include "net/StarData.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/LayerController.h"
#include "ui/SoundGManager.h"

namespace starmaptest {

using engine::GameObject;

// Adds nothing to its base. While it is on top, the cast to the map's type in open gives null, and
// open goes on waiting.
class FirstScreen : public LobbyScreenStandIn {};

// A star block valid from `from` to `to` seconds around the present, at (x, y).
inline Value liveStar(int32_t starId, int32_t constellationId, int32_t type, int32_t x, int32_t y, int64_t from = -3600,
                      int64_t to = 86400) {
    // Starts from the shared star block and overwrites place and validity. With the defaults the
    // star is valid from an hour before the present to a day after it.
    Value b = starblocks::star(starId, constellationId, type);
    b.erase("reward");  // undetermined unless a test gives it a reward
    b["x"] = x;
    b["y"] = y;
    b["valid_from"] = StarData::dateText(qbtest::kNow + from);
    b["valid_to"] = StarData::dateText(qbtest::kNow + to);
    return b;
}

// The running extraction of a star, ending `end` seconds from the present.
inline Value runningExtraction(int32_t extractId, int32_t starId, int32_t constellationId, int32_t x, int32_t y,
                               int64_t end = 3600) {
    Value se = starblocks::extraction(extractId, starId, constellationId);
    se["x"] = x;
    se["y"] = y;
    se["valid_from"] = StarData::dateText(qbtest::kNow - 3600);
    se["valid_to"] = StarData::dateText(qbtest::kNow + 86400);
    // Started a minute ago. The two time stamps are plain seconds, unlike the validity dates,
    // which are text. An end of 3600 leaves an hour; a negative one such as -10 gives an
    // extraction that is already over when the map opens.
    se["start_ts"] = qbtest::kNow - 60;
    se["end_ts"] = qbtest::kNow + end;
    return se;
}

inline Value starsReply(const std::vector<Value>& stars) {
    // Begins as an array, so that no stars gives an empty list under "st" and not a null.
    Value list = Value::array();
    for (const auto& s : stars) list.push_back(s);
    return Value{{"i", {{"st", list}}}};
}

class StarMapTest : public nettest::LoopbackTest<> {
protected:
    StarMapTest() {
        // Set in the constructor, so that both values are in place before LoopbackTest::SetUp
        // runs.
        accessToken = "at-91aa";
        quickRetry = true;
    }
    void SetUp() override {
        LoopbackTest::SetUp();
        // Tests count log lines such as OnStarExtractCompleted, so debug logging is switched on
        // for them.
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The clock shows this base plus the game time run so far. At 12.5 s of game time the base
        // is 12500 ms below the present, so the clock starts at kNow and then moves with the
        // steps, not with real time.
        engine::Clock::followGameTime(qbtest::kNow * 1000 - static_cast<int64_t>(engine::Time::time() * 1000), 0);
        // The difference outlives a test, and a reply that carries a server time can change it, so
        // it goes back to zero here.
        DateTimeHelper::localServerTimeDiff = 0;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::set("English", {{"[[common_star_coordinate]]", "({0}, {1})"},
                                           {"[[popup_constell_finish_title]]", "Extraction done"},
                                           {"[[popup_constell_finish]]", "You got {0} x {1}"},
                                           {"[[popup_constell_determine]]", "Pay {0}?"},
                                           {"[[popup_constell_extract]]", "Spend {0} power?"},
                                           {"[[item_501]]", "Gold chip"},
                                           {"[[constellation_3_name]]", "Lyra"},
                                           {"[[constellation_4_name]]", "Vela"}});
        gui::Localization::setLanguage("English");
        for (const char* key : {"#sfx_046", "#sfx_047", "#sfx_1001"}) cacheClip(key);
        settings = std::make_shared<LocalSettingData>();
        settings->constellationList = std::make_shared<std::vector<std::shared_ptr<ConstellationData>>>();
        // The list has to exist by now, as addConstellation appends to it. Two constellations let
        // a test leave one for the other.
        for (int id : {3, 4}) addConstellation(id);
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        auto chip = std::make_shared<Item>();
        // Rewards in the tests name this id as the key "501", and the item's name is the
        // localization key set above.
        chip->item_id = 501;
        chip->name = "[[item_501]]";
        chip->asset_key = "chip_501";
        chip->subtype = 3;
        settings->itemList->push_back(chip);
        setPriceTable(R"({"2":{"credit":40}})");
        InfoController::GetInstance()->setInstanceInfo(settings);
        storeTutorial(Tuto_Data::AllTutorSteps);
        storeUser(5, 100);
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);
        GameObject* fade = GameObject::create("Fade", lobby->transform());
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        CoordinatePopupController::registerTemplate();
        // init comes before the first addLayer. The twenty steps at the end, one second, give the
        // first screen time to open before a test begins.
        LayerController::GetInstance()->init();
        auto first = engine::PoolTemplate::fromFactory("StarMapFirstScreen", [](engine::Transform* p) {
            GameObject* go = GameObject::create("StarMapFirstScreen", p);
            go->addComponent<gui::UIPanel>();
            go->addComponent<FirstScreen>();
            return go;
        });
        LayerController::GetInstance()->addLayer(first, std::make_shared<LobbyScreenInfo>(lobby), false);
        step(20, 0.05f);
    }
    static void cacheClip(const std::string& key) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto a = std::make_shared<engine::AudioClipAsset>();
        a->name = key;
        a->length = 30.0f;  // long, so every source stays under the sound manager
        bundles->RegisterAsset(key, {{"type", "sound"}});
        bundles->AddCache(key, a, true);
    }
    void addConstellation(int id) {
        auto c = std::make_shared<ConstellationData>();
        c->constellation_id = id;
        // Id 3 gives [[constellation_3_name]], which SetUp maps to Lyra. A further id needs its
        // own localization entry to show a name.
        c->name = "[[constellation_" + std::to_string(id) + "_name]]";
        settings->constellationList->push_back(c);
    }
    // Replaces the table instead of adding to it; nullptr leaves the list empty, for a test
    // without prices. The row holds the JSON both as text and parsed, from the same string, so the
    // two agree.
    void setPriceTable(const char* json) {
        settings->starDetermineRequirementDictList.clear();
        if (!json) return;
        auto row = std::make_shared<GameSetting>();
        row->key = "star_determine_requirement";
        row->value = json;
        row->valueDict = std::make_shared<Value>(Value::parse(json));
        settings->starDetermineRequirementDictList.push_back(row);
    }
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    static void storeUser(int power, int credit) {
        auto u = std::make_shared<User>();
        u->power = power;
        u->credit = credit;
        InfoController::GetInstance()->setInstanceInfo(u);
    }
    static void storeExtraction(const Value& block) {
        auto e = std::make_shared<UserStarExtract>();
        // The model gets its own copy of the block, so a test can go on using or changing the one
        // it passed.
        e->userStarExtractDict = std::make_shared<Value>(block);
        InfoController::GetInstance()->setInstanceInfo(e);
    }
    static void storeSystemStars(const std::vector<Value>& blocks) {
        auto list = std::make_shared<ModelList<StarData>>();
        for (const auto& b : blocks) {
            auto s = std::make_shared<StarData>();
            s->starDict = std::make_shared<Value>(b);
            list->push_back(s);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // Saved in seconds of the game clock: 0 stamps the present moment, and a larger value makes
    // the stored stars older.
    static void stampSystemStars(int64_t secondsAgo) {
        UserDefaultGManager::GetInstance()->Save<int64_t>(DateTimeHelper::getCurrentTimeStamp(true, true) - secondsAgo, SelectConstellationLayer::kGetSystemStarsTsTag,
                                                          UserDefaultFileType::UserDefault);
    }

    // Opens the map and waits until it is static; the star replies must be canned first.
    SelectConstellationLayer* open(int32_t id, bool moveToExtractStar = false, bool waitStatic = true) {
        auto info = std::make_shared<SelectConstellationLayer::SelectConstellationLayerInfo>(lobby);
        info->constellationId = id;
        info->moveToExtractStar = moveToExtractStar;
        LayerController::GetInstance()->addLayer(SelectConstellationLayer::screenTemplate(), info, false);
        // The new layer may need some frames to become the current one. If it does not, the cast
        // below gives nullptr, which callers have to check before using the map.
        pump([] { return dynamic_cast<SelectConstellationLayer*>(current()) != nullptr; });
        auto* map = dynamic_cast<SelectConstellationLayer*>(current());
        // Being static is not enough: a loading still in progress has to end too. With waitStatic
        // false the map is returned while it may still be opening, for tests that watch what
        // happens meanwhile.
        if (map && waitStatic) pump([map] { return map->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive(); });
        return map;
    }
    static Layer* current() { return LayerController::GetInstance()->getCurrentLayer(); }
    // The "i" texts of the star requests, in order.
    std::vector<std::string> starRequests() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == "i:st") out.push_back(r.field("i"));
        return out;
    }
    int requestsOn(const std::string& route) const { return server->requestCount(route); }
    static std::vector<int32_t> shownStarIds(const SelectConstellationLayer* map) {
        // Nodes without star data are skipped, so the result can be shorter than starList; it
        // keeps that list's order.
        std::vector<int32_t> ids;
        for (const auto& n : map->starList)
            if (n && n->StarData()) ids.push_back(n->StarData()->starId);
        return ids;
    }
    static UI_ConstellationStarNode* node(const SelectConstellationLayer* map, int32_t starId) {
        for (const auto& n : map->starList)
            if (n && n->StarData() && n->StarData()->starId == starId) return n.get();
        return nullptr;
    }
    static int plays(const std::string& key) {
        int n = 0;
        auto* sound = SoundGManager::GetInstance();
        // The argument true takes in sources on inactive objects, so a sound still counts after
        // its source was switched off. Plays are summed over all sources found.
        for (auto* source : sound->gameObject()->getComponentsInChildren<engine::AudioSource>(true))
            for (const auto& p : source->plays())
                if (p.clip == key) ++n;
        return n;
    }

    std::shared_ptr<LocalSettingData> settings;
    LobbySceneController* lobby = nullptr;
};

}  // namespace starmaptest
