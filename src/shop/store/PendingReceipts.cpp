/*
 * Keeps purchase receipts as one JSON text in the global settings, keyed by transaction
 * identifier. Adding or removing an entry loads the whole object, changes it and saves it whole,
 * with no copy held in memory between calls. Text that cannot be used is set aside by load, which
 * then goes on with an empty object.
 */
#include "shop/store/PendingReceipts.h"

#include "foundation/DebugHelper.h"
#include "foundation/UserDefaultGManager.h"

namespace {
std::string pendingReceiptsText() {
    return UserDefaultGManager::GetInstance()->Load<std::string>(PendingReceipts::kTag, UserDefaultFileType::GlobalDefault, "");
}

// Keeps what an unreadable store held: the next save would otherwise replace it.
void pendingReceiptsSetAside(const std::string& text, const std::string& why) {
    auto* defaults = UserDefaultGManager::GetInstance();
    std::string aside = defaults->Load<std::string>(PendingReceipts::kUnreadableTag, UserDefaultFileType::GlobalDefault, "");
    // Each load meets the same unreadable text again until a save replaces it, so an equal copy is
    // neither logged nor written twice. A different text replaces the copy kept before.
    if (aside == text) return;
    DebugHelper::LogError("PendingReceipts: the stored \"iapDataDict\" is " + why +
                          "; it counts as no pending receipt and is kept under \"iapDataDict_unreadable\"");
    defaults->Save(text, PendingReceipts::kUnreadableTag, UserDefaultFileType::GlobalDefault);
}

bool pendingReceiptsHasText(const Value& entry, const char* key) { return entry.contains(key) && entry[key].is_string(); }
}  // namespace

Value PendingReceipts::load() {
    std::string text = pendingReceiptsText();
    if (text.empty()) return Value::object();
    try {
        Value dict = Value::parse(text);
        if (dict.is_object()) return dict;
        // Reached by valid JSON of another kind, such as [1]; it then falls through to the empty
        // object below.
        pendingReceiptsSetAside(text, "not an object");
    } catch (const std::exception&) {
        pendingReceiptsSetAside(text, "not JSON");
    }
    return Value::object();
}

void PendingReceipts::save(const Value& dict) {
    UserDefaultGManager::GetInstance()->Save(dict.dump(), kTag, UserDefaultFileType::GlobalDefault);
}

void PendingReceipts::add(const std::string& accountId, const std::string& productIdentifier,
                          const std::string& transactionIdentifier, const std::string& receipt) {
    Value dict = load();
    Value entry = Value::object();
    entry["account_id"] = accountId;
    entry["product_identifier"] = productIdentifier;
    entry["transaction_identifier"] = transactionIdentifier;
    entry["receipt"] = receipt;
    // Keyed by the transaction, so one reported twice leaves a single entry with the newer
    // receipt.
    dict[transactionIdentifier] = std::move(entry);
    save(dict);
}

bool PendingReceipts::remove(const std::string& transactionIdentifier) {
    if (transactionIdentifier.empty()) return false;
    Value dict = load();
    // An unknown identifier returns before save, leaving the stored text untouched.
    if (dict.erase(transactionIdentifier) == 0) return false;
    save(dict);
    return true;
}

bool PendingReceipts::contains(const std::string& transactionIdentifier) {
    return !transactionIdentifier.empty() && load().contains(transactionIdentifier);
}

std::vector<PendingReceipts::Entry> PendingReceipts::entriesOf(const std::string& accountId) {
    std::vector<Entry> out;
    Value dict = load();
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        const Value& e = it.value();
        if (!e.is_object() || !pendingReceiptsHasText(e, "product_identifier") || !pendingReceiptsHasText(e, "receipt") ||
            !pendingReceiptsHasText(e, "transaction_identifier")) {
            DebugHelper::LogWarning("PendingReceipts: entry " + it.key() + " is incomplete; skipped and kept");
            continue;
        }
        // A missing or non-text account counts as empty, so such an entry is returned only when
        // accountId is empty too.
        std::string account = e.contains("account_id") && e["account_id"].is_string() ? e["account_id"].get<std::string>() : "";
        if (account != accountId) continue;  // another player's purchase stays for them
        // The key is what the answer removes.
        out.push_back(Entry{it.key(), e["product_identifier"].get<std::string>(),
                            e["receipt"].get<std::string>()});
    }
    return out;
}
