#pragma once
// A progress aggregator over weighted load steps: Load() watches the steps once per frame
// and raises OnComplete once when their loaded sum reaches the total taken at start.
// Load works once per component.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/LoadAction.h"

namespace gui {
class UILabel;
class UIPanel;
class UIProgressBar;
}  // namespace gui

class UI_Loading : public engine::MonoBehaviour {
public:
    using OnCompleteDelegate = engine::Event<>;

    engine::Ref<gui::UIPanel> mPanel;
    engine::Ref<gui::UIProgressBar> loadingBar;
    engine::Ref<gui::UILabel> loadingLabel;
    bool isLoading = false;
    float loaded = 0;
    float totalLoaded = 0;
    std::vector<std::shared_ptr<LoadAction>> loadActions;
    OnCompleteDelegate OnComplete;

    float Progress() const { return totalLoaded > 0 ? loaded / totalLoaded : 0.0f; }
    bool Completed() const { return loaded == totalLoaded; }

    void start() override;
    void Load();
    void AddLoadAction(std::shared_ptr<LoadAction> loadAction);
    static bool SortByPriority(const std::shared_ptr<LoadAction>& x, const std::shared_ptr<LoadAction>& y);
    float CalculateLoadedValue() const;
    float CalculateTotalLoadedValue() const;

private:
    static engine::Routine loading(engine::Ref<UI_Loading> self);
};
