#pragma once
// The base of every content row, of the settings cache and of the player-state models.
// A model parses its raw members into derived ones in init(), once unless forced.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class DataModelBase {
public:
    // Unix seconds of 0001-01-01 00:00:00, what a date text that does not parse stands for.
    static constexpr int64_t MinDateUnixSeconds = -62135596800LL;

    bool initiated = false;

    DataModelBase() = default;
    DataModelBase(const DataModelBase&) = default;
    DataModelBase& operator=(const DataModelBase&) = default;
    virtual ~DataModelBase() = default;

    virtual void init(bool forceInit) = 0;

    // True, telling init to skip, when already initiated and not forced; otherwise marks
    // the model initiated and returns false.
    bool isInitiated(bool forceInit);

    static const MemberTable<DataModelBase>& members();

    // Localised text of a key. The localisation table fills the hook; until then (and when
    // it is cleared) a key reads as itself, as the table does for a key it lacks.
    using LocalizeHook = std::function<std::string(const std::string&)>;
    static void setLocalizeHook(LocalizeHook hook);
    static std::string localize(const std::string& key);

    // Helpers for init(), shared by the row models.
    // A JSON text parsed; none when it is empty or does not parse.
    static std::optional<Value> parseJson(const std::string& text);
    // The text parsed when it is a JSON object, else null.
    static std::shared_ptr<Value> parseJsonObject(const std::string& text);
    // A server date "yyyy-MM-dd HH:mm:ss" taken as UTC, in Unix seconds, read with fixed
    // Gregorian rules whatever the device's locale; a text that does not parse (also the
    // empty text) gives MinDateUnixSeconds.
    static int64_t parseServerDate(const std::string& text);
    // A JSON object of id to count, keys and values converted with ObjectExtensions::ToInt
    // (throws on a key or count that is not a whole number).
    static std::map<int, int> toIntMap(const Value& object);
    // Runs one step of an init; an error from a bad content value is logged as a warning
    // naming the context, and the step's member keeps what it had.
    static void safely(const std::string& context, const std::function<void()>& step);
};
