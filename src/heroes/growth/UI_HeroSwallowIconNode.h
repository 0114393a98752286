#pragma once
// One requirement node of the swallow tab: the required hero's icon and a count. A hero
// node takes owned heroes of its kind; the group node shows the target's own kind and takes
// heroes of the groups the target accepts. Met with exactly totalCount heroes chosen; a
// partly filled node is dimmed and its count flashes red.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/TweenHelper.h"

namespace gui {
class UILabel;
class UISprite;
}  // namespace gui
class HeroData;
class UserHero;

class UI_HeroSwallowIconNode : public engine::MonoBehaviour {
public:
    using onIconSelectedCallBack = std::function<void(UI_HeroSwallowIconNode*)>;

    engine::Ref<gui::UISprite> iconSprite;
    engine::Ref<gui::UILabel> countLabel;
    onIconSelectedCallBack iconSelectedCallback;  // one listener

    const std::shared_ptr<HeroData>& heroData() const { return _heroData; }
    int heroId() const;
    int totalCount() const { return _totalCount; }
    // A new list with the chosen heroes.
    std::vector<std::shared_ptr<UserHero>> userHeroList() const { return _userHeroList; }
    bool useSwallowGroup() const { return _useSwallowGroup; }

    void init(std::shared_ptr<HeroData> heroData, int totalCount, bool useSwallowGroup);
    void refresh();
    // Takes the heroes; a list longer than totalCount is trimmed from its end, the caller's too.
    void setList(std::vector<std::shared_ptr<UserHero>>& list);
    bool isFulfilled() const;
    std::vector<int32_t> getSelection() const;
    void onIconSelected();
    void reset();
    // Whether the count label is flashing.
    bool isFlashing() const;

    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> makeTemplate();

private:
    std::shared_ptr<HeroData> _heroData;
    int _totalCount = 0;
    std::vector<std::shared_ptr<UserHero>> _userHeroList;
    bool _useSwallowGroup = false;
    TweenHelper::Color32 _normalColor{255, 255, 255, 255};
    TweenHelper::Color32 _dimColor{128, 128, 128, 255};
    TweenHelper::Color32 _redColor{255, 0, 0, 255};
};
