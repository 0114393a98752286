/*
 * Fills the boss panel from database rows: an enemy id leads to an enemy row, whose asset key
 * names the icon texture and whose passive skill id leads to a skill row with the weakness and
 * description texts. Each lookup that yields nothing ends in a fallback helper, so the panel gets
 * an icon state and both texts on every path through init.
 */
#include "battle/view/UI_BossInfoNode.h"

#include <exception>

#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/EnemyData.h"
#include "foundation/EnemySkillData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"

namespace {

using Q = DatabaseGManager::QueryEnum;

void setLocalizedText(const engine::Ref<gui::UILabel>& label, const std::string& key) {
    if (label) label->setText(LocalizationHelper::GetLocalizedString(key));
}

void setShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->setActive(on);
}

// Gives null for a missing database, an empty result, a null first row or a row whose init throws,
// so callers need one check only. Rows after the first are ignored.
template <typename T>
std::shared_ptr<T> firstRow(Q query, int id) {
    auto* db = DatabaseGManager::GetInstance();
    if (!db) return nullptr;
    auto rows = db->getDataFromDB<T>(query, {DBParam(id)});
    if (rows.empty() || !rows.front()) return nullptr;
    try {
        // The row is initialised before a caller reads its fields; an exception here is logged and
        // turns the row into a missing one instead of leaving the panel half filled.
        rows.front()->init(true);
    } catch (const std::exception& ex) {
        DebugHelper::LogError(std::string("UI_BossInfoNode: a content row did not initialise: ") + ex.what());
        return nullptr;
    }
    return rows.front();
}

}  // namespace

void UI_BossInfoNode::init(int displayEnemyId) {
    setLocalizedText(weaknessTitleLabel, "[[common_boss_weakness]]");
    setLocalizedText(passiveSkillTitleLabel, "[[common_boss_passive_skill]]");
    // Id 0 means there is no enemy to display, so the fallbacks are shown without a query or an
    // error log; a nonzero id without a row does log an error.
    if (displayEnemyId == 0) {
        showFallbackIcon();
        showNoSkill();
        return;
    }

    auto enemy = firstRow<EnemyData>(Q::GetEnemyByEnemyId, displayEnemyId);
    if (!enemy) {
        DebugHelper::LogError("UI_BossInfoNode: no enemy row for id " + std::to_string(displayEnemyId));
        showFallbackIcon();
        showNoSkill();
        return;
    }

    const std::string iconName = StringFormat::format("#{0}-icon", enemy->asset_key);
    std::shared_ptr<engine::TextureAsset> texture;
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        texture = bundles->Load<engine::TextureAsset>(iconName);
    // Both the loaded texture and the widget to hold it are needed. The texture widget and the
    // atlas icon share one place, so showing either hides the other.
    if (texture && bossTexture) {
        setShown(bossTexture.get(), true);
        bossTexture->setMainTexture(texture);
        setShown(bossIcon.get(), false);
    } else {
        DebugHelper::LogWarning("Texture not found." + iconName);
        showFallbackIcon();
    }

    std::shared_ptr<EnemySkillData> skill;
    // A passive skill id of 0 is a normal enemy without a skill and stays silent. A nonzero id
    // without a row is logged, then both end in the same "none" texts.
    if (enemy->passive_skill != 0) {
        skill = firstRow<EnemySkillData>(Q::GetEnemySkillBySkillId, enemy->passive_skill);
        if (!skill)
            DebugHelper::LogError("UI_BossInfoNode: no enemy skill row for id " + std::to_string(enemy->passive_skill));
    }
    if (skill) {
        setLocalizedText(weaknessLabel, skill->weakness);
        setLocalizedText(skillLabel, skill->description);
    } else {
        showNoSkill();
    }
}

// Sets the visibility of both widgets, so it also undoes a texture shown by an earlier init.
void UI_BossInfoNode::showFallbackIcon() {
    if (gui::UISprite* icon = bossIcon.get()) {
        setShown(icon, true);
        // The atlas goes in before the name, since the sprite name refers to an entry of that
        // atlas.
        if (team2Atlas) icon->setAtlas(team2Atlas.get());
        icon->setSpriteName(kFallbackIcon);
    }
    setShown(bossTexture.get(), false);
}

void UI_BossInfoNode::showNoSkill() {
    setLocalizedText(weaknessLabel, "[[common_none]]");
    setLocalizedText(skillLabel, "[[common_none]]");
}
