/*
 * Sets up a loopback server, battle content and client state for one seeded mission, and takes
 * them down again in a fixed order. The server lives as long as the object, while a call to
 * prepare restarts the engine, rebuilds the content and sets the replies anew. The constructor
 * makes just the folder and the server, so prepare has to come before a run.
 */
#include "BattleFixtureMission.h"

#include <filesystem>
#include <utility>

#include "BattleFixture.h"
#include "GameServer.h"
#include "foundation/SerializationGManager.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "ui/Loading.h"

namespace qbtest {

namespace {
constexpr int kLowAttack = 5;  // the strong team's 110, about a twentieth
}  // namespace

SeededMission::SeededMission(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    server_ = std::make_unique<GameServer>();
}

// Waiting first means no save is still pending when the engine is reset. The server goes last,
// after the fixture whose client settings point at it.
SeededMission::~SeededMission() {
    SerializationGManager::waitForInGameDataSaves();
    engine::Engine::resetForTests();
    InfoController::GetInstance()->resetInfoController();
    fixture_.reset();
    server_.reset();
}

void SeededMission::restartApplication(const std::string& folder) {
    SerializationGManager::waitForInGameDataSaves();
    engine::Engine::resetForTests();
    InfoController::GetInstance()->resetInfoController();
    Loading::resetForTests();
    engine::Device::setPersistentDataPath(folder + "/persistent");
    engine::Device::setTemporaryCachePath(folder + "/cache");
    // The content's bundles are on the device before the application starts.
    BattleFixture::installViewAssets(folder + "/bundles");
}

void SeededMission::prepare(uint32_t seed, bool weakTeam) { prepare(seed, weakTeam ? Team::Weak : Team::Strong); }

void SeededMission::prepare(uint32_t seed, Team team) {
    restartApplication(folder_);
    // Destroys the old fixture before the new one is constructed; a plain assignment would have
    // both alive for a moment, on the same content folder.
    fixture_.reset();
    fixture_ = std::make_unique<BattleFixture>(folder_ + "/content");
    BattleFixture::pointClientAt(*server_);
    server_->clear();
    BattleFixture::serveSeededMission(*server_, seed, team == Team::Weak);
    // LowAttack is not Weak, so the strong team has been served above. Its start reply is built
    // again from the same seed and registered last, to take the place of the one served there.
    if (team == Team::LowAttack) {
        Value reply = BattleFixture::seededGameStartReply(seed);
        for (const char* member : {"leader", "member_1", "member_2", "friend"})
            reply["user_team"][member]["attack"] = kLowAttack;
        server_->reply("g/s", GameServer::ok(GameServer::success(reply)));
    }
}

BattleRunner::Start SeededMission::start(int credit) {
    BattleRunner::Start s;
    s.playerInfo = BattleFixture::playerInfo(credit);
    s.teamId = 3;
    s.friendAccountId = 7702;
    s.mapId = 101;
    return s;
}

}  // namespace qbtest
