#pragma once
// The boss panel on the pause popup's mission page: the displayed enemy's icon, its
// weakness and its passive skill. The icon texture comes through the asset manager
// ("#<asset key>-icon"); a missing texture, a map without a display enemy or an enemy
// without a row shows the atlas icon "UnknownIcon" instead.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"

class UI_BossInfoNode : public engine::MonoBehaviour {
public:
    static constexpr const char* kFallbackIcon = "UnknownIcon";

    engine::Ref<gui::UIWidget> displayBossContainer;
    engine::Ref<gui::UILabel> weaknessTitleLabel;
    engine::Ref<gui::UILabel> weaknessLabel;
    engine::Ref<gui::UILabel> passiveSkillTitleLabel;
    engine::Ref<gui::UILabel> skillLabel;
    engine::Ref<gui::UISprite> bossIcon;
    engine::Ref<gui::UIAtlas> team2Atlas;
    engine::Ref<gui::UITexture> bossTexture;

    void init(int displayEnemyId);
    void reset() {}

private:
    void showFallbackIcon();
    void showNoSkill();
};
