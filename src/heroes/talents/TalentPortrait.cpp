#include "heroes/talents/TalentPortrait.h"

#include <cstddef>

#include "foundation/QB_Setting.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UITexture.h"

void PlaceTalentPortrait(gui::UITexture* portrait, engine::GameObject* scaled,
                         const std::shared_ptr<engine::TextureAsset>& texture, const std::vector<engine::Vector3>& positions) {
    if (!texture || !portrait) return;
    portrait->setMainTexture(texture);
    portrait->setDimensions(texture->width, texture->height);
    if (scaled) scaled->transform()->setLocalScale(engine::Vector3(0.85f, 0.85f, 1));
    const std::size_t entry = texture->width == 256 ? 0 : texture->width == 512 ? 1 : 2;
    const int size = texture->width == 256   ? QB_Setting::heroPortraitSizeFor256
                     : texture->width == 512 ? QB_Setting::heroPortraitSizeFor512
                                             : QB_Setting::heroPortraitSizeFor1024;
    portrait->transform()->setLocalPosition(positions[entry]);
    portrait->setDimensions(size, size);
}
