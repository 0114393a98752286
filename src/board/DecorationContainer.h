#pragma once
// A flat decoration sprite standing on a board cell, kept over the cell on screen by its
// follow-target component.
#include "foundation/DecorationData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UISprite.h"

class DecorationContainer : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> decoSprite;
    engine::Ref<gui::UIFollowTarget> followTarget;

    // The sprite "#<asset_key>-props" sized 3x the row's size, standing on its foot point;
    // a sprite that no atlas holds hides the sprite's object.
    virtual void init(const DecorationData& row, bool flipX, int depth);
};
