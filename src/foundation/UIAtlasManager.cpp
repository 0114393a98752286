/*
 * Resolves a sprite name to an atlas in two steps, sprite to atlas name and atlas name to atlas,
 * and loads through the bundle manager on a miss. SetSprite and Preload both go through LoadAtlas,
 * which fills the caches by SaveAtlas and records failed names.
 */
#include "foundation/UIAtlasManager.h"

#include <algorithm>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UISprite.h"

namespace QuorvelBrevint {

bool UIAtlasManager::isErrorSprite(const std::string& spriteName) const {
    return std::find(m_ErrorSprites.begin(), m_ErrorSprites.end(), spriteName) != m_ErrorSprites.end();
}

bool UIAtlasManager::SetSprite(const std::string& spriteName, gui::UISprite* sprite) {
    gui::UIAtlas* atlas = LoadAtlas(spriteName);
    // The atlas is loaded before this test, so a null sprite still fills the cache.
    if (!atlas || !sprite) return false;
    sprite->setAtlas(atlas);
    sprite->setSpriteName(spriteName);
    return true;
}

// A sprite can stay mapped after RemoveAtlas has dropped its atlas; the second step then gives
// null and LoadAtlas loads it again.
gui::UIAtlas* UIAtlasManager::FindAtlasBySpriteName(const std::string& spriteName) const {
    auto s = m_Sprites.find(spriteName);
    if (s == m_Sprites.end()) return nullptr;
    return FindAtlasByAtlasName(s->second);
}

gui::UIAtlas* UIAtlasManager::FindAtlasByAtlasName(const std::string& atlasName) const {
    auto a = m_Atlases.find(atlasName);
    return a == m_Atlases.end() ? nullptr : a->second.get();
}

void UIAtlasManager::SaveAtlas(const std::string& atlasName, gui::UIAtlas* atlas) {
    if (!atlas || m_Atlases.count(atlasName)) return;
    m_Atlases.emplace(atlasName, engine::Ref<gui::UIAtlas>(atlas));
    // If two atlases hold a sprite of the same name, the one saved last gets the mapping.
    for (const auto& sprite : atlas->spriteList()) m_Sprites[sprite.name] = atlasName;
}

// Known failures are tested first, then the cache, so neither case reaches the bundle manager.
gui::UIAtlas* UIAtlasManager::LoadAtlas(const std::string& spriteName) {
    if (isErrorSprite(spriteName)) return nullptr;
    if (gui::UIAtlas* found = FindAtlasBySpriteName(spriteName)) return found;

    auto* manager = AssetBundleManager::GetInstance();
    // Without a manager the name is not marked as failed, so a later call can still succeed.
    if (!manager) return nullptr;
    auto object = manager->Load<engine::Asset>(spriteName, true);
    gui::UIAtlas* result = nullptr;
    if (!object) {
        m_ErrorSprites.push_back(spriteName);
    } else {
        std::shared_ptr<engine::AtlasAsset> record;
        // The loaded asset may be a template that carries the atlas record or the record itself.
        if (auto tpl = std::dynamic_pointer_cast<engine::TemplateAsset>(object))
            record = tpl->atlas;
        else
            record = std::dynamic_pointer_cast<engine::AtlasAsset>(object);
        if (record) {
            if (!record->findSprite(spriteName)) {
                DebugHelper::LogError("Sprite " + spriteName + " not found in atlas " + record->name);
                m_ErrorSprites.push_back(spriteName);
            } else if (gui::UIAtlas* cachedAtlas = FindAtlasByAtlasName(record->name)) {
                // Reuses the live atlas instead of creating a second one under the same name.
                result = cachedAtlas;
            } else {
                // The atlas lives as an object of its own that survives scene loads.
                gui::UIAtlas* atlas = gui::UIAtlas::create(*record);
                engine::dontDestroyOnLoad(atlas->gameObject());
                SaveAtlas(record->name, atlas);
                result = atlas;
            }
        }
    }
    // Runs for failed loads too, and only after the record has been used.
    manager->Unload(spriteName);
    return result;
}

void UIAtlasManager::Preload(const std::vector<std::string>& spriteNameList) {
    RemoveAll();
    // Loading one sprite maps all sprites of its atlas, so later names on the same atlas are
    // skipped.
    for (const auto& name : spriteNameList)
        if (!m_Sprites.count(name)) LoadAtlas(name);
}

void UIAtlasManager::RemoveAll() {
    m_Atlases.clear();
    m_Sprites.clear();
    m_ErrorAtlases.clear();
    m_ErrorSprites.clear();
}

void UIAtlasManager::RemoveAtlas(const std::string& atlasName, bool clearMemory) {
    auto it = m_Atlases.find(atlasName);
    if (it == m_Atlases.end()) {
        engine::Log::warning("Failed to remove an atlas which does not exist in UIAtlasManager");
        return;
    }
    // This copy keeps a handle on the atlas for the cleanup after the map entry is erased.
    engine::Ref<gui::UIAtlas> atlas = it->second;
    m_Atlases.erase(it);
    // Without clearMemory the atlas is only dropped from the cache, and its object is not
    // destroyed here.
    if (clearMemory && atlas) {
        atlas->setTexture(nullptr);
        atlas->materialName.clear();
        engine::destroyImmediate(atlas->gameObject());
    }
}

}  // namespace QuorvelBrevint
