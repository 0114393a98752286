#pragma once
// The App Store receipts that wait for the server's answer: "iapDataDict" in the global
// settings file, one JSON object keyed by transaction identifier, each entry holding the
// four texts "account_id", "product_identifier", "transaction_identifier" and "receipt" in
// that order. An entry is written before its verification is sent and removed only once the
// server has answered it for good, so a purchase the player paid for survives a lost reply,
// the end of the run and a restart.
//
// A stored text that is no JSON object counts as no pending receipt; it is copied aside
// under "iapDataDict_unreadable" (with a logged error) before anything overwrites it. The
// receipt texts are passed on unread and never logged.
#include <string>
#include <vector>

#include "foundation/Value.h"

class PendingReceipts {
public:
    static constexpr const char* kTag = "iapDataDict";
    static constexpr const char* kUnreadableTag = "iapDataDict_unreadable";

    struct Entry {
        std::string transactionIdentifier;
        std::string productIdentifier;
        std::string receipt;
    };

    // The whole stored object (an empty one when missing or unreadable).
    static Value load();
    static void save(const Value& dict);
    // Adds (or replaces) the entry of a finished transaction and saves at once.
    static void add(const std::string& accountId, const std::string& productIdentifier,
                    const std::string& transactionIdentifier, const std::string& receipt);
    // Removes the entry and saves; false when there was none.
    static bool remove(const std::string& transactionIdentifier);
    static bool contains(const std::string& transactionIdentifier);
    // The entries a verification can be sent for: objects holding the three texts, made by
    // this account. Others stay stored as they are (an incomplete one is logged).
    static std::vector<Entry> entriesOf(const std::string& accountId);
};
