#pragma once
// One chip offer in the chip summon tab's list: the offer (shared with the tab's list, never
// copied), the hero row it summons (none when the hero table lacks it) and the chips the
// player holds. It shows the chip's icon (from the atlas, else as a loose texture), the
// count, a selection frame, and is dimmed while the chips do not pay for a summon. A tap
// tells every subscriber of heroSelectedCallback.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/SummonChipData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIRect.h"

namespace gui {
class UIDragScrollView;
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui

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
        size_t size() const { return subscribers_.size(); }
        void operator()(UI_HeroChipNode* node) const {
            auto copy = subscribers_;  // a subscriber may unsubscribe while being told
            for (auto& s : copy)
                if (s.second) s.second(node);
        }

    private:
        std::vector<std::pair<int, onHeroSelectedCallBack>> subscribers_;
        int lastToken_ = 0;
    };

    engine::Ref<gui::UISprite> iconSprite;
    engine::Ref<gui::UITexture> iconTexture;
    engine::Ref<gui::UISprite> selectedFrame;
    engine::Ref<gui::UILabel> chipCountLabel;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    gui::Color normalColor = gui::colors::white;
    gui::Color dimColor{128.0f / 255, 128.0f / 255, 128.0f / 255, 1};

    std::shared_ptr<SummonChipData> summonChipData;
    std::shared_ptr<HeroData> heroData;
    HeroSelectedCallback heroSelectedCallback;

    void init(std::shared_ptr<HeroData> hero, std::shared_ptr<SummonChipData> offer, int owned);
    int qty() const { return _qty; }
    // A new count shows in the label and re-tints the icon; the same count does nothing.
    void qty(int value);
    bool IsSelected() const { return _isSelected; }
    void IsSelected(bool value);
    void Brighten();
    void Dim();

    int heroSummonId() const { return summonChipData ? summonChipData->hero_summon_id : 0; }
    int requiredCoins() const { return summonChipData ? summonChipData->requirementCoin : 0; }
    int requiredItemId() const { return summonChipData ? summonChipData->requirementItemId : 0; }
    int requiredItemQty() const { return summonChipData ? summonChipData->requirementItemCount : 0; }
    // Enough chips for one summon of an offer that asks for some.
    bool canSummon() const { return requiredItemQty() > 0 && _qty >= requiredItemQty(); }

    // The node's click: tells the subscribers.
    void OnHeroSelected();
    void onDespawned() override;

    static constexpr const char* kTemplateName = "UI_HeroChipNode";
    // Icon sprite and texture, selection frame, count label, tap box and drag relay.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    int _qty = 0;
    bool _isSelected = false;
};
