#include "net/TaskRecord.h"

#include <cmath>

#include "foundation/DataModelBase.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "net/Reward.h"
#include "platform/engine/Log.h"

std::shared_ptr<Reward> TaskRecord::rewardOf(const Value& value) {
    if (value.is_object()) return std::make_shared<Reward>(std::make_shared<Value>(value));
    return std::make_shared<Reward>();
}

std::shared_ptr<Value> TaskRecord::redirectOf(const std::string& extra) {
    if (extra.empty()) return nullptr;
    auto outer = DataModelBase::parseJsonObject(extra);
    if (!outer) return nullptr;
    auto it = outer->find("incomplete_redirect");
    if (it == outer->end() || !it->is_object()) return nullptr;
    return std::make_shared<Value>(*it);
}

std::string TaskRecord::progressText(float progress, int32_t step) {
    // A progress that is no number or below 0 is a content fault: it shows as 0 (a float
    // that large has no integer to round to).
    if (std::isnan(progress) || progress < 0) {
        engine::Log::error("TaskRecord: the progress " + ObjectExtensions::ToString(progress) +
                           " of a task of step " + std::to_string(step) + " is out of range; 0 is shown");
        progress = 0;
    }
    // The server counts in whole numbers; a fraction rounds to the nearest, halves to even.
    const int64_t shown = progress > static_cast<float>(step) ? step : static_cast<int64_t>(std::nearbyint(progress));
    return StringFormat::format("{0} / {1}", shown, step);
}
