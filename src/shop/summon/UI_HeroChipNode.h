#pragma once
// One chip offer in the chip summon tab's list: the offer (shared with the tab's list, never
// copied), the hero row it summons (none when the hero table lacks it) and the chips the
// player holds. A tap tells every subscriber of heroSelectedCallback.
// For now it carries the data the list filter and the tab read; its widgets (icon, count
// label, selection frame) come with the chip tab.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/SummonChipData.h"
#include "platform/engine/Component.h"

class UI_HeroChipNode : public engine::MonoBehaviour {
public:
    using onHeroSelectedCallBack = std::function<void(UI_HeroChipNode*)>;

    // A multicast callback: each subscriber gets the tapped node; a token unsubscribes.
    class HeroSelectedCallback {
    public:
        int subscribe(onHeroSelectedCallBack callback) {
            subscribers_.emplace_back(++lastToken_, std::move(callback));
            return lastToken_;
        }
        void unsubscribe(int token) {
            std::erase_if(subscribers_, [token](const auto& s) { return s.first == token; });
        }
        bool empty() const { return subscribers_.empty(); }
        void operator()(UI_HeroChipNode* node) const {
            auto copy = subscribers_;  // a subscriber may unsubscribe while being told
            for (auto& s : copy)
                if (s.second) s.second(node);
        }

    private:
        std::vector<std::pair<int, onHeroSelectedCallBack>> subscribers_;
        int lastToken_ = 0;
    };

    std::shared_ptr<SummonChipData> summonChipData;
    std::shared_ptr<HeroData> heroData;
    int qty = 0;
    HeroSelectedCallback heroSelectedCallback;

    void init(std::shared_ptr<HeroData> hero, std::shared_ptr<SummonChipData> offer, int owned) {
        heroData = std::move(hero);
        summonChipData = std::move(offer);
        qty = owned;
    }
    int heroSummonId() const { return summonChipData ? summonChipData->hero_summon_id : 0; }
    int requiredCoins() const { return summonChipData ? summonChipData->requirementCoin : 0; }
    int requiredItemId() const { return summonChipData ? summonChipData->requirementItemId : 0; }
    int requiredItemQty() const { return summonChipData ? summonChipData->requirementItemCount : 0; }
    // Enough chips for one summon of an offer that asks for some.
    bool canSummon() const { return requiredItemQty() > 0 && qty >= requiredItemQty(); }

    // The node's click: tells the subscribers.
    void OnHeroSelected() {
        if (!heroSelectedCallback.empty()) heroSelectedCallback(this);
    }
};
