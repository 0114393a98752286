#pragma once
// One cell of the constellation overview: the constellation's picture, name and stock.
// Constellation id n (1 and above) shows picture n - 1, the tutorial's id 0 picture 0;
// the first four pictures are moved into place by a fixed table.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UILabel;
}
class ConstellationData;

class UI_ConstellationNode : public engine::MonoBehaviour {
public:
    std::vector<std::shared_ptr<engine::PoolTemplate>> constellationTemplateList;  // one picture per constellation
    engine::Ref<engine::GameObject> constellationContainer;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> stockLabel;
    engine::Ref<gui::UILabel> stockValueLabel;

    void init(std::shared_ptr<ConstellationData> data);
    // "{0}%" of the percentage rounded to a whole number (halves to the even neighbour).
    void SetStock(float percentage);
    void reset();
    void onDespawned() override;

    const std::shared_ptr<ConstellationData>& constellationData() const { return constellationData_; }
    void setConstellationData(std::shared_ptr<ConstellationData> d) { constellationData_ = std::move(d); }
    engine::Transform* constellationTrans() const { return constellationTrans_.get(); }

    // The cell: container, three labels, a click trigger and a drag-to-scroll link; the
    // given pictures (none: five plain ones).
    static void buildTemplate(engine::GameObject* root,
                              std::vector<std::shared_ptr<engine::PoolTemplate>> pictures = {});
    static std::vector<std::shared_ptr<engine::PoolTemplate>> defaultPictures();

private:
    std::shared_ptr<ConstellationData> constellationData_;
    engine::Ref<engine::Transform> constellationTrans_;
};
