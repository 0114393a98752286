/*
 * Swaps a label's bracketed key for its localised text.
 */
#include "ui/UILabelLocalization.h"

#include <regex>

#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"

void UILabelLocalization::start() {
    auto* label = getComponent<gui::UILabel>();
    if (!label) return;
    static const std::regex bracketed(R"(\[\[(.*)\]\]$)");
    const std::string text = label->text();
    // The lookup takes the whole text, brackets included; the pattern alone would also accept "Hi
    // [[a]]".
    if (std::regex_search(text, bracketed) && gui::Localization::exists(text))
        label->setText(gui::Localization::get(text));
}
