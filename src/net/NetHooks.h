#pragma once
// What the request frame needs of services that other subsystems own and that do not
// exist yet, or that tests replace. Each is a settable function with a safe default;
// resetForTests (run by engine::Engine::resetForTests) puts the defaults back, and also
// resets the popup and loading stand-ins the frame drives.
#include <functional>
#include <memory>
#include <string>

class ActionBase;

class NetHooks {
public:
    // Localisation lookup: the text of a "[[key]]", or the input itself when it is no
    // key. Default: the shared lookup the localisation table fills (DataModelBase).
    static std::function<std::string(const std::string&)> localize;
    // Default: a key exists when the lookup gives something else than the key.
    static std::function<bool(const std::string&)> hasLocalizationKey;
    // Opens an address in the platform browser (only ever called with https addresses).
    // Default: the installed browser service (services::Browser).
    static std::function<void(const std::string&)> openUrl;
    // The wipe of the player's local state behind the invalid-token popup
    // (User.ClearAllUserData). Default: the model store is emptied.
    static std::function<void()> clearAllUserData;
    // Destroys the board's tiles and zone controller when a board exists.
    static std::function<void()> destroyBoardZone;
    // Makes the force-update-address request that a too-old application sends (default:
    // ActionGetForceUpdateURL). When it gives none the force-update popup is shown at
    // once, without an update address.
    static std::function<std::shared_ptr<ActionBase>()> createForceUpdateRequest;

    // Registers the reset with the engine (idempotent; the request frame calls it).
    static void ensureRegistered();
    static void resetForTests();
};
