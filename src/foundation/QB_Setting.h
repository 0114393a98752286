#pragma once
// The game's global constants and switches. Everything is static; the few fields that
// change during a run (the debug switch, the server address, the expansion-file flag,
// the hidden popups, the fever values of the debug overlay) are plain public fields and
// go back to their defaults on engine::Engine::resetForTests().
//
// Addresses and signing values are not built in: they are read through engine::Settings
// under their field names (environment QB_<NAME>, then the settings file), with the
// defaults below, and are never logged. The signing values must equal the server's.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class QB_Setting {
public:
    // Build, server and links
    static bool SHOW_DEBUG_LOG;
    static bool enabled_DebugConsole;
    static std::string PROJECT_CODE;
    static std::string APP_VERSION;
    static std::string APP_VERSION_CODE;
    // The API server's base address; replaced at run time by a reply's load-balancer "url".
    static std::string APP_SERVER_URL();
    static void setAPP_SERVER_URL(const std::string& url);
    static std::string APP_SERVER_API_URL();  // APP_SERVER_URL() + "/api.php"
    // The news page, with "?account_id={0}" when a user is stored.
    static std::string BULLETIN_URL();
    static std::string FB_PAGE_URL();
    static std::string CS_URL();
    static std::string CS_EMAIL();
    static std::string PRIVACY_URL();
    static std::string MYCARD_URL();
    static std::string FORUMGAMER_URL();
    static int TARGET_FRAMERATE;
    static int TARGET_GAME_FRAMERATE;
    static int APP_SERVER_RETRY_COUNT;
    static float APP_SERVER_RETRY_DELAY;
    static std::string SECRET_SALT();
    static int32_t SECRET_TS_DIFF();
    static int32_t SECRET_TS_DIFF_UT();
    static bool OBBExisted;
    static std::string INVALID_ACCESS_TOKEN;
    static std::string SERVER_UNDER_MAINTENANCE;
    static std::string CONCURRENCE_REQUEST_DETECTED;
    static std::string MISSING_PARAMETERS;
    static int64_t defaultDownloadThreshold;

    // Interface timing
    static float longPressDuration;
    static float transitionDurtaion;
    static float popupDuration;
    static float mapMovementDuration;
    static float inGameDialogMaxShowDuration;
    static std::vector<std::string> hiddenPopups;

    // Board
    static float touchAlignment;
    static float meshSmaller;
    static float meshBigger;
    static float meshBiggest;
    static int blockSizeThreshold;
    static float diceMovementTime;
    static float heartPercentage;
    static int regenTypeMax;
    static std::array<float, 3> heartGenProbability;
    static std::array<float, 3> chainProbability;
    static constexpr float eachDiceSpawnInterval = 0.01f;
    static constexpr float diceFallDuration = 0.4f;
    static constexpr float diceFeverFallDuration = 0.2f;
    static constexpr float comboEachBlockDestroyInterval = 0.2f;

    // Battle
    static float roundTime;
    static float elementAgainstAtkFactor;
    static float elementAgainstedByAtkFactor;
    static float eachHeroAttackInterval;
    static float angryAtkMultiplier;
    static float angryDamageMultiplier;
    static float sizeFactor_large;
    static float sizeFactor_medium;
    static float sizeFactor_small;
    static float healingRadio;
    static float healingDivision;
    static float normalSpeed;
    static float doubleSpeed;
    static float feverPointOfOneElementDice;
    static float feverPointOfTwoElementDice;
    static float feverPointOfThreeElementDice;
    static float decayFeverPerSecond;
    static float feverPointMax;

    // Content keys and sizes
    static std::string gachaNPC_forBattle_assetKey;
    static std::string gachaNPC_assetKey;
    static std::string goddessNPC_assetKey;
    static std::string unknownHero_assetKey;
    static std::string UNKNOWN_NORMAL_CHIP;
    static std::string UNKNOWN_SILVER_CHIP;
    static std::string UNKNOWN_GOLD_CHIP;
    static int heroPortraitSizeFor256;
    static int heroPortraitSizeFor512;
    static int heroPortraitSizeFor1024;
    // Positions (x, y, depth 0) of 2 to 5 heroes on the hero-merge screen.
    static std::map<int, std::vector<glm::vec3>> heroMergePosition;
    static int itemSilverThemeKey;
    static int itemGoldThemeKey;
    static constexpr int HeroMaxRarity = 7;
    static constexpr int HeroMaxType = 4;
    static constexpr int HeroMaxTalentSlots = 5;
    static constexpr int MaxSwallowCount = 20;
    static constexpr int getSysStarInterval = 10800;

    // Storage keys and feature locks
    static constexpr const char* kExtractFriendsTag = "Extract_Friends_IDs";
    static constexpr const char* kForceRefreshTimeStamp = "Force_Refresh_TimeStamp";
    static constexpr const char* kExtractInviteTag = "User_Friend_Extract_Invited_IDs";
    static constexpr const char* kInGameSpeedTag = "InGame_Speed";
    static constexpr const char* kFeatureUnlockTag = "FeatureUnLock";
    static constexpr const char* kVistedMapTag = "VistedMap";
    static constexpr const char* kHighestDamageTag = "HighestDamage";
    static constexpr const char* Lock_SpecialMission = "special_mission";
    static constexpr const char* Lock_Constellation = "constellation";
    static constexpr const char* Lock_HeroMerge = "hero_merge";
    static constexpr const char* Lock_LockedTheme = "locked_theme";
    static constexpr const char* Lock_HeroSell = "hero_sell";
    static constexpr const char* Lock_HeroTalent = "hero_talent";
    static constexpr const char* Lock_HeroSwallow = "hero_swallow";
    // The order in which the player's feature unlocks are checked.
    static std::vector<std::string> lockedFeatureList;

    // Onboarding-funnel steps of the device
    static constexpr int DNS_In_App = 1;
    static constexpr int DNS_Start_Loading = 2;
    static constexpr int DNS_Start_Download = 3;
    static constexpr int DNS_TitleScreen = 4;
    static constexpr int DNS_Login = 5;
    // ... and of the player
    static constexpr int UNS_GodBattle_Story_Begin = 1;
    static constexpr int UNS_Skip_GodBattle_Map = 2;
    static constexpr int UNS_Enter_GodBattle = 3;
    static constexpr int UNS_GodBattle_FirstMove = 4;
    static constexpr int UNS_GodBattle_SecondMove = 5;
    static constexpr int UNS_GodBattle_ActiveSkill = 6;
    static constexpr int UNS_Skip_GodBattle = 7;
    static constexpr int UNS_Gacha_StoryBegin = 8;
    static constexpr int UNS_Gacha_Map = 9;
    static constexpr int UNS_Gacha_SummonHero = 10;
    static constexpr int UNS_Skip_Gacha_SummonHero = 11;
    static constexpr int UNS_Create_User = 12;
    static constexpr int UNS_Enter_Lobby = 13;
    static constexpr int UNS_Stage1_Map = 14;
    static constexpr int UNS_Stage1_FirstBattle = 15;
    static constexpr int UNS_Stage1_SecondBattle = 16;
    static constexpr int UNS_Stage1_Complete = 17;
    static constexpr int UNS_Stage1_MissionBonus = 18;
    static constexpr int UNS_Stage1_Claim_Reward = 19;
    static constexpr int UNS_Stage2_Map = 20;
    static constexpr int UNS_Stage2_FirstBattle = 21;
    static constexpr int UNS_Stage2_SecondBattle = 22;
    static constexpr int UNS_Stage2_Complete = 23;
    static constexpr int UNS_Enter_SummonHero = 24;
    static constexpr int UNS_SummonHero = 25;
    static constexpr int UNS_Enter_EditTeam = 26;
    static constexpr int UNS_Change_Member3 = 27;
    static constexpr int UNS_Enter_SideMission = 28;
    static constexpr int UNS_Stage3_Map = 29;
    static constexpr int UNS_Stage3_OpenChest = 30;
    static constexpr int UNS_Stage3_Complete = 31;
    static constexpr int UNS_Claim_SideMission_Reward = 32;
    static constexpr int UNS_Enter_HeroUpgrade = 33;
    static constexpr int UNS_UpgradeHero = 34;
    static constexpr int UNS_Enter_HeroEvolve = 35;
    static constexpr int UNS_EvolveHero = 36;
    static constexpr int UNS_Stage13_Map = 37;
    static constexpr int UNS_Stage13_ShowTips = 38;
    static constexpr int UNS_Enter_HeroMerge = 39;
    static constexpr int UNS_MergeHero = 40;

    // The displayed size of a hero portrait whose texture is this wide (256 -> 256,
    // 512 -> 642, any other -> 870).
    static int heroPortraitSize(int textureWidth);

    // Puts every run-time field back to its default (also run by resetForTests).
    static void resetToDefaults();
};
