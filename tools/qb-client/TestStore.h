#pragma once
// The play path's test store: when the client's settings name a test store key
// (TEST_STORE_KEY_FILE, written by the development server), Google Play billing is the
// recording store's automatic mode, signing with that key and selling TEST_STORE_PRODUCTS;
// otherwise the headless billing stays. A test store, never a real one.
namespace qbclient {

// True when the test store was installed.
bool installTestStore();

}  // namespace qbclient
