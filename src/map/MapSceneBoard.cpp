// The walk scene's board: the district nodes and links on the grid, the boss and hero models,
// the cursor and which nodes can be tapped.
#include "map/MapSceneController.h"

#include "map/MapSceneControllerShared.h"
#include "ui/WidgetSet.h"

using namespace mapscene;

// ---- the board ------------------------------------------------------------------------

glm::vec3 MapSceneController::getMidPoint(int64_t key, const glm::vec3& offset) {
    // The point is looked up for the current mapSize, so keys must be computed with that same
    // size, as the callers here do.
    const std::optional<glm::vec3> point = MapWalk::gridPoint(key, mapSize);
    if (!point) {
        DebugHelper::LogError("MapSceneController: grid key " + std::to_string(key) + " is outside the map of size " +
                              std::to_string(mapSize) + ".");
        // A key outside the grid still yields a position: the caller's offset alone, without any
        // cell's point. The node is therefore still created and placed near its parent's origin,
        // and the log entry is the sign that something went wrong.
        return offset;
    }
    return *point + offset;
}

// The first three characters of the sprite name choose a list of atlases, so "abc_012" is looked
// up under "abc"; a shorter name is used whole. The returned pointer is borrowed from
// _districtAtlasDict, and null means that no atlas has the sprite.
gui::UIAtlas* MapSceneController::districtAtlasFor(const std::string& spriteName) const {
    auto it = _districtAtlasDict.find(spriteName.substr(0, 3));
    if (it == _districtAtlasDict.end()) return nullptr;
    gui::UIAtlas* found = nullptr;
    // The loop does not stop at a match, so when several atlases hold the same sprite name the
    // last one in the list wins.
    for (const auto& atlas : it->second)
        if (atlas && atlas->hasSprite(spriteName)) found = atlas.get();
    return found;
}

// This has to run before the boss, the hero and the cursor are placed, since they take their
// positions from district nodes, and before setDistrictsActive, which walks the two dictionaries
// filled here.
void MapSceneController::generateDistricts() {
    generateDistrict();
    generateLink();
}

void MapSceneController::generateDistrict() {
    if (!inGameData || !inGameData->map || !scrollView) return;
    for (const auto& [key, district] : inGameData->map->districtDict) {
        if (!district) {
            DebugHelper::LogError("MapSceneController: district " + key + " has no data; no node.");
            continue;
        }
        int id = 0;
        // The dictionary key is text, but the grid cell and the depth are worked out from a
        // number. An entry that does not parse is skipped and the rest of the board is still
        // built.
        if (!ObjectExtensions::tryParseInt32(key, id)) {
            DebugHelper::LogError("MapSceneController: district key \"" + key + "\" is not a number; no node.");
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, districtNodeTemplate, nullptr);
        UI_DistrictNode* node = t ? t->gameObject()->getComponent<UI_DistrictNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("MapSceneController: the district node template made no node.");
            // An object that was spawned but lacks the expected component goes back to the pool it
            // came from, otherwise it would stay out of the pool with nothing here referring to
            // it.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::Map, t);
            continue;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        node->init(district);
        // The node itself sits exactly on the cell's point with a zero offset; the shift for the
        // artwork goes to the tile below. That keeps the boss, hero and cursor, which copy the
        // node's position, aligned with the cell and not with the picture.
        node->transform()->setLocalPosition(getMidPoint(MapWalk::districtGridKey(id, mapSize), glm::vec3(0)));
        if (node->body) WidgetHelper::setWidgetDepth(node->body.get(), MapWalk::districtDepth(id, mapSize));
        if (gui::UISprite* tile = node->districtSprite.get()) {
            // Without a matching atlas the tile keeps the one it already has, and the sprite name
            // is still set.
            if (gui::UIAtlas* atlas = districtAtlasFor(district->ground_image)) tile->setAtlas(atlas);
            else DebugHelper::LogWarning("MapSceneController: no district atlas holds \"" + district->ground_image + "\".");
            tile->setSpriteName(district->ground_image);
            // The order matters: the tile first takes the image's own size, then its ratio is tied
            // to the width, and only then is the width set, so the height follows. A 200 by 100
            // image set to width 400 becomes 200 high. The anchor below reads both sizes and so
            // must come last.
            tile->makePixelPerfect();
            tile->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            tile->setWidth(static_cast<int>(platformTextureWidth));
            const glm::vec2 anchor =
                MapWalk::tileAnchor(static_cast<float>(tile->width()), static_cast<float>(tile->height()),
                                    district->ground_imageCenterX * scale, district->ground_imageCenterY * scale);
            tile->transform()->setLocalPosition(glm::vec3(anchor, 0));
            // The touch area gets the same shift as the picture, so that taps land where the tile
            // is drawn.
            if (node->touchWidget) node->touchWidget->transform()->setLocalPosition(glm::vec3(anchor, 0));
        }
        setDistrictNodeBtnCallback(node);
        _districtNodeDict[key] = engine::Ref<UI_DistrictNode>(node);
    }
}

void MapSceneController::generateLink() {
    if (!inGameData || !inGameData->map || !scrollView) return;
    const Map& map = *inGameData->map;
    for (const auto& [key, link] : map.linkDict) {
        int p = 0, q = 0;
        // The null test comes first, and p and q are used only after the key has been parsed into
        // two ids.
        if (!link || !MapWalk::parseLinkKey(key, p, q)) {
            DebugHelper::LogError("MapSceneController: link \"" + key + "\" is not two district ids; no link.");
            continue;
        }
        // Both ends must exist in the map data. The test uses the map and not the spawned nodes,
        // so a link can be drawn even if one of its districts got no node.
        if (!map.GetDistrict(std::to_string(p)) || !map.GetDistrict(std::to_string(q))) {
            DebugHelper::LogError("MapSceneController: link \"" + key + "\" names a district the map lacks; no link.");
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, linkNodeTemplate, nullptr);
        gui::UISprite* sprite = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
        if (!sprite) {
            DebugHelper::LogError("MapSceneController: the link template made no sprite.");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::Map, t);
            continue;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        sprite->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        sprite->setWidth(static_cast<int>(connectionTextureWidth));
        WidgetHelper::setWidgetDepth(sprite, MapWalk::linkDepth(p, q, mapSize));
        const glm::vec2 anchor =
            MapWalk::tileAnchor(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()),
                                link->ground_imageCenterX * scale, link->ground_imageCenterY * scale);
        // Here the sprite sits on the spawned object itself, with no separate tile child, so the
        // artwork's anchor is added to the grid point instead of being applied to a child as it is
        // for districts.
        t->setLocalPosition(getMidPoint(MapWalk::linkGridKey(p, q, mapSize), glm::vec3(anchor, 0)));
        if (gui::UIAtlas* atlas = districtAtlasFor(link->ground_image)) sprite->setAtlas(atlas);
        else DebugHelper::LogWarning("MapSceneController: no district atlas holds \"" + link->ground_image + "\".");
        sprite->setSpriteName(link->ground_image);
        _linkNodeDict[key] = engine::Ref<gui::UISprite>(sprite);
    }
}

void MapSceneController::setDistrictNodeBtnCallback(UI_DistrictNode* node) {
    if (!node || !node->button) return;
    // Nodes come from a pool and may still carry a callback from earlier use. Clearing first also
    // means that calling this twice on a node leaves a single handler, so one tap gives one call.
    node->button->onClick.clear();
    engine::Ref<MapSceneController> self(this);
    engine::Ref<UI_DistrictNode> target(node);
    gui::EventDelegate::add(node->button->onClick, gui::EventDelegate([self, target] {
                                if (self && target) self->onDistrictNodeBtnClick(target.get());
                            }));
}

void MapSceneController::generateBoss() {
    if (!inGameData || !inGameData->map) return;
    for (const auto& zone : inGameData->map->bossZoneList) {
        // A zone gets a model only while its killed count is zero and its boss is not dead.
        if (!zone || zone->bossGetKilledCount != 0 || zone->isBossDead()) continue;
        auto district = inGameData->map->GetDistrict(std::to_string(zone->currentBossDistrictId));
        if (!district) {
            DebugHelper::LogError("MapSceneController: the boss stands on district " +
                                  std::to_string(zone->currentBossDistrictId) + ", which the map lacks.");
            continue;
        }
        // Each call overwrites _boss2d_trans, so with several living bosses it refers to the last
        // one placed.
        generateBossAtDistrict(district, zone);
    }
}

void MapSceneController::generateBossAtDistrict(const std::shared_ptr<District>& district,
                                                const std::shared_ptr<BossZone>& bossZone) {
    if (!district || !bossZone || !inGameData || !inGameData->map) return;
    DebugHelper::Log("generateBossAtDistrict:" + std::to_string(district->districtId));
    UI_DistrictNode* node = districtNode(district->districtId);
    if (!node || !scrollView) {
        DebugHelper::LogError("MapSceneController: district " + std::to_string(district->districtId) +
                              " has no node; no boss model.");
        return;
    }
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, skeletonNodeTemplate, nullptr);
    if (!t) {
        DebugHelper::LogError("MapSceneController: no skeleton node template; no boss model.");
        return;
    }
    WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
    _boss2d_trans = engine::Ref<engine::Transform>(t);
    t->setLocalPosition(node->transform()->localPosition());
    // The holder is mirrored, which reverses the meaning of the sign set on a model beneath it.
    // The facing call at the end of this method relies on that.
    t->setLocalScale(engine::Vector3(-1, 1, 1));
    skeleton::SkeletonAnimation* model = nullptr;
    // If the component is missing, model stays null; the grounding step is then skipped and the
    // facing call returns at once.
    if (auto* skeletonNode = t->gameObject()->getComponent<UI_SkeletonNode>()) {
        skeletonNode->init(mapSceneBossModelName(*inGameData->map, *district, *bossZone), 0);
        skeletonNode->UpdateSortingOrder(0);
        model = skeletonNode->GetSkeletonAnimation();
    }
    if (model && model->valid()) mapSceneGround(model->transform(), model);
    UI_DistrictNode* current = districtNode(inGameData->currentDistrictId);
    const float currentX = current ? current->transform()->localPosition().x : 0.0f;
    // The boss is turned towards the current district. With the boss at x 100 and the current node
    // at 300, the difference is -200, so the model's x scale becomes negative; under the mirrored
    // holder the two signs cancel and it faces right. Without a current node the comparison is
    // made against x 0.
    changeCharacterFacingDirection(model, t->localPosition().x - currentX < 0);
}

void MapSceneController::changeCharacterFacingDirection(skeleton::SkeletonAnimation* model, bool facingLeft) {
    if (!model) return;
    engine::Vector3 s = model->transform()->localScale();
    // Only the sign changes and the size is kept, so repeated calls are harmless: 0.5 becomes -0.5
    // and stays -0.5 when left is asked for again.
    s.x = facingLeft ? -std::fabs(s.x) : std::fabs(s.x);
    model->transform()->setLocalScale(s);
}

glm::vec2 MapSceneController::getSkeletonObjSize() const {
    skeleton::SkeletonAnimation* model = _skeletonObj.get();
    if (!model || !model->valid() || !model->skeletonData()) return {0, 0};
    const auto& data = *model->skeletonData();
    const engine::Vector3 s = model->transform()->localScale();
    // The absolute value keeps the size positive for a model turned left: width 200, data scale
    // 0.5 and x scale -0.8 give 80. Only the model's own scale counts, not that of its parents.
    return {std::fabs(data.width * data.scale * s.x), std::fabs(data.height * data.scale * s.y)};
}

void MapSceneController::generateCharacter() {
    if (!inGameData || !scrollView) return;
    auto leader = inGameData->leaderHero();
    if (!leader) {
        DebugHelper::LogError("MapSceneController: the team has no leader; no hero model.");
        return;
    }
    if (!characterLoader) {
        DebugHelper::LogError("MapSceneController: no model loader; no hero model.");
        return;
    }
    // The position node walks and turns with the map; the model inside it stands on its
    // "Ground" bone.
    auto* holder = engine::GameObject::create("Hero2D", scrollView->transform());
    holder->setLayer(scrollView->gameObject()->layer());
    engine::Transform* t = holder->transform();
    auto* panel = holder->addComponent<gui::UIPanel>();
    // One step above the scroll view's panel, so the hero is layered over the board's widgets.
    if (auto* svPanel = scrollView->panel()) WidgetHelper::setPanelDepth(panel, svPanel->depth() + 1);
    _hero2d_trans = engine::Ref<engine::Transform>(t);
    UI_DistrictNode* current = districtNode(inGameData->currentDistrictId);
    // With no node for the current district the hero starts at the scroll view's origin.
    t->setLocalPosition(current ? current->transform()->localPosition() : engine::Vector3(0));
    t->setLocalScale(engine::Vector3(1, 1, 1));
    engine::Transform* model = characterLoader->Load("#" + leader->asset_key + "-spine", t);
    // When loading fails the empty holder remains and _hero2d_trans already points to it, while
    // _skeletonObj and the text label are left as they were.
    if (!model) return;
    characterLoader->setSortingOrder(heroSkeletonSortingOrder);
    _skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(mapSceneModelIn(model));
    if (_skeletonObj) mapSceneGround(_skeletonObj->transform(), _skeletonObj.get());
    if (hudTextTemplate)
        if (engine::Transform* text = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTextTemplate, nullptr)) {
            WidgetHelper::AddChild(t->gameObject(), text->gameObject());
            // The label is placed at the model's height above the holder, so _skeletonObj must be
            // set before this. Without a valid model the size is zero and the label sits at the
            // holder's origin.
            text->setLocalPosition(engine::Vector3(0, getSkeletonObjSize().y, 0));
            _hudText = engine::Ref<gui::UILabel>(text->gameObject()->getComponent<gui::UILabel>());
            text->gameObject()->setActive(false);  // shown only while it has something to say
        }
    // The holder's scale is positive, so here the model's own sign alone decides the direction,
    // unlike the boss with its mirrored holder.
    changeCharacterFacingDirection(_skeletonObj.get(), inGameData->mapSceneCharacterFacingLeft);
}

void MapSceneController::setZoneCursor(UI_DistrictNode* node) {
    if (!node || !scrollView) return;
    // The cursor is spawned on the first call and reused afterwards; later calls only move it,
    // change its target and replay its animation.
    if (!_zoneCursorTrans) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, zoneCursorTemplate, nullptr);
        if (!t) {
            DebugHelper::LogError("MapSceneController: no zone cursor template.");
            return;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        _zoneCursorTrans = engine::Ref<engine::Transform>(t);
        _zoneCursorSkeletonObj = engine::Ref<skeleton::SkeletonAnimation>(mapSceneModelIn(t));
    }
    _zoneCursorTrans->setPosition(node->transform()->position());
    // The target has to follow the cursor on every move, because it is the tile sprite of the node
    // now selected.
    if (auto* modifier = _zoneCursorTrans->gameObject()->getComponentInChildren<RenderQueueModifier>(true))
        modifier->m_target = engine::Ref<gui::UIWidget>(node->districtSprite.get());
    if (_zoneCursorSkeletonObj && _zoneCursorSkeletonObj->valid()) {
        engine::Ref<MapSceneController> self(this);
        // "ani00" plays once, and its completion callback starts the looping "ani01". Each cursor
        // move begins this sequence again.
        SkeletonHelper::runSkeletonAnimation(_zoneCursorSkeletonObj.get(), "ani00", false,
                                             [self](skeleton::AnimationState& state, int track, int loops) {
                                                 if (self) self->onZoneCursorAppearAnimationComplete(state, track, loops);
                                             });
    }
}

// The skeleton is tested again because this runs later than setZoneCursor, when the animation has
// finished.
void MapSceneController::onZoneCursorAppearAnimationComplete(skeleton::AnimationState&, int, int) {
    DebugHelper::Log("remove listener");
    // The looping animation takes a fresh track entry, which has no listener.
    if (_zoneCursorSkeletonObj && _zoneCursorSkeletonObj->valid())
        SkeletonHelper::runSkeletonAnimation(_zoneCursorSkeletonObj.get(), "ani01", true);
}

void MapSceneController::setDistrictsActive() {
    if (!inGameData || !inGameData->map) return;
    // The rules work on plain copies of the node state: the widgets are read into nodes,
    // districtPasses updates the copies, and the results are then written back. A node without a
    // button counts as disabled.
    MapWalk::PassNodes nodes;
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref) continue;
        MapWalk::PassNode p;
        p.district = ref->district;
        p.enabled = ref->button && ref->button->isEnabled();
        p.icon = ref->iconType();
        nodes[key] = std::move(p);
    }
    MapWalk::districtPasses(*inGameData->map, inGameData->exploratedDistrictIdList, nodes);
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref) continue;
        const MapWalk::PassNode* p = nodes.get(key);
        if (!p) continue;
        if (ref->button) ref->button->setIsEnabled(p->enabled);
        // Icon changes are applied in the order they were recorded, so the last one is what
        // remains set.
        for (auto icon : p->iconChanges) ref->setIcon(icon);
    }
    // All link buttons are switched off first and then only the permitted ones on, so nothing
    // stays enabled from an earlier call. The second loop needs nodes as districtPasses left them.
    for (const auto& [key, sprite] : _linkNodeDict)
        if (gui::UIButton* b = WidgetSet::buttonOf(sprite.get())) b->setIsEnabled(false);
    for (const auto& [key, sprite] : _linkNodeDict)
        if (gui::UIButton* b = WidgetSet::buttonOf(sprite.get()))
            if (MapWalk::linkEnabled(key, nodes)) b->setIsEnabled(true);
    // Moving the view by the negated world position brings the current district to the world
    // origin: a node at (3, -2) shifts the content by (-3, 2).
    if (UI_DistrictNode* current = districtNode(inGameData->currentDistrictId))
        if (scrollView) scrollView->moveAbsolute(-current->transform()->position());
}
