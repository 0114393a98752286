/*
 * Flattens the nested JSON of an asset row into a map from asset name to description object. init
 * parses the text into assetInfo, then walks that tree depth first to fill assetList; the member
 * table lists only the raw columns, not these two.
 */
#include "foundation/AssetData.h"

#include <functional>
#include <stdexcept>

#include "foundation/DebugHelper.h"

void AssetData::init(bool forceInit) {
    // The row counts as initiated before the parse, so after a null text or a throw only a forced
    // init tries again.
    if (isInitiated(forceInit)) return;
    if (!asset_bundle_info) {
        DebugHelper::LogError("Null asset_bundle_info in Key: " + key);
        return;
    }
    assetInfo = Value::parse(*asset_bundle_info);  // throws on text that is not JSON
    assetList.clear();
    std::function<void(const Value&)> walk = [&](const Value& node) {
        auto name = node.find("name");
        if (name != node.end() && name->is_string()) {
            const std::string assetKey = name->get<std::string>();
            if (!assetList.emplace(assetKey, node).second)
                throw std::runtime_error("Duplicate asset key " + assetKey + " in asset row " + key);
            // A named object is a leaf: {"ui":{"a":{"name":"x"}}} yields just "x", and objects
            // nested inside "x" are not searched.
            return;
        }
        for (auto& [k, v] : node.items()) {
            (void)k;
            if (v.is_object()) walk(v);
        }
    };
    if (assetInfo.is_object()) walk(assetInfo);
}

const MemberTable<AssetData>& AssetData::members() {
    using C = AssetData;
    static const MemberTable<C> table = MemberTable<C>("AssetData")
                                            .inherit(DataModelBase::members())
                                            .field("asset_mapping_id", &C::asset_mapping_id)
                                            .field("category", &C::category)
                                            .field("key", &C::key)
                                            .field("asset_bundle_info", &C::asset_bundle_info);
    return table;
}
