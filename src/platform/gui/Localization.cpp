/*
 * Holds the game's texts in one shared table and looks them up by key. loadCSV parses a text into
 * rows and fills the language columns; setLanguage and set choose which column or separate table
 * get reads. These three raise the change notice as their last step, so handlers see the finished
 * state. No lock guards the table.
 */
#include "platform/gui/Localization.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace gui {

namespace {
struct Table {
    std::vector<std::string> languages;
    std::map<std::string, std::vector<std::string>> csv;
    // Index into each csv row's values, -1 until a CSV is loaded. It can belong to another
    // language than the current one, when that one has no column.
    int column = -1;
    std::string language;
    // The language that setTable belongs to; empty when there is no set table.
    std::string setName;
    std::map<std::string, std::string> setTable;
    std::map<std::string, std::string> replacements;
    LocalizeNotice onLocalize;
};
Table& table() {
    static Table t;
    return t;
}
// Initialising this constant registers the reset hook at program start; the comma expression
// discards the call's result and yields true.
[[maybe_unused]] const bool kLocalizationResetHooked =
    (engine::Engine::addResetHook([] { Localization::resetForTests(); }), true);

int columnOf(const std::string& name) {
    auto& l = table().languages;
    auto it = std::find(l.begin(), l.end(), name);
    // The key column is not counted: with the header "KEY,en,zh_TW", en is 0 and zh_TW is 1.
    return it == l.end() ? -1 : int(it - l.begin());
}

void notify() { table().onLocalize.invoke(); }

std::string unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a backslash followed by n is converted; any other backslash stays as it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

std::vector<std::vector<std::string>> Localization::parseCSV(const std::string& input) {
    std::string_view text(input);
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    // fieldStarted is set by the first character or opening quote, so a quote later in an unquoted
    // field is plain text: a"b keeps its quote.
    bool quoted = false, fieldStarted = false;
    auto endField = [&] {
        row.push_back(unescape(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line ends as one empty field and is dropped; a row such as ",x" has two fields
        // and is kept.
        bool empty = row.size() == 1 && row[0].empty();
        if (!empty) rows.push_back(std::move(row));
        row.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // the "\n" ends the row
        } else if (c == '\n') {
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Ends a last row that has no line break. The row test matters for text ending in "k,", whose
    // final cell is empty.
    if (!field.empty() || !row.empty() || fieldStarted) endRow();
    return rows;
}

bool Localization::loadCSV(const std::string& text) {
    auto rows = parseCSV(text);
    // Checked before the shared table is touched, so a refused text leaves the old one intact.
    if (rows.empty() || rows[0].size() < 2) {
        engine::Log::error("Localization: the CSV has no header row with a language");
        return false;
    }
    auto& t = table();
    t.languages.assign(rows[0].begin() + 1, rows[0].end());
    t.csv.clear();
    for (size_t r = 1; r < rows.size(); ++r) {
        auto& row = rows[r];
        if (row.empty() || row[0].empty()) continue;
        std::vector<std::string> values(row.begin() + 1, row.end());
        // Pads short rows with empty cells and cuts extra ones, so every stored row has one value
        // per language.
        values.resize(t.languages.size());
        t.csv[row[0]] = std::move(values);
    }
    int col = columnOf(t.language);
    if (col >= 0) {
        t.column = col;
    } else {
        t.column = 0;
        // A language that lives only in the set table stays current, with column 0 as its
        // fallback; otherwise the first CSV language takes over.
        if (t.setName.empty() || t.language != t.setName) t.language = t.languages[0];
    }
    notify();
    return true;
}

const std::string& Localization::language() { return table().language; }

bool Localization::setLanguage(const std::string& name) {
    auto& t = table();
    int col = columnOf(name);
    if (col < 0 && name != t.setName) {
        engine::Log::warning("Localization: unknown language '" + name + "'");
        return false;
    }
    if (name == t.language && (col < 0 || col == t.column)) return true;
    if (col >= 0) t.column = col;
    // Leaving the set table's language discards that table, so a language without a CSV column
    // must be supplied through set again.
    if (name != t.setName) {
        t.setTable.clear();
        t.setName.clear();
    }
    t.language = name;
    notify();
    return true;
}

void Localization::set(const std::string& name, std::map<std::string, std::string> newTable) {
    auto& t = table();
    t.setName = name;
    t.setTable = std::move(newTable);
    t.language = name;
    // Without a column of its own, the new language keeps the previous column as fallback for keys
    // its table lacks.
    if (int col = columnOf(name); col >= 0) t.column = col;
    notify();
}

const std::vector<std::string>& Localization::knownLanguages() { return table().languages; }

// Neither this nor clearReplacements raises onLocalize; the change shows at the next get.
void Localization::replaceKey(const std::string& key, const std::string& value) { table().replacements[key] = value; }

void Localization::clearReplacements() { table().replacements.clear(); }

std::string Localization::get(const std::string& key) {
    auto& t = table();
    if (auto it = t.replacements.find(key); it != t.replacements.end()) return it->second;
    if (auto it = t.setTable.find(key); it != t.setTable.end()) return it->second;
    // A cell that exists but is empty is returned as empty text, not as the key.
    if (auto it = t.csv.find(key); it != t.csv.end() && t.column >= 0 && size_t(t.column) < it->second.size())
        return it->second[size_t(t.column)];
    return key;
}

bool Localization::exists(const std::string& key) {
    auto& t = table();
    // Does not depend on the language: a key whose cell is empty in the current column still
    // exists.
    return t.replacements.count(key) || t.setTable.count(key) || t.csv.count(key);
}

engine::EventToken LocalizeNotice::subscribe(std::function<void()> handler) {
    // Passed on as null, because wrapping it in the lambda would turn it into a callable that is
    // not empty.
    if (!handler) return event_.subscribe(nullptr);
    return event_.subscribe([h = std::move(handler)] { engine::Engine::guarded("onLocalize handler", h); });
}

LocalizeNotice& Localization::onLocalize() { return table().onLocalize; }

void Localization::resetForTests() {
    auto& t = table();
    t.languages.clear();
    t.csv.clear();
    t.column = -1;
    t.language.clear();
    t.setName.clear();
    t.setTable.clear();
    t.replacements.clear();
    t.onLocalize.clear();
}

}  // namespace gui
