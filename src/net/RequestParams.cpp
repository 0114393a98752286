/*
 * Keeps request parameters in a vector whose entries are flagged absent rather than erased, which
 * is what preserves their order. Writes go through put, lookups through find, and the listings and
 * the JSON form skip absent entries. Each lookup is a linear scan.
 */
#include "net/RequestParams.h"

#include "net/JsonWriter.h"

// The search includes removed entries, so a key never has two entries; find relies on this when it
// stops at the first match.
void RequestParams::put(const std::string& key, Item value) {
    for (auto& e : entries_)
        if (e.key == key) {
            e.value = std::move(value);
            e.present = true;
            return;
        }
    entries_.push_back({key, std::move(value), true});
}

void RequestParams::remove(const std::string& key) {
    for (auto& e : entries_)
        if (e.key == key) e.present = false;
}

// The pointer refers into entries_, so adding a new key or calling clear can invalidate it.
const RequestParams::Item* RequestParams::find(const std::string& key) const {
    for (auto& e : entries_)
        if (e.present && e.key == key) return &e.value;
    return nullptr;
}

bool RequestParams::has(const std::string& key) const { return find(key) != nullptr; }

std::string RequestParams::textOf(const Item& item) {
    if (auto* s = std::get_if<std::string>(&item)) return *s;
    return std::to_string(std::get<int64_t>(item));
}

// An absent key and a stored empty text look the same here; has tells them apart.
std::string RequestParams::text(const std::string& key) const {
    const Item* item = find(key);
    return item ? textOf(*item) : std::string();
}

std::vector<std::pair<std::string, std::string>> RequestParams::fields() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& e : entries_)
        if (e.present) out.emplace_back(e.key, textOf(e.value));
    return out;
}

std::vector<std::string> RequestParams::keys() const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.present) out.push_back(e.key);
    return out;
}

size_t RequestParams::size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.present ? 1 : 0;
    return n;
}

std::string RequestParams::toJson() const {
    std::string out = "{";
    bool first = true;
    for (auto& e : entries_) {
        if (!e.present) continue;
        // The comma depends on entries written, not on position, so a removed first entry leaves
        // no leading comma.
        if (!first) out += ',';
        first = false;
        JsonWriter::writeString(out, e.key);
        out += ':';
        // The type decides the quoting: the integer 5 is written as 5, the text 5 in quotes,
        // though textOf gives both the same form.
        if (auto* s = std::get_if<std::string>(&e.value))
            JsonWriter::writeString(out, *s);
        else
            out += std::to_string(std::get<int64_t>(e.value));
    }
    out += '}';
    return out;
}
