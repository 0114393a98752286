#pragma once
// The game's logging. Log and LogWarning write to the platform log only while
// QB_Setting::SHOW_DEBUG_LOG is on. LogError writes to the error log under the same
// switch and, whatever the switch, reports the message to analytics on the next frame
// (on the main thread, whichever thread logged it). Safe to call from any thread.
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/ObjectExtensions.h"
#include "foundation/Value.h"

class DebugHelper {
    // A loose value converts implicitly to text, so it is named here to be logged by its
    // text form rather than read as a string.
    template <typename T>
    static constexpr bool NotText = std::is_same_v<T, Value> || !std::is_convertible_v<const T&, std::string_view>;

public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // Any other message object is logged by its text form.
    template <typename T>
        requires NotText<T>
    static void Log(const T& message) {
        Log(std::string_view(ObjectExtensions::ToString(Value(message))));
    }
    template <typename T>
        requires NotText<T>
    static void LogWarning(const T& message) {
        LogWarning(std::string_view(ObjectExtensions::ToString(Value(message))));
    }
    template <typename T>
        requires NotText<T>
    static void LogError(const T& message) {
        LogError(std::string_view(ObjectExtensions::ToString(Value(message))));
    }

    // Appends an indented dump of the map (two spaces per level) to result and returns
    // it: one line "<indent><n>: key:<key> ,value:<text>" per entry, nested maps and
    // lists dumped below "child dictionary:" / "child list:". A null (or non-map) dict
    // leaves result unchanged.
    static std::string getDictStr(const Value& dict, std::string& result, int indent = 0);
    // The same for a list: "<indent><n>: value:<text>" per element.
    static std::string getListStr(const Value& list, std::string& result, int indent = 0);
};
