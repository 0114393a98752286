#pragma once
// The map from asset-bundle name to the file name of that bundle in the bundle folder
// (the bundle's content hash, as the server lists it).
#include <map>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "net/InfoSlot.h"

class ABFileNames : public DataModelBase {
public:
    // Shared, so that the asset-bundle manager reads the same map the model store holds.
    std::shared_ptr<std::map<std::string, std::string>> bundleNameToHash =
        std::make_shared<std::map<std::string, std::string>>();

    void init(bool forceInit) override;
    static const MemberTable<ABFileNames>& members();
};

QB_INFO_SLOT(ABFileNames, 1, "abFileNames")
