/*
 * Fetches one page of extraction entries by offset. The reading is done by the static readPage,
 * which takes the block name and the target fields as arguments, so that the invitation list can
 * share it under another block.
 */
#include "net/ActionGetFriendExtractList.h"

#include "net/ActionReply.h"
#include "net/DictReader.h"

// An offset of 20 is sent as the JSON text {"fe":{"offset":20}} under "i".
void ActionGetFriendExtractList::setParams(int32_t offset) {
    setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"fe", Value{{"offset", offset}}}})}});
}

void ActionGetFriendExtractList::send() {
    _actionName = ActionName::ACTION_GET_FRIEND_EXTRACT_LIST;
    postRequest(true);
}

void ActionGetFriendExtractList::readPage(Value& responseDict, const std::string& block,
                                          std::shared_ptr<ModelList<UserFriendExtractData>>& friendList,
                                          int32_t& next_offset, int32_t& total_count) {
    Value* info = ActionReply::info(responseDict);
    if (!info) return;
    Value* page = ActionReply::objectOrNull(*info, block);
    if (!page) return;
    // Built aside and handed over whole, so a bad entry leaves the previous page in place.
    auto entries = std::make_shared<ModelList<UserFriendExtractData>>();
    // A page without a "list" still produces an empty list, so a null friendList means that no
    // page has been read yet, not that the page had no entries.
    if (auto list = page->find("list"); list != page->end() && list->is_array()) {
        for (const auto& element : *list) {
            if (!element.is_object()) throw InvalidOperationException("an entry of \"" + block + "\".\"list\" is not an object");
            auto entry = std::make_shared<UserFriendExtractData>();
            entry->userFriendExtractDict = std::make_shared<Value>(element);
            entry->init(false);
            entries->push_back(std::move(entry));
        }
    }
    friendList = std::move(entries);
    // Reset first, so a page that gives no value for a counter reports 0 and not the number of the
    // page before it.
    next_offset = 0;
    total_count = 0;
    if (DictReader::hasValue(*page, "next_offset")) next_offset = DictReader::toInt(*page, "next_offset");
    if (DictReader::hasValue(*page, "total_count")) total_count = DictReader::toInt(*page, "total_count");
}

void ActionGetFriendExtractList::parseResponse(Value& responseDict) {
    readPage(responseDict, "fe", friendList, next_offset, total_count);
    ActionBase::parseResponse(responseDict);
}
