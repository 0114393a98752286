#pragma once
// The localisation table: key -> text in the current language.
//
// CSV format (loadCSV): UTF-8 (a leading byte-order mark is skipped), rows separated
// by "\n" or "\r\n", fields by ",". A field in double quotes may hold commas, line
// breaks and doubled quotes ("" for one "). The two characters \n in a field become a
// line break. The first row names the columns: "KEY" then one column per language;
// every later row is a key and its text in each language (missing cells are empty;
// empty rows and rows with an empty key are skipped; a repeated key takes the later
// row).
//
// Lookup (get): a replacement entry (replaceKey) wins; then the table of the current
// language set with set(name, table); then the CSV column of the current language (the
// last CSV language chosen, when the current language has no column); a missing key
// gives the key itself.
//
// onLocalize is raised whenever the language or the tables change. Each handler is
// guarded on its own: one that throws is logged and the others still hear the notice.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace gui {

// The change notice: an engine event whose handlers are each wrapped in a guard when
// they subscribe.
class LocalizeNotice {
public:
    engine::EventToken subscribe(std::function<void()> handler);
    engine::EventToken operator+=(std::function<void()> handler) { return subscribe(std::move(handler)); }
    bool unsubscribe(engine::EventToken t) { return event_.unsubscribe(t); }
    void clear() { event_.clear(); }
    size_t size() const { return event_.size(); }
    bool empty() const { return event_.empty(); }
    bool has(engine::EventToken t) const { return event_.has(t); }
    void invoke() const { event_.invoke(); }
    void operator()() const { invoke(); }

private:
    engine::Event<> event_;
};

class Localization {
public:
    // Replaces the CSV table; false (with a logged error, the old table kept) when the
    // text has no header row with at least one language.
    static bool loadCSV(const std::string& text);
    // The current language: its CSV column when there is one (else the first column).
    static const std::string& language();
    // Selects a language by name. An unknown name (no CSV column, not the set table's
    // language) is refused with a warning; returns whether the language is now current.
    static bool setLanguage(const std::string& name);
    // Makes `table` the current language's table under `name`.
    static void set(const std::string& name, std::map<std::string, std::string> table);
    // The CSV's languages in column order.
    static const std::vector<std::string>& knownLanguages();

    static void replaceKey(const std::string& key, const std::string& value);
    static void clearReplacements();

    static std::string get(const std::string& key);
    static bool exists(const std::string& key);

    static LocalizeNotice& onLocalize();
    // Rows of a CSV text (the parser loadCSV uses); exposed for tools and tests.
    static std::vector<std::vector<std::string>> parseCSV(const std::string& text);
    static void resetForTests();
};

}  // namespace gui
