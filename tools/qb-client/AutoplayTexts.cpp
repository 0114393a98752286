/*
 * Finds text keys still shown as "[[...]]" in the labels under an object, logs each new one with
 * its place, and gathers them in one set for the whole run.
 */
#include "AutoplayTexts.h"

#include <algorithm>

#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UILabel.h"

namespace qbclient {

void ShownTextKeys::look(engine::GameObject* root) {
    if (!root) return;
    const auto& categories = LocalizationHelper::categories();
    for (gui::UILabel* label : root->getComponentsInChildren<gui::UILabel>()) {
        if (!label) continue;
        const std::string& text = label->text();
        // The search resumes just past the opening brackets, so one label can yield several keys;
        // an unclosed key runs to the text's end.
        for (size_t at = text.find("[["); at != std::string::npos; at = text.find("[[", at + 2)) {
            const size_t end = text.find("]]", at);
            const std::string key = text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
            if (!keys_.insert(key).second) continue;
            const size_t cut = key.find('_');
            // The key starts with "[[", so cut is at least 2: "[[shop_title]]" has it at 6, and
            // substr(2, 4) gives "shop".
            const std::string category = cut == std::string::npos ? std::string() : key.substr(2, cut - 2);
            const bool servable = std::find(categories.begin(), categories.end(), category) != categories.end();
            engine::Log::warning("Play: " + root->name() + "/" + label->gameObject()->name() + " shows the text key " + key +
                                 (servable ? "" : " (of no text category: no served text can fill it)"));
        }
    }
}

std::string ShownTextKeys::list() const {
    std::string out;
    for (const auto& k : keys_) out += " " + k;
    return out;
}

ShownTextKeys& shownTextKeys() {
    static ShownTextKeys keys;
    return keys;
}

}  // namespace qbclient
