#pragma once
// A story dialog ("tbl_dialog"): who speaks, on which side, and the lines with their
// emotions. Saved with maps. Also built without a row for the battle's opening story and
// the tutorial.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class DialogData : public DataModelBase {
public:
    enum class Direction : int32_t { Left = 7, Right = 3 };
    enum class Position : int32_t { P_1 = 1, P_2 = 2, P_3 = 3, P_4 = 4, P_5 = 5 };
    enum class Emotion : int32_t { None = 0, Happy = 1, Shock = 2, Angry = 3, Sad = 4, Sweat = 5, Question = 6, Evil = 7 };

    int dialog_id = 0;
    std::string paper_doll_name;
    std::string paper_doll_asset_key;
    int direction = 0;
    int position = 0;
    int background_dim = 0;
    std::string content;
    std::string sound_asset_key;

    // Derived by init or set by the builders.
    std::string assetKey;
    std::string displayName;
    Direction real_Direction = Direction::Right;
    Position real_Position = Position::P_1;
    bool backgroundDim = false;
    std::string soundAssetKey;
    std::vector<std::string> sentenceList;
    std::vector<Emotion> emotionList;

    void init(bool forceInit) override;

    static std::shared_ptr<DialogData> setDialogData(const std::string& assetKey, const std::string& displayName,
                                                     std::vector<std::string> sentenceList, std::vector<Emotion> emotionList,
                                                     bool isLeft, Position pos, bool backgroundDim);
    // The tutorial's builder: a missing asset key is the summon guide's model (summon) or
    // "#hero_154-spine"; a missing name is the localised "[[common_gacha]]" when the summon
    // guide shows its name, else "？？？". Always on the left for the guide, dimmed.
    static std::shared_ptr<DialogData> __Tuto__setDialogData(bool isGaCha, std::vector<std::string> sentenceList,
                                                             std::vector<Emotion> emotionList, Position pos, bool showGachaName,
                                                             const std::optional<std::string>& heroAssetKey,
                                                             const std::optional<std::string>& displayName);

    static const MemberTable<DialogData>& members();
};
