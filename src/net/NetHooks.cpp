/*
 * Keeps the request frame's replaceable functions as static members, each starting on a default
 * that forwards to the client's own services. Callers go through the member, so assigning another
 * function redirects them all until resetForTests puts the defaults back.
 */
#include "net/NetHooks.h"

#include "foundation/DataModelBase.h"
#include "foundation/DebugHelper.h"
#include "net/ActionGetForceUpdateURL.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Engine.h"
#include "platform/services/Browser.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

std::string defaultLocalize(const std::string& key) { return DataModelBase::localize(key); }
// The lookup returns its input when it finds no text, so an unchanged result means no such key. A
// key whose text equals the key itself therefore also counts as missing.
bool defaultHasKey(const std::string& key) { return !key.empty() && DataModelBase::localize(key) != key; }
void defaultOpenUrl(const std::string& url) { services::Browser::get().openUrl(url); }
std::shared_ptr<ActionBase> defaultForceUpdateRequest() {
    auto request = std::make_shared<ActionGetForceUpdateURL>();
    request->setParams();
    return request;
}

// The code-100000 path wipes everything the client keeps of the player.
void defaultClearAllUserData() { User::ClearAllUserData(); }

}  // namespace

std::function<std::string(const std::string&)> NetHooks::localize = defaultLocalize;
std::function<bool(const std::string&)> NetHooks::hasLocalizationKey = defaultHasKey;
std::function<void(const std::string&)> NetHooks::openUrl = defaultOpenUrl;
std::function<void()> NetHooks::clearAllUserData = defaultClearAllUserData;
std::function<void()> NetHooks::destroyBoardZone = [] {};
std::function<std::shared_ptr<ActionBase>()> NetHooks::createForceUpdateRequest = defaultForceUpdateRequest;

void NetHooks::ensureRegistered() {
    // A function-local static is initialised once, so repeated calls add a single hook.
    static int hook = engine::Engine::addResetHook([] { NetHooks::resetForTests(); });
    (void)hook;
}

void NetHooks::resetForTests() {
    // These repeat the initial values above; a new hook needs its default in both places, or a
    // replacement would outlive the reset.
    localize = defaultLocalize;
    hasLocalizationKey = defaultHasKey;
    openUrl = defaultOpenUrl;
    clearAllUserData = defaultClearAllUserData;
    destroyBoardZone = [] {};
    createForceUpdateRequest = defaultForceUpdateRequest;
    PopupGManager::resetForTests();
    Loading::resetForTests();
}
