#pragma once
// Starts extracting a star ("s"/"e"); the new extraction replaces the stored one.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/StarData.h"

class ActionStarExtract : public ActionBase {
public:
    std::shared_ptr<StarData> starData;
    int32_t user_star_extract_id = 0;
    int64_t end_ts = 0;  // Unix seconds; 64-bit so it stays right after 2038

    // isPublic: the extract confirmation's public checkbox.
    void setParams(std::shared_ptr<StarData> star, bool isPublic);
    void send();
    void parseResponse(Value& responseDict) override;

    // Stores "i"."se" as the running extraction when it is an object.
    static void storeExtraction(Value& info);
};
