#pragma once
// A developer's balancing recorder: per turn of a battle district, which blocks the
// player cleared and how long the turn took; formats the last turn as one line of
// comma-separated text (or a labelled list) and can post it to a log-collecting server.
// Works only while both debug switches are on. The battle does not drive it: attach it
// where the recording is wanted (battle start: init, turn start: addTurn, each cleared
// block: addBlock, turn end: endTurn).
//
// The upload goes only to an https address (the setting "GAME_DATA_UPLOAD_URL", no
// default; the CA file "GAME_DATA_UPLOAD_CA_FILE" when set), on kUploadPath.
#include <cstdint>
#include <string>
#include <vector>

#include "board/Element.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/http/Request.h"

class GameDataGenerator : public engine::MonoBehaviour {
public:
    static constexpr const char* kUploadUrlSetting = "GAME_DATA_UPLOAD_URL";
    static constexpr const char* kUploadPath = "/prototype/index.php";
    static constexpr const char* kNotEnabled = "debug is not enabled.";

    struct Block {
        Block(Element::Type type, int32_t blockSize) : type(type), blockSize(blockSize) {}
        Element::Type type;
        int32_t blockSize;
    };

    void awake() override;

    void init(int32_t mapId, const std::string& mapName, int32_t districtId, int32_t gameId);
    void addTurn();
    // The district's turns before this one were played where no recorder was attached (a
    // resumed battle starts in the middle of its fight): they count in the turn number
    // without being held, so a saved turn of any size costs nothing here.
    void countEarlierTurns(int32_t turns);
    // Appended to the last turn; without a turn one is started first.
    void addBlock(Element::Type elementType, int32_t blockSize);
    void endTurn(float turnTime);
    // The last turn's text; with uploadToServer the upload starts on this component too.
    std::string generateLastTurnCSV(bool uploadToServer, bool dataOnly);
    // The same text without the debug switches' check and without an upload (the headless
    // battle runner's trace).
    std::string lastTurnText(bool dataOnly) const;
    engine::Routine uploadLogToServer(std::string csv);

    std::string url;
    http::CertificateCheck certificateCheck;
    const std::vector<std::vector<Block>>& turnList() const { return _turnList; }

private:
    int32_t _mapId = 0;
    std::string _mapName;
    int32_t _districtId = 0;
    int32_t _gameId = 0;
    std::vector<std::vector<Block>> _turnList;
    int64_t _earlierTurns = 0;
    float _turnTime = 0;
};
