#pragma once
// One chip offer in the chip summon tab's list: the offer (shared with the tab's list, never
// copied), the hero row it summons (none when the hero table lacks it) and the chips the
// player holds. Tapping it tells onHeroSelectedCallBack's subscribers.
// For now it carries the data the list filter reads; its widgets come with the chip tab.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/SummonChipData.h"
#include "platform/engine/Component.h"

class UI_HeroChipNode : public engine::MonoBehaviour {
public:
    using HeroSelected = std::function<void(UI_HeroChipNode*)>;

    std::shared_ptr<SummonChipData> summonChipData;
    std::shared_ptr<HeroData> heroData;
    int qty = 0;

    // A multicast callback: each subscriber gets the tapped node.
    int subscribeHeroSelected(HeroSelected callback) {
        subscribers_.emplace_back(++lastToken_, std::move(callback));
        return lastToken_;
    }
    void unsubscribeHeroSelected(int token) {
        std::erase_if(subscribers_, [token](const auto& s) { return s.first == token; });
    }
    void onHeroSelectedCallBack() {
        auto copy = subscribers_;  // a subscriber may unsubscribe while being told
        for (auto& s : copy)
            if (s.second) s.second(this);
    }

private:
    std::vector<std::pair<int, HeroSelected>> subscribers_;
    int lastToken_ = 0;
};
