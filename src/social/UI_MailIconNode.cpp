/*
 * Shows a named sprite, sized after the name is set; without an icon nothing happens.
 */
#include "social/UI_MailIconNode.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UISprite.h"

void UI_MailIconNode::init(const std::string& spriteName) {
    auto* i = icon.get();
    if (!i) return;
    i->setSpriteName(spriteName);
    i->makePixelPerfect();
    i->gameObject()->setActive(true);
}
