#pragma once
// A drawn connection between two districts of a map; its ends are the two ids of its key
// ("3|4").
#include <cstdint>
#include <string>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class Link {
public:
    std::string ground_image;
    int32_t ground_imageCenterX = 0;
    int32_t ground_imageCenterY = 0;
    std::string display_image;
    int32_t display_imageCenterX = 0;
    int32_t display_imageCenterY = 0;

    // Reads "ground" {"asset_key", "centerX", "centerY"}; throws on a missing or bad value.
    void parsingJsonData(const Value& linkData);

    static const MemberTable<Link>& members() {
        static const MemberTable<Link> table = MemberTable<Link>("Link")
                                                   .field("ground_image", &Link::ground_image)
                                                   .field("ground_imageCenterX", &Link::ground_imageCenterX)
                                                   .field("ground_imageCenterY", &Link::ground_imageCenterY)
                                                   .field("display_image", &Link::display_image)
                                                   .field("display_imageCenterX", &Link::display_imageCenterX)
                                                   .field("display_imageCenterY", &Link::display_imageCenterY);
        return table;
    }
};
