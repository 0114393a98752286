#include "net/NetHooks.h"

#include <atomic>

#include "foundation/DebugHelper.h"
#include "net/InfoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {
std::atomic<int64_t> serverTime{0};
std::atomic<int64_t> serverTimeDiff{0};

std::string identity(const std::string& s) { return s; }
}  // namespace

std::function<std::string()> NetHooks::loadAccessToken = [] { return std::string(); };
std::function<std::string(const std::string&)> NetHooks::localize = identity;
std::function<bool(const std::string&)> NetHooks::hasLocalizationKey = [](const std::string&) { return false; };
std::function<void(const std::string&)> NetHooks::openUrl = [](const std::string&) {
    DebugHelper::LogWarning("no platform browser to open the update address");
};
std::function<void()> NetHooks::clearAllUserData = [] { InfoController::GetInstance()->resetInfoController(); };
std::function<void()> NetHooks::destroyBoardZone = [] {};
std::function<std::shared_ptr<ActionBase>()> NetHooks::createForceUpdateRequest = [] {
    return std::shared_ptr<ActionBase>();
};

int64_t NetHooks::currentServerTimestamp() { return engine::Clock::utcNowMs() / 1000 - serverTimeDiff.load(); }
void NetHooks::setLocalServerTime(int64_t serverTs) { serverTime = serverTs; }
void NetHooks::setLocalServerTimeDiff(int64_t serverTs) { serverTimeDiff = engine::Clock::utcNowMs() / 1000 - serverTs; }
int64_t NetHooks::localServerTime() { return serverTime.load(); }
int64_t NetHooks::localServerTimeDiff() { return serverTimeDiff.load(); }

void NetHooks::ensureRegistered() {
    static int hook = engine::Engine::addResetHook([] { NetHooks::resetForTests(); });
    (void)hook;
}

void NetHooks::resetForTests() {
    loadAccessToken = [] { return std::string(); };
    localize = identity;
    hasLocalizationKey = [](const std::string&) { return false; };
    openUrl = [](const std::string&) { DebugHelper::LogWarning("no platform browser to open the update address"); };
    clearAllUserData = [] { InfoController::GetInstance()->resetInfoController(); };
    destroyBoardZone = [] {};
    createForceUpdateRequest = [] { return std::shared_ptr<ActionBase>(); };
    serverTime = 0;
    serverTimeDiff = 0;
    PopupGManager::resetForTests();
    Loading::resetForTests();
}
