/*
 * Keeps one dot widget per page and lights the one at currentPage. start builds the row and lights
 * its dot; setTotalPage only rebuilds, so SetCurrentPage must follow it. CreateDots grows or trims
 * the list, then sets the control's visibility and centres the row.
 */
#include "ui/UI_PageControl.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/gui/UIToggle.h"
#include "ui/WidgetHelper.h"

void UI_PageControl::start() {
    // No dots are made while hidden; a later setTotalPage builds them and activates the control.
    if (hidden()) {
        gameObject()->setActive(false);
        return;
    }
    CreateDots();
    SetCurrentPage(currentPage);
}

void UI_PageControl::setDot(int index, bool on) {
    // Ignoring a bad index matters to SetCurrentPage, whose old currentPage can lie past the end
    // after the row was trimmed.
    if (index < 0 || static_cast<size_t>(index) >= dotList.size() || !dotList[static_cast<size_t>(index)]) return;
    if (auto* t = dotList[static_cast<size_t>(index)]->getComponent<gui::UIToggle>()) t->setValue(on);
}

void UI_PageControl::SetCurrentPage(int page) {
    // With no pages the clamp's upper bound would be -1, below its lower bound, which std::clamp
    // does not allow.
    if (totalPage == 0) return;
    page = std::clamp(page, 0, totalPage - 1);
    // Off comes before on, so choosing the current page again leaves its dot lit.
    setDot(currentPage, false);
    currentPage = page;
    setDot(currentPage, true);
}

void UI_PageControl::setTotalPage(int pages) {
    if (pages == totalPage) return;
    totalPage = std::max(0, pages);
    CreateDots();
}

void UI_PageControl::CreateDots() {
    if (dotList.size() > static_cast<size_t>(totalPage)) {
        while (dotList.size() > static_cast<size_t>(totalPage)) {
            if (auto* d = dotList.back().get()) {
                if (auto* t = d->getComponent<gui::UIToggle>()) t->setValue(false);
                engine::destroy(d->gameObject());
            }
            dotList.pop_back();
        }
    } else if (totalPage > 0) {
        // Dots already there are reused and empty slots refilled; each ends switched off.
        for (int i = 0; i < totalPage; ++i) {
            gui::UIWidget* dot = static_cast<size_t>(i) < dotList.size() ? dotList[static_cast<size_t>(i)].get() : nullptr;
            if (!dot) {
                engine::GameObject* go = dotTemplate ? dotTemplate->instantiate(nullptr) : nullptr;
                if (!go) break;
                std::string name = "Dot_";
                name += std::to_string(i + 1);
                go->setName(name);
                WidgetHelper::AddChild(gameObject(), go);
                dot = go->getComponent<gui::UIWidget>();
                if (static_cast<size_t>(i) < dotList.size())
                    dotList[static_cast<size_t>(i)] = dot;
                else
                    dotList.emplace_back(dot);
            }
            if (dot)
                if (auto* t = dot->getComponent<gui::UIToggle>()) t->setValue(false);
        }
    }
    gameObject()->setActive(!hidden());
    ResetPosition();
}

void UI_PageControl::ResetPosition() {
    if (dotList.empty() || !dotList.front()) return;
    const float w = static_cast<float>(dotList.front()->width());
    const float n = static_cast<float>(totalPage);
    for (size_t i = 0; i < dotList.size(); ++i) {
        gui::UIWidget* d = dotList[i].get();
        if (!d) continue;
        engine::Vector3 p = d->transform()->localPosition();
        // Left edge of the row plus the dot's offset, using the first dot's width for all. Width
        // 10, gap 4 and 3 pages make a row of 38: the first dot is at 5 - 19 = -14, the next at 0
        // and 14.
        p.x = w / 2 + i * (w + gapBetweenDots) - (w * n + gapBetweenDots * (n - 1)) / 2;
        d->transform()->setLocalPosition(p);
    }
}

// dotList is left alone, so the next change of count reuses or trims the old dots.
void UI_PageControl::reset() {
    currentPage = 0;
    totalPage = 0;
    gapBetweenDots = 1;
}
