#pragma once
// The map from language name to the file name of that language's text archive in the
// text-archive folder (the archive's content hash, as the server lists it).
#include <map>
#include <string>

#include "foundation/DataModelBase.h"
#include "net/InfoSlot.h"

class TextFileNames : public DataModelBase {
public:
    std::map<std::string, std::string> textNameToHash;

    void init(bool forceInit) override;
    static const MemberTable<TextFileNames>& members();
};

QB_INFO_SLOT(TextFileNames, 2, "textFileNames")
