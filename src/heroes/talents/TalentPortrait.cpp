/*
 * Picks the kind of hero portrait a talent node shows and puts it in place. ShowTalentPaperDoll
 * comes first; when it hands back a texture key, LoadTalentPortrait fetches that texture over
 * several frames and passes it to PlaceTalentPortrait. The skeletal forms are dealt with inside
 * the first call and give back an empty key. Both paths share the `positions` list, which is
 * indexed from 0 to 2 and so must hold at least three entries.
 */
#include "heroes/talents/TalentPortrait.h"

#include <cstddef>

#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleLoadOperation.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"

void PlaceTalentPortrait(gui::UITexture* portrait, engine::GameObject* scaled,
                         const std::shared_ptr<engine::TextureAsset>& texture, const std::vector<engine::Vector3>& positions) {
    // A missing texture or widget leaves the node as it was, so the result of a failed load can be
    // passed in as it is.
    if (!texture || !portrait) return;
    portrait->setMainTexture(texture);
    portrait->setDimensions(texture->width, texture->height);
    if (scaled) scaled->transform()->setLocalScale(engine::Vector3(0.85f, 0.85f, 1));
    // Width alone picks the entry: 256 gives 0, 512 gives 1, and 1024 or an odd width such as 300
    // gives 2. The size below follows the same three cases, so the two must be changed together.
    const std::size_t entry = texture->width == 256 ? 0 : texture->width == 512 ? 1 : 2;
    const int size = texture->width == 256   ? QB_Setting::heroPortraitSizeFor256
                     : texture->width == 512 ? QB_Setting::heroPortraitSizeFor512
                                             : QB_Setting::heroPortraitSizeFor1024;
    portrait->transform()->setLocalPosition(positions[entry]);
    portrait->setDimensions(size, size);
}

std::string ShowTalentPaperDoll(const HeroData& row, SkeletonLoader* loader, gui::UITexture* portrait,
                                const std::vector<engine::Vector3>& positions, const std::string& who) {
    const std::string assetKey = row.asset_key;
    const std::string portraitKey = StringFormat::format("#{0}-portrait", assetKey);
    switch (row.paperDollType()) {
        case HeroData::PaperDollType::SkeletonAnimation: {
            DebugHelper::Log(who + ": animated skeletal portrait of " + assetKey);
            if (portrait) portrait->transform()->setLocalPosition(positions[2]);
            engine::Transform* model =
                loader ? loader->Load(StringFormat::format("#{0}-spineAnimation", assetKey), engine::Vector3(0.8f, 0.8f, 0.8f))
                       : nullptr;
            // The loader's success decides here, not the returned transform. Without it the loader
            // is reset and the caller gets the key of the still portrait, such as
            // "#h1001-portrait" for the asset key "h1001".
            if (loader && loader->success()) {
                if (model) model->setLocalPosition(engine::Vector3(0, 0, 0));
                loader->setSortingOrder(1);
                return std::string();
            }
            if (loader) loader->reset();
            return portraitKey;
        }
        case HeroData::PaperDollType::Skeleton: {
            DebugHelper::Log(who + ": skeletal portrait of " + assetKey);
            if (portrait) portrait->transform()->setLocalPosition(positions[2]);
            engine::Transform* model =
                loader ? loader->Load(StringFormat::format("#{0}-spine", assetKey), engine::Vector3(2, 2, 2)) : nullptr;
            if (model) model->setLocalPosition(engine::Vector3(0, -230, 0));
            if (loader) {
                // A time scale of 0 freezes the animation, which makes the skeleton a still
                // picture.
                if (skeleton::SkeletonAnimation* anim = loader->skeletonAnimation()) anim->timeScale = 0;
                loader->setSortingOrder(1);
            }
            return std::string();
        }
        default:
            DebugHelper::Log(who + ": still portrait of " + assetKey);
            return portraitKey;
    }
}

// The arguments are taken by value because this is a coroutine: its frame keeps its own copies,
// while the caller's may be gone by the next frame.
engine::Routine LoadTalentPortrait(engine::Ref<engine::MonoBehaviour> node, engine::Ref<gui::UITexture> portrait,
                                   engine::Ref<engine::GameObject> scaled,
                                   std::vector<engine::Vector3> positions, std::string assetKey, std::string who) {
    if (!node) co_return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    std::shared_ptr<AssetBundleLoadAssetOperation> op =
        bundles ? bundles->LoadAsync<engine::TextureAsset>(assetKey) : nullptr;
    if (!op) co_return;
    while (!op->IsDone()) {
        engine::NextFrame next;
        co_await next;
        // The node can be destroyed during the wait, so it is checked again after each resume
        // before anything else is touched.
        if (!node) co_return;
    }
    auto texture = op->GetAsset<engine::TextureAsset>();
    DebugHelper::Log(who + ": portrait " + assetKey + (texture ? " loaded" : " missing") + " (frame " +
                     std::to_string(engine::Time::frameCount()) + ")");
    // `texture` is null when the asset is missing; PlaceTalentPortrait then returns at once and
    // the old picture stays.
    PlaceTalentPortrait(portrait.get(), scaled.get(), texture, positions);
    if (bundles) bundles->Unload(assetKey);
}
