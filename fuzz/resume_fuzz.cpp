// The battle save on resume: the bytes of the battle save file through the saved run
// state's reader into a run state, then the resumed battle on it (the seeded mission's
// content, team and game server) for a bounded stretch of game time, about a turn.
//
// Input: byte 0 bit 0 set: the rest is the plain object tree, encrypted here with the
// configured key so that the reader behind the cipher is reached; clear: the rest is the
// file as stored, so the cipher's padding and length checks are reached. The same bytes
// are the backup. The reader takes the whole file; the run bounds it with libFuzzer's
// -max_len. A save that does not read must end the resume with its error and leave no run
// state in the model store; a save of another game is refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "BattleFixture.h"
#include "BattleFixtureMission.h"
#include "FuzzSupport.h"
#include "GameServer.h"
#include "battle/BattleRunner.h"
#include "battle/InGameData.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/SerializationGManager.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

const int32_t kGameId = 9001;  // the seeded mission's game

// The seeded mission's content and game server, made once.
struct Mission {
    std::string folder = qbfuzz::scratchDir() + "mission";
    qbtest::GameServer server;
    std::unique_ptr<qbtest::BattleFixture> fixture;
    Mission() {
        qbtest::SeededMission::restartApplication(folder);
        fixture = std::make_unique<qbtest::BattleFixture>(folder + "/content");
        qbtest::BattleFixture::serveSeededMission(server, 7);
    }
    // A new start of the application on the same content.
    void restart() {
        qbtest::SeededMission::restartApplication(folder);
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        engine::Device::setDeviceUniqueIdentifier("fuzz-device");
        SerializationGManager::setupStaticParams();
        auto* db = DatabaseGManager::GetInstance();
        db->savingPath_db = fixture->content().folder();
        db->SetDBFileNames(fixture->content().fileNames());
        InfoController::GetInstance()->setInstanceInfo(fixture->settings());
        qbtest::BattleFixture::pointClientAt(server);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Mission* mission = new Mission();  // serves for the whole run
    mission->restart();
    auto& saves = *SerializationGManager::GetInstance();
    qbfuzz::Bytes payload(data + 1, data + size);
    const qbfuzz::Bytes file = (data[0] & 1) ? saves.encrypt(payload) : payload;
    const std::string folder = SerializationGManager::persistentDataFolderPath();
    qbfuzz::writeFile(folder + SerializationGManager::savingPath_inGameData(), file);
    qbfuzz::writeFile(folder + SerializationGManager::savingPath_inGameData_backup(), file);
    engine::Random::seed(7);
    engine::files::writeAllText(BattleRunner::randomStatePath(), engine::Random::saveState());
    // No continue taken: the player's state an earlier input's run left would decide this one's.
    std::remove(BattleRunner::playerStatePath().c_str());
    const bool reads = saves.DeserializeInGameData() != nullptr;

    BattleRunner::Options options;
    options.step = 0.1f;
    options.frameLimit = 200;
    BattleRunner runner(options);
    BattleRunner::Result result = runner.resume(qbtest::SeededMission::start(), kGameId);
    if (!reads) {
        if (result.ok || result.error.find("no run state to resume") == std::string::npos)
            qbfuzz::fail("a save that does not read gave the resume: " + (result.ok ? "success" : result.error));
        if (InfoController::GetInstance()->getInstanceInfo<InGameData>())
            qbfuzz::fail("a save that does not read left a run state in the model store");
    }
    return 0;
}
