/*
 * Shows a running extraction as a chip, a row of grade stars and a countdown. init() takes the
 * extraction and fills the parts that stay fixed, while update() rewrites only the time and lets
 * go of the extraction once it has finished. The chip has three possible forms, an atlas sprite, a
 * loaded texture or the hidden chip, and the code switches between them so that one covers for
 * another that cannot be had. Star sprites come from the shared UI pool and go back to it.
 */
#include "constellation/UI_ExtractStateButton.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/Reward.h"
#include "net/StarData.h"
#include "net/UserStarExtract.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// The first chip of an extraction's star reward, or none (a damaged reward is logged).
std::shared_ptr<Item> stateButtonFirstItem(const UserStarExtract& e) {
    // Each way of having no chip, be it no reward, an empty list or an exception while reading,
    // ends in the same null, so the callers need a single check.
    if (!e.starReward) return nullptr;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    try {
        if (!e.starReward->TryGetItem(items) || !items || items->empty()) return nullptr;
    } catch (const std::exception& ex) {
        DebugHelper::LogWarning(std::string("UI_ExtractStateButton: the star reward cannot be read: ") + ex.what());
        return nullptr;
    }
    return items->front().first;
}

}  // namespace

void UI_ExtractStateButton::init(const std::shared_ptr<UserStarExtract>& extraction) {
    // Stored before the null check, so passing null also drops the previous extraction and stops
    // the countdown.
    userStarExtract = extraction;
    if (!extraction) {
        DebugHelper::LogWarning("UI_ExtractStateButton.init: no extraction to show");
        return;
    }
    // LoadChip() dereferences userStarExtract without a check and relies on the assignment and the
    // null test above.
    LoadChip();
    if (!extraction->isDetermined()) {
        // The grade is still unknown, so stars left from an earlier extraction are removed.
        SetStars(0);
    } else if (auto item = stateButtonFirstItem(*extraction)) {
        SetStars(item->subtype);
    }
    if (auto* l = extractCountLabel.get()) l->setText(StringFormat::format("{0}/4", extraction->user_count));
}

void UI_ExtractStateButton::LoadChip() {
    const UserStarExtract& e = *userStarExtract;
    // The hidden chip is prepared first in every case, because the paths below can fall back to
    // it.
    Item::SetUnknownChipByChipRate(unknownChip.get(), e.reward_chip_rate);
    gui::UISprite* sprite = knownChipSprite.get();
    gui::UITexture* texture = knownChipTexture.get();
    gui::UISprite* hidden = unknownChip.get();
    // Switches all three forms together so that no picture of an earlier chip remains beside the
    // hidden one.
    auto showHidden = [&] {
        WidgetSet::setActive(sprite ? sprite->gameObject() : nullptr, false);
        WidgetSet::setActive(texture ? texture->gameObject() : nullptr, false);
        WidgetSet::setActive(hidden ? hidden->gameObject() : nullptr, true);
    };
    if (!e.isDetermined()) {
        showHidden();
        return;
    }
    auto item = stateButtonFirstItem(e);
    if (!item) return;
    auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance();
    // The atlas icon is tried first. SetSprite() reports whether the icon was found, and only a
    // failure leads on to loading a separate texture.
    if (sprite && atlases && atlases->SetSprite(StringFormat::format("#{0}-atlasicon", item->asset_key), sprite)) {
        WidgetSet::setActive(sprite->gameObject(), true);
        WidgetSet::setActive(texture ? texture->gameObject() : nullptr, false);
        WidgetSet::setActive(hidden ? hidden->gameObject() : nullptr, false);
        return;
    }
    WidgetSet::setActive(sprite ? sprite->gameObject() : nullptr, false);
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto picture =
        bundles ? bundles->Load<engine::TextureAsset>(StringFormat::format("#{0}-icon", item->asset_key), true) : nullptr;
    if (!picture || !texture) {
        // Nothing of an earlier chip stays up: the hidden chip shows.
        DebugHelper::LogWarning("UI_ExtractStateButton: no chip picture for " + item->asset_key);
        showHidden();
        return;
    }
    texture->setMainTexture(picture);
    // The atlas sprite is already off at this point, so only the hidden chip is left to switch
    // off.
    WidgetSet::setActive(texture->gameObject(), true);
    WidgetSet::setActive(hidden ? hidden->gameObject() : nullptr, false);
}

// Brings the row to the given number of stars, reusing those already listed. Since each position
// depends on the total, a change of count places every star anew: a single one stands at x = 16,
// three stand at -16, 0 and 16. A negative count is treated as 0.
void UI_ExtractStateButton::SetStars(int32_t count) {
    int32_t n = std::max<int32_t>(0, count);
    if (static_cast<int32_t>(starSpriteList.size()) == n) return;
    while (static_cast<int32_t>(starSpriteList.size()) > n) {
        // Surplus stars leave from the end of the list and return to the pool they were spawned
        // from.
        if (auto* s = starSpriteList.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
        starSpriteList.pop_back();
    }
    if (n < 1) return;
    auto* container = starContainer.get();
    for (int32_t i = 0; i < n; ++i) {
        gui::UISprite* sprite = i < static_cast<int32_t>(starSpriteList.size()) ? starSpriteList[i].get() : nullptr;
        // Remembers whether the sprite was in the list already, so that a reused star is not added
        // a second time at the end of the loop.
        bool listed = sprite != nullptr;
        if (!sprite) {
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate);
            sprite = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!sprite) {
                // A spawned object without a sprite is of no use here. It goes back to the pool
                // and this place in the row is skipped.
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                continue;
            }
        }
        sprite->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        sprite->setWidth(static_cast<int>(kStarWidth));
        if (container) {
            // Depth rises with the index, so each star is drawn over its left neighbour where the
            // two overlap.
            sprite->setDepth(container->depth() + i + 1);
            WidgetHelper::AddChild(container->gameObject(), sprite->gameObject());
        }
        // Half-overlapping stars; the row ends at x = 16 and grows to the left.
        sprite->transform()->setLocalPosition({kStarWidth - kStarWidth / 2 * n + kStarWidth / 2 * i, 0, 0});
        if (!listed) starSpriteList.emplace_back(sprite);
    }
}

void UI_ExtractStateButton::update() {
    if (!userStarExtract) return;
    // Past the end the difference turns negative and is held at 0.
    int64_t left = std::max<int64_t>(0, userStarExtract->end_ts - StarData::serverNow());
    // The remaining seconds are formatted as a time of day, so the hours would start again from 0
    // after 23. This fits extractions shorter than a day.
    if (auto* l = extractTimeLabel.get()) l->setText(DateTimeHelper::ConvertFromUnixTimestamp(left).toString("H:mm:ss"));
    // The label is written before the extraction is released, and from then on update() returns at
    // its first line.
    if (userStarExtract->isFinished()) userStarExtract.reset();  // the label keeps its last text
}

void UI_ExtractStateButton::buildTemplate(engine::GameObject* root) {
    auto* button = root->addComponent<UI_ExtractStateButton>();
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    button->unknownChip = engine::Ref<gui::UISprite>(child(root, "UnknownChip")->addComponent<gui::UISprite>());
    button->knownChipSprite = engine::Ref<gui::UISprite>(child(root, "KnownChipSprite")->addComponent<gui::UISprite>());
    button->knownChipTexture = engine::Ref<gui::UITexture>(child(root, "KnownChipTexture")->addComponent<gui::UITexture>());
    // Both forms of the known chip start switched off, which leaves the hidden chip showing until
    // init() decides.
    button->knownChipSprite->gameObject()->setActive(false);
    button->knownChipTexture->gameObject()->setActive(false);
    button->starContainer = engine::Ref<gui::UIWidget>(child(root, "StarContainer")->addComponent<gui::UIWidget>());
    button->extractTimeLabel = engine::Ref<gui::UILabel>(child(root, "ExtractTimeLabel")->addComponent<gui::UILabel>());
    button->extractCountLabel = engine::Ref<gui::UILabel>(child(root, "ExtractCountLabel")->addComponent<gui::UILabel>());
    // A function-local static is created once, so all buttons built here share one star template.
    static const auto gradeStar = engine::PoolTemplate::fromFactory("ExtractStateGradeStar", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("ExtractStateGradeStar", parent);
        go->addComponent<gui::UISprite>();
        return go;
    });
    button->starTemplate = gradeStar;
}
