/*
 * Adds up the steps' progress and polls it in a routine until it equals the total. The total is
 * taken in start, so steps must be added before then to count.
 */
#include "ui/UI_Loading.h"

#include <algorithm>

void UI_Loading::start() {
    isLoading = false;
    loaded = CalculateLoadedValue();
    totalLoaded = CalculateTotalLoadedValue();
}

void UI_Loading::AddLoadAction(std::shared_ptr<LoadAction> loadAction) {
    if (!loadAction || std::find(loadActions.begin(), loadActions.end(), loadAction) != loadActions.end()) return;
    loadActions.push_back(std::move(loadAction));
    // The stable sort keeps steps of equal priority in the order they were added.
    std::stable_sort(loadActions.begin(), loadActions.end(), SortByPriority);
}

bool UI_Loading::SortByPriority(const std::shared_ptr<LoadAction>& x, const std::shared_ptr<LoadAction>& y) {
    return x->priority < y->priority;
}

float UI_Loading::CalculateLoadedValue() const {
    float sum = 0;
    for (const auto& a : loadActions) sum += a->loaded;
    return sum;
}

float UI_Loading::CalculateTotalLoadedValue() const {
    float sum = 0;
    for (const auto& a : loadActions) sum += a->totalLoaded;
    return sum;
}

void UI_Loading::Load() {
    if (isLoading) return;
    startRoutine(loading(engine::Ref<UI_Loading>(this)));
}

engine::Routine UI_Loading::loading(engine::Ref<UI_Loading> self) {
    self->isLoading = true;
    for (;;) {
        // The component may be destroyed while the routine waits for a frame, so the reference is
        // tested on each pass.
        if (!self) co_return;
        self->loaded = self->CalculateLoadedValue();
        // With no steps both sums are 0 and completion is raised on the first pass.
        if (self->loaded == self->totalLoaded) {
            self->OnComplete.invoke();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
