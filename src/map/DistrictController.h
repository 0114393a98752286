#pragma once
// A holder of built district nodes and link sprites for the district-walk scene: it can
// be handed the scene's dictionaries, look a node or link up by its key and gather them all
// under its container (nodes with their icon cleared). The scene's one instance lives on
// across scene loads; another that finds it at its first frame removes itself.
#include <optional>
#include <string>

#include "battle/InGameControllerBase.h"
#include "foundation/OrderedMap.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
namespace gui {
class UISprite;
}
class UI_DistrictNode;

class DistrictController : public InGameControllerBase<DistrictController> {
public:
    using NodeDict = OrderedMap<std::string, engine::Ref<UI_DistrictNode>>;
    using LinkDict = OrderedMap<std::string, engine::Ref<gui::UISprite>>;

    engine::Ref<engine::GameObject> container;

    // The stored node or link under the key; none while nothing is stored.
    UI_DistrictNode* getDistrict(const std::string& key) const;
    gui::UISprite* getLink(const std::string& key) const;
    void saveDistrictsAndLinks(NodeDict districts, LinkDict links);
    // Every stored node gets icon Null and goes under the container, then every link.
    void collectDistrictsAndLinks();
    // Removes the controller's object.
    void destroy();

    void start() override;

private:
    std::optional<NodeDict> _districtNodeDict;
    std::optional<LinkDict> _linkNodeDict;
};
