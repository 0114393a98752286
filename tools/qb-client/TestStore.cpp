/*
 * Replaces the Google Play billing when the settings supply a readable key. Each failure returns
 * before install(), so the billing in place stays as it was; main calls this before registering
 * the scenes.
 */
#include "TestStore.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/services/GooglePlayBilling.h"
#include "platform/services/RecordingGooglePlayBilling.h"

namespace qbclient {

bool installTestStore() {
    const std::string keyFile = engine::Settings::get("TEST_STORE_KEY_FILE", "");
    if (keyFile.empty()) return false;
    std::ifstream in(keyFile, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened and an empty one both give an empty string, so both end here.
    if (pem.empty()) {
        engine::Log::error("qb-client: the test store's key file " + keyFile + " cannot be read; the headless billing stays");
        return false;
    }
    auto store = services::RecordingGooglePlayBilling::automatic(pem, engine::Settings::get("TEST_STORE_PRODUCTS", ""));
    if (!store) return false;
    services::GooglePlayBilling::install(store);
    engine::Log::log("qb-client: Google Play billing is the development server's test store");
    return true;
}

}  // namespace qbclient
