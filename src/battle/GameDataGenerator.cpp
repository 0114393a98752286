/*
 * Collects the blocks cleared in each turn of a battle district and turns the newest turn into
 * text. awake reads the upload settings, init starts an empty record, and addTurn, addBlock and
 * endTurn fill it. generateLastTurnCSV checks the debug switches, has lastTurnText format the
 * record and, on request, starts the upload coroutine with that same text. Just one turn time is
 * stored, not one per turn, so endTurn has to run before the text is made.
 */
#include "battle/GameDataGenerator.h"

#include <algorithm>
#include <memory>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/http/Client.h"
#include "platform/http/Uri.h"

namespace {

const char* label(Element::Type type) {
    switch (type) {
        case Element::Type::Fire: return "R";
        case Element::Type::Water: return "B";
        case Element::Type::Wood: return "G";
        case Element::Type::Thunder: return "Y";
        case Element::Type::Heart: return "H";
        case Element::Type::Chest: return "Chest";
        default: return "Unknown";
    }
}

}  // namespace

void GameDataGenerator::awake() {
    url = engine::Settings::get(kUploadUrlSetting, "");
    if (auto ca = engine::Settings::find("GAME_DATA_UPLOAD_CA_FILE")) certificateCheck.caFile = *ca;
}

void GameDataGenerator::init(int32_t mapId, const std::string& mapName, int32_t districtId, int32_t gameId) {
    _mapId = mapId;
    _mapName = mapName;
    _districtId = districtId;
    _gameId = gameId;
    _turnList.clear();
    // The count belongs to one district, so countEarlierTurns has to come after init; a value set
    // before is wiped here.
    _earlierTurns = 0;
}

void GameDataGenerator::addTurn() { _turnList.emplace_back(); }

// A negative count becomes 0, so the turn number cannot fall below the number of recorded turns.
void GameDataGenerator::countEarlierTurns(int32_t turns) { _earlierTurns = std::max<int64_t>(0, turns); }

void GameDataGenerator::addBlock(Element::Type elementType, int32_t blockSize) {
    if (_turnList.empty()) _turnList.emplace_back();
    _turnList.back().emplace_back(elementType, blockSize);
}

void GameDataGenerator::endTurn(float turnTime) { _turnTime = turnTime; }

std::string GameDataGenerator::generateLastTurnCSV(bool uploadToServer, bool dataOnly) {
    if (!QB_Setting::enabled_DebugConsole || !QB_Setting::SHOW_DEBUG_LOG) return kNotEnabled;
    std::string text = lastTurnText(dataOnly);
    if (uploadToServer) startRoutine(uploadLogToServer(text));
    return text;
}

std::string GameDataGenerator::lastTurnText(bool dataOnly) const {
    static const std::vector<Block> noBlocks;
    // The reference needs an object in both cases: with no turn yet the text reports 0 blocks
    // instead of calling back() on an empty vector.
    const std::vector<Block>& last = _turnList.empty() ? noBlocks : _turnList.back();
    std::string deviceId = engine::Device::deviceUniqueIdentifier();
    std::string text;
    auto head = [&](const char* name, const std::string& value) {
        if (dataOnly) text += value + ",";
        else text += std::string(name) + value + ",\n";
    };
    head("DeviceId:", deviceId);
    head("MapId:", std::to_string(_mapId));
    head("MapName:", _mapName);
    head("DistrictId:", std::to_string(_districtId));
    head("GameId:", std::to_string(_gameId));
    // With 4 earlier turns and 2 recorded ones this gives turn 6. The sum is made in 64 bits, so a
    // large earlier count does not overflow.
    head("Turn:", std::to_string(_earlierTurns + static_cast<int64_t>(_turnList.size())));
    head("Turn Time:", ObjectExtensions::ToString(_turnTime));
    head("Number Of Blocks:", std::to_string(last.size()));
    if (!dataOnly) text += "Blocks:";
    for (size_t i = 0; i < last.size(); ++i) {
        // The separator goes before each entry but the first, so the list ends without one:
        // "R(5);Chest(3)".
        if (i) text += ";";
        text += std::string(label(last[i].type)) + "(" + std::to_string(last[i].blockSize) + ")";
    }
    return text;
}

engine::Routine GameDataGenerator::uploadLogToServer(std::string csv) {
    DebugHelper::Log("uploadLogToServer:" + url);
    std::string base = url;
    auto parts = http::uri::parse(base);
    // With no address configured url is empty and the upload stops here, before a request exists.
    if (base.empty() || parts.scheme != "https" || !parts.hasAuthority || parts.authority.empty()) {
        // The turn lines carry the device id: they go only encrypted, to a server we chose.
        DebugHelper::LogError("uploadLogToServer: the upload address must be an https address; nothing sent");
        co_return;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The reply callback and the wait below share ownership of this flag, so it stays valid
    // whichever of them is destroyed last.
    auto done = std::make_shared<bool>(false);
    auto request = http::Client::shared()->createPost(
        base + kUploadPath, {{"a", "u"}, {"l", csv}},
        [done](const std::shared_ptr<http::Request>& req, const std::shared_ptr<http::Response>& res) {
            // Without a response an empty text is logged, so the line appears for a failed request
            // as well.
            DebugHelper::Log("reponse:" + (res ? res->dataAsText() : std::string()));
            DebugHelper::Log("error:" + req->errorText());
            *done = true;
        });
    request->certificateCheck = certificateCheck;
    request->keepAlive = false;
    request->send();
    engine::WaitUntil replied([done] { return *done; });
    co_await replied;
}
