#pragma once
// The parameter set of a request: text keys to text or 64-bit integer values, in
// insertion order. A removed entry keeps its place, so adding it again puts it back
// where it was (a re-post signs "zz" in the same place). Only the order and the text
// forms matter: they are both the signed text and the posted form.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class RequestParams {
public:
    using Item = std::variant<std::string, int64_t>;

    void set(const std::string& key, std::string value) { put(key, Item(std::move(value))); }
    void set(const std::string& key, const char* value) { put(key, Item(std::string(value))); }
    void set(const std::string& key, int64_t value) { put(key, Item(value)); }
    void remove(const std::string& key);
    bool has(const std::string& key) const;
    const Item* find(const std::string& key) const;
    // The value's text form (integers in decimal); empty when absent.
    std::string text(const std::string& key) const;
    void clear() { entries_.clear(); }

    // Present entries in order, each with its text form.
    std::vector<std::pair<std::string, std::string>> fields() const;
    std::vector<std::string> keys() const;
    size_t size() const;

    // The compact JSON object of the present entries: texts as strings, integers as numbers.
    std::string toJson() const;

    static std::string textOf(const Item& item);

private:
    struct Entry {
        std::string key;
        Item value;
        bool present = true;
    };
    void put(const std::string& key, Item value);
    std::vector<Entry> entries_;
};

// A parameter the debug log must never show: the password, social-login key and access
// token, an "i" that carries the token-recovery proof ("yyy"), and the store receipt of a
// purchase verification ("p"/"v"), which proves a payment to whoever holds it. Other
// requests' "r" (a referral code, a time range, a game's record) stays readable.
inline bool isSecretRequestParam(const RequestParams& params, const std::string& key, const std::string& value) {
    if (key == "r") return params.text("c") == "p" && params.text("a") == "v";
    return key == "p" || key == "k" || key == "t" || (key == "i" && value.find("\"yyy\"") != std::string::npos);
}
