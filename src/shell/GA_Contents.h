/*
 * Holds the category, action and label texts that callers hand to
 * GoogleAnalyticsGManager::sendEventTracking. That method sends action and label unchanged, so
 * placeholders must be filled before the call, or the braces go out with the hit. The one text
 * that is not a constant is the default category, which depends on the scene loaded at run time
 * and so comes from a function.
 */
#pragma once
// The fixed analytics texts. Texts with "{0}" and "{1}" are format texts the caller fills.
#include <string>

// The texts are compile-time constants with no state behind them; CATEGORY_DEFAULT returns a copy,
// so a caller holds nothing that a reset could clear.
class GA_Contents {
public:
    // The name of the scene loaded when the texts were first used; it stays for the run.
    static std::string CATEGORY_DEFAULT();
    static constexpr const char* CATEGORY_STAGE = "Stage";
    static constexpr const char* CATEGORY_DEBUG = "Debug";
    static constexpr const char* CATEGORY_LUCKDRAW = "Luck Draw";
    static constexpr const char* CATEGORY_TIPS = "Tips";

    static constexpr const char* ACTION_CLICK = "Click";
    static constexpr const char* ACTION_SKIP = "Skip";
    static constexpr const char* ACTION_STAGE_COMPLETE = "Stage Complete";
    static constexpr const char* ACTION_STAGE_FAIL = "Stage Fail";
    static constexpr const char* ACTION_STAGE_EXIST = "Stage Exist";
    static constexpr const char* ACTION_STAGE_CONTINUE = "Stage Continue";
    static constexpr const char* ACTION_STAGE_CONTINUE_WITH_PAYMENT = "Stage Continue With Payment";
    // The text has no "Stage" in front, unlike the other stage actions, so look events up by the
    // text and not by the constant's name.
    static constexpr const char* ACTION_STAGE_GET_REWARD = "Get Reward";
    static constexpr const char* ACTION_IAP_COMPLETE = "IAP Success";
    static constexpr const char* ACTION_IAP_FAIL = "IAP Fail";
    static constexpr const char* ACTION_IAP_CANCEL = "IAP Cancel";
    static constexpr const char* ACTION_IAP_ERROR = "IAP Error";
    static constexpr const char* ACTION_IAP_DEFERRED = "IAP Deferred";
    static constexpr const char* ACTION_IAB_COMPLETE = "IAB Success";
    static constexpr const char* ACTION_IAB_FAIL = "IAB Fail";
    static constexpr const char* ACTION_IAB_CANCEL = "IAB Cancel";
    static constexpr const char* ACTION_IAB_ERROR = "IAB Error";
    static constexpr const char* ACTION_DEBUG_ERROR = "Debug Error";
    // Filled with 3 this reads "Luck Draw Day 3".
    static constexpr const char* ACTION_LUCK_DRAW_Day = "Luck Draw Day {0}";

    static constexpr const char* LABEL_TUTOPART1 = "Tutorial Part1";
    static constexpr const char* LABEL_TUTOPART2 = "Tutorial Part2";
    static constexpr const char* LABEL_RESTORE = "Restore";
    static constexpr const char* LABEL_STORE = "Store";
    static constexpr const char* LABEL_NEWS_BORAD = "News Board";
    static constexpr const char* LABEL_SPECIAL_MISSION_TIMER = "Special Mission Timer";
    static constexpr const char* LABEL_PROMOTION = "Promotion Id: {0}";
    static constexpr const char* LABEL_DIALOG = "Dialog Id: {0}";
    static constexpr const char* LABEL_MID = "(Map Id: {0})";
    // Takes the map id first and the second id after it: 12 and 7 give "(Map Id: 12) | (Dis Id:
    // 7)". The two-id texts below put both ids inside one pair of brackets, so the forms differ
    // for anything that parses them.
    static constexpr const char* LABEL_MID_DID = "(Map Id: {0}) | (Dis Id: {1})";
    static constexpr const char* LABEL_MID_ITEMID = "(Map Id: {0} | Item Id: {1})";
    static constexpr const char* LABEL_MID_HEROID = "(Map Id: {0} | Hero Id: {1})";
    static constexpr const char* LABEL_ADD_FRIEND_LAYER = "Add Friend Layer";
    static constexpr const char* LABEL_DAILY_REWARD_DRAWER = "Daily Reward Drawer";
    static constexpr const char* LABEL_HERO_UPGRADE_TIPS = "Hero Upgrade Tips";
    static constexpr const char* LABEL_HERO_EVOLUTION_TIPS = "Hero Evolution Tips";
    static constexpr const char* LABEL_HERO_SWALLOW_TIPS = "Hero Swallow Tips";
    static constexpr const char* LABEL_HERO_MERGE_TIPS = "Hero Merge Tips";
    static constexpr const char* LABEL_HERO_TALENT_TIPS = "Hero Talent Tips";
    static constexpr const char* LABEL_EXTRACTION_TIPS = "Extraction Layer Tips";
    static constexpr const char* LABEL_MAP_SCENE_TIPS = "Map Scene Tips";
    static constexpr const char* LABEL_LOCKED_MISSION_TIPS = "Locked Mission Tips";
    static constexpr const char* LABEL_SETTING_TIPS = "Setting Layer Tips";
};
