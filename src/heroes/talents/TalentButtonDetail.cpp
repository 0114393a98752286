/*
 * Turns the talent a button shows into its description text, choosing the coloured or plain
 * conversion, and answers with an empty string whenever there is nothing to describe or the
 * conversion throws, so a caller needs no error handling of its own.
 */
#include "heroes/talents/TalentButtonDetail.h"

#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "net/UserHeroTalentData.h"

std::string TalentButtonDetail(const UI_HeroTalentButton_v2* button, bool withColor, const char* owner) {
    if (!button) return "";
    const auto& t = button->overrideTalent() ? button->overrideTalent() : button->currentTalent();
    if (!t || !t->heroTalentData) return "";
    try {
        return withColor ? TagsConversionHelper::ConvertTalentTagsWithColor(t) : TagsConversionHelper::ConvertTalentTags(t);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string(owner) + ": the text of talent " + std::to_string(t->talent_id) + " cannot be made: " + e.what());
        return "";
    }
}
