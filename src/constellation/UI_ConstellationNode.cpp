/*
 * Fills one pooled cell with a constellation's picture, translated name and stock percentage. init
 * takes the data, spawns the matching picture template into the container and shifts it by a
 * per-picture offset; SetStock then writes the figure separately. The spawned picture belongs to
 * the pool, so reset hands it back, and onDespawned runs reset when the cell itself is returned.
 * init does not release an earlier picture, so reset has to come between two init calls on the
 * same cell.
 */
#include "constellation/UI_ConstellationNode.h"

#include <cmath>
#include <string>

#include "foundation/ConstellationData.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "ui/WidgetHelper.h"

void UI_ConstellationNode::init(std::shared_ptr<ConstellationData> data) {
    constellationData_ = std::move(data);
    if (!constellationData_) return;
    int id = constellationData_->constellation_id;
    // Ids count from 1 and the list from 0: id 3 gives index 2, while id 0 or a negative id gives
    // index 0.
    int index = id > 0 ? id - 1 : 0;
    if (index >= static_cast<int>(constellationTemplateList.size())) {
        // More constellations than pictures: the first picture stands in.
        engine::Log::warning("UI_ConstellationNode: no picture for constellation " + std::to_string(id) +
                             ", picture 0 is used");
        index = 0;
    }
    // An empty list also passes through the fallback above with index 0, so emptiness is tested
    // before indexing; a null entry is skipped too. The cell then has no picture but still gets
    // its texts.
    if (!constellationTemplateList.empty() && constellationTemplateList[index]) {
        engine::Transform* picture = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, constellationTemplateList[index]);
        if (picture) {
            WidgetHelper::AddChild(constellationContainer.get(), picture->gameObject());
            constellationTrans_ = engine::Ref<engine::Transform>(picture);
            // The position is read after parenting, so the offsets below apply to the picture's
            // place within the container. A template at y 10, z 0 with index 0 ends at x 0, y -50,
            // z 300.
            engine::Vector3 p = picture->localPosition();
            switch (index) {
                case 0: picture->setLocalPosition({0, p.y - 60, p.z + 300}); break;
                case 1: picture->setLocalPosition({p.x, p.y, p.z + 600}); break;
                case 2: picture->setLocalPosition({0, p.y - 96, p.z + 200}); break;
                case 3: picture->setLocalPosition({0, p.y - 85, p.z + 200}); break;
                default: break;  // the template's own position
            }
        }
    }
    if (auto* l = nameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(constellationData_->name));
    if (auto* l = stockLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_extract_stock]]"));
}

void UI_ConstellationNode::SetStock(float percentage) {
    auto* l = stockValueLabel.get();
    if (!l) return;
    l->setColor(gui::Color(1, 1, 1, 1));
    // nearbyint under the default rounding mode takes halves to the even neighbour.
    auto whole = static_cast<int64_t>(std::nearbyint(static_cast<double>(percentage)));
    l->setText(StringFormat::format("{0}%", whole));
}

void UI_ConstellationNode::reset() {
    // The picture goes back to the pool before the reference is dropped, since this is the cell's
    // only handle on it.
    if (constellationTrans_) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, constellationTrans_.get());
    constellationTrans_.reset();
    if (auto* l = stockValueLabel.get()) l->setText("");
    if (auto* l = nameLabel.get()) l->setText("");
}

void UI_ConstellationNode::onDespawned() { reset(); }

std::vector<std::shared_ptr<engine::PoolTemplate>> UI_ConstellationNode::defaultPictures() {
    std::vector<std::shared_ptr<engine::PoolTemplate>> out;
    for (int i = 1; i <= 5; ++i) {
        std::string name = "ConstellationPicture" + std::to_string(i);
        // The name is captured by value because the factory can run long after this loop iteration
        // has ended.
        out.push_back(engine::PoolTemplate::fromFactory(
            name, [name](engine::Transform* parent) { return engine::GameObject::create(name, parent); }));
    }
    return out;
}

void UI_ConstellationNode::buildTemplate(engine::GameObject* root, std::vector<std::shared_ptr<engine::PoolTemplate>> pictures) {
    auto* node = root->addComponent<UI_ConstellationNode>();
    node->constellationTemplateList = pictures.empty() ? defaultPictures() : std::move(pictures);
    node->constellationContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Container", root->transform()));
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    node->nameLabel = label("NameLabel");
    node->stockLabel = label("StockLabel");
    node->stockValueLabel = label("StockValueLabel");
    root->addComponent<gui::UIEventTrigger>();
    root->addComponent<gui::UIDragScrollView>();
}
