/*
 * Messages pass through a settings switch to the platform log, and an error also queues an
 * analytics event on the main thread. The dump functions recurse through dumpChild: a map or list
 * writes one line per entry, dumpChild then opens a nested container one level deeper, and the
 * text gathers in the caller's result string throughout.
 */
#include "foundation/DebugHelper.h"

#include <exception>

#include "foundation/QB_Setting.h"
#include "foundation/TypeExtensions.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "shell/GoogleAnalyticsGManager.h"

void DebugHelper::Log(std::string_view message) {
    if (QB_Setting::SHOW_DEBUG_LOG) engine::Log::log(message);
}

void DebugHelper::LogWarning(std::string_view message) {
    if (QB_Setting::SHOW_DEBUG_LOG) engine::Log::warning(message);
}

void DebugHelper::LogError(std::string_view message) {
    if (QB_Setting::SHOW_DEBUG_LOG) engine::Log::error(message);
    try {
        // The queued task owns a std::string copy, since the view may point at text that is gone
        // by the time the task runs.
        engine::MainThread::post([label = std::string(message)] {
            if (auto* analytics = GoogleAnalyticsGManager::GetInstance())
                analytics->sendEventTracking(GA_Contents::ACTION_DEBUG_ERROR, label, GA_Contents::CATEGORY_DEBUG, 0);
        });
    } catch (const std::exception& e) {
        engine::Log::exception(e.what());
    }
}

namespace {

// A container yields just its type name here; its contents follow on later lines from dumpChild.
std::string valueText(const Value& v) {
    if (v.is_null()) return "null";
    if (v.is_object() || v.is_array()) return TypeExtensions::ToGenericTypeString(v);
    return ObjectExtensions::ToString(v);
}

// Zero or negative indents give no padding; without the test a negative value would cast to a huge
// size_t.
std::string indentText(int indent) { return std::string(indent > 0 ? static_cast<size_t>(indent) * 2 : 0, ' '); }

void dumpChild(const Value& v, std::string& result, int indent) {
    std::string pad = indentText(indent);
    if (v.is_object()) {
        result += pad + "child dictionary:\n";
        DebugHelper::getDictStr(v, result, indent + 1);
    } else if (v.is_array()) {
        result += pad + "child list:\n";
        DebugHelper::getListStr(v, result, indent + 1);
    }
}

}  // namespace

// Returns a copy of the whole accumulated text. Nested calls ignore that copy and rely on result
// being appended in place.
std::string DebugHelper::getDictStr(const Value& dict, std::string& result, int indent) {
    if (!dict.is_object()) return result;
    std::string pad = indentText(indent);
    int counter = 0;
    for (auto it = dict.begin(); it != dict.end(); ++it, ++counter) {
        result += pad + std::to_string(counter) + ": key:" + it.key() + " ,value:" + valueText(it.value()) + "\n";
        dumpChild(it.value(), result, indent);
    }
    return result;
}

std::string DebugHelper::getListStr(const Value& list, std::string& result, int indent) {
    if (!list.is_array()) return result;
    std::string pad = indentText(indent);
    int counter = 0;
    for (const auto& v : list) {
        result += pad + std::to_string(counter++) + ": value:" + valueText(v) + "\n";
        dumpChild(v, result, indent);
    }
    return result;
}
