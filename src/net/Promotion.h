#pragma once
// One promotion (an element of the "pr" / "promotion_list" block): a lobby banner, a shop
// line or a web page, with its link read from the extra values and its live-now rule. The
// source object is kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Promotion : public DataModelBase {
public:
    struct PromotionType {
        static constexpr int32_t Banner = 1, Shop = 2, Website = 3;
    };
    struct LinkedType {
        static constexpr int32_t Banner = 1, Payment = 2, Shop = 3, URL = 4, HERO_SUMMON = 5, None = 6;
    };

    std::shared_ptr<Value> promotionDataDict;  // the source element; kept by init
    int32_t promotionId = 0;
    std::string title;
    std::optional<std::string> description;  // a localisation key, or none
    int32_t order = 0;
    std::optional<std::string> extra;  // JSON object text, or none
    int32_t type = 0;
    int32_t linkedType = 0;  // 0 without extra
    int32_t weekDay = 0;
    // "yyyy-MM-dd HH:mm:ss" taken as UTC, or none (no bound). A text that does not parse
    // stands for year 1: as a start it holds nothing back, as an end it has always passed.
    std::optional<std::string> validFrom;
    std::optional<std::string> validTo;
    std::shared_ptr<Value> extraDict;  // the parsed extra object, or none
    std::shared_ptr<Value> validList;  // the "multi_valid_from_to" windows, or none

    // Reads the entry's fields, then parses extra. A missing key or value, or an extra
    // that is no object, throws; the reply handling logs it.
    void init(bool forceInit) override;
    std::string url() const;
    int32_t target() const;
    // Live now: the weekday when one is set; else inside any extra window or the main one.
    bool eventValid() const;
    static const MemberTable<Promotion>& members();
};

QB_INFO_SLOT(ModelList<Promotion>, 9, "promotionList")
