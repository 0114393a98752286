#pragma once
// A row of the asset table ("tbl_asset_mapping"): which bundle holds which asset keys.
// asset_bundle_info is a JSON object: an object with a text member "name" describes one
// asset (members "name", "bid" = bundle name, optional "atlas", others); any other object
// groups further objects, to any depth.
#include <map>
#include <optional>
#include <string>

#include "foundation/DataModelBase.h"

class AssetData : public DataModelBase {
public:
    int asset_mapping_id = 0;
    std::string category;
    std::string key;
    std::optional<std::string> asset_bundle_info;

    // Derived by init.
    Value assetInfo;
    std::map<std::string, Value> assetList;  // asset key -> description object

    // A missing asset_bundle_info logs "Null asset_bundle_info in Key: " + key (error) and
    // derives nothing. Throws on info that is not JSON or names an asset twice.
    void init(bool forceInit) override;

    static const MemberTable<AssetData>& members();
};
