/*
 * Sizes, flips and places a decoration's sprite from its data row.
 */
#include "board/DecorationContainer.h"

#include <cmath>

#include "board/BoardObjects.h"

void DecorationContainer::init(const DecorationData& row, bool flipX, int depth) {
    if (!decoSprite) return;
    gui::UISprite* sprite = decoSprite.get();
    sprite->gameObject()->setActive(true);
    if (!BoardObjects::setSprite(sprite, "#" + row.asset_key + "-props")) {
        sprite->gameObject()->setActive(false);
        return;
    }
    sprite->setDimensions(int(std::floor(3.0 * row.width)), int(std::floor(3.0 * row.height)));
    sprite->setFlip(flipX ? gui::UISprite::Flip::Horizontally : gui::UISprite::Flip::Nothing);
    // Runs after the sizing because it reads the height: a row height of 20 gives 60, so the
    // centre sits 30 above the foot point.
    sprite->transform()->setLocalPosition({float(row.centerX), float(row.centerY) + sprite->height() * 0.5f, 0});
    sprite->setDepth(depth);
}
