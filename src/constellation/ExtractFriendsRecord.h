#pragma once
// The record of participants already presented for one extraction, under the tag
// "Extract_Friends_IDs" of the per-user settings file: the empty text, or
// {"user_star_extract_id": id, "friends": [account ids]}. The extraction screen and the
// star map's extraction panel both read and write it, in this one form.
#include <cstdint>
#include <string>
#include <vector>

namespace extractfriends {

// The presented ids of extraction `extractId`, in stored order (the cache is cleared first).
// A record of another extraction is dropped (the empty text is stored). A text that is
// not a JSON object, or an object without an extraction id, reads as no id and is left as
// it is, with a warning for a damaged text; an entry that is not a whole number is skipped.
std::vector<int32_t> load(int32_t extractId);

// The read shared by the per-extraction id records ({"user_star_extract_id": id, listKey:
// [ids]}): the ids when the record is extraction `extractId`'s. `otherExtraction` (when
// given) is set when the record holds another extraction's id. Warnings start with `who`.
std::vector<int32_t> readIdRecord(const std::string& text, int32_t extractId, const char* listKey, const std::string& who,
                                  bool* otherExtraction = nullptr);

// Writes {"user_star_extract_id": extractId, "friends": ids}.
void save(int32_t extractId, const std::vector<int32_t>& ids);

}  // namespace extractfriends
