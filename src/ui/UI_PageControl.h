#pragma once
// A row of page dots, centred on the control, with the current page's dot on.
#include <memory>
#include <vector>

#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIWidget.h"

class UI_PageControl : public engine::MonoBehaviour {
public:
    // One dot: a widget with an on/off toggle.
    std::shared_ptr<engine::PoolTemplate> dotTemplate;
    int currentPage = 0;
    int totalPage = 0;
    float gapBetweenDots = 1;
    bool hidesForSinglePage = false;
    std::vector<engine::Ref<gui::UIWidget>> dotList;

    int CurrentPage() const { return currentPage; }
    void setCurrentPage(int page) { SetCurrentPage(page); }
    int TotalPage() const { return totalPage; }
    // Makes the dots again when the count changes; callers set the current page after.
    void setTotalPage(int pages);
    void SetCurrentPage(int page);
    void reset();

    void start() override;
    void onDespawned() override { reset(); }

private:
    void CreateDots();
    void ResetPosition();
    void setDot(int index, bool on);
    bool hidden() const { return totalPage == 0 || (totalPage == 1 && hidesForSinglePage); }
};
