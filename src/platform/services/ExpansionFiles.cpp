/*
 * Gives access to the expansion file service in use and implements the scripted Android device for
 * tests. The script set by setAndroid decides each answer, and a query is recorded before it is
 * answered, so refused ones appear in the record too.
 */
#include "platform/services/ExpansionFiles.h"

#include "platform/services/ServiceSlot.h"

namespace services {

using ExpansionSlot = ServiceSlot<ExpansionFiles, HeadlessExpansionFiles>;

ExpansionFiles& ExpansionFiles::get() { return ExpansionSlot::get(); }
void ExpansionFiles::install(std::shared_ptr<ExpansionFiles> files) { ExpansionSlot::install(std::move(files)); }

// Replaces the whole script at once. An absent folder models a device without shared storage,
// where neither file is found even when named.
void RecordingExpansionFiles::setAndroid(std::optional<std::string> folder, std::optional<std::string> mainFile,
                                         std::optional<std::string> patchFile) {
    android_ = true;
    folder_ = std::move(folder);
    main_ = std::move(mainFile);
    patch_ = std::move(patchFile);
}

bool RecordingExpansionFiles::isRunningOnAndroid() {
    calls_.push_back("android");
    return android_;
}

std::optional<std::string> RecordingExpansionFiles::expansionFilePath() {
    calls_.push_back("folder");
    return android_ ? folder_ : std::nullopt;
}

// Compares folders as exact text: with "/obb" scripted, "/obb/" finds nothing. It records no call
// itself; its two callers do.
std::optional<std::string> RecordingExpansionFiles::inFolder(const std::string& folder,
                                                             const std::optional<std::string>& file) const {
    if (!android_ || !folder_ || !file || folder != *folder_) return std::nullopt;
    return folder + "/" + *file;
}

std::optional<std::string> RecordingExpansionFiles::mainExpansionFilePath(const std::string& folder) {
    calls_.push_back("main " + folder);
    return inFolder(folder, main_);
}

std::optional<std::string> RecordingExpansionFiles::patchExpansionFilePath(const std::string& folder) {
    calls_.push_back("patch " + folder);
    return inFolder(folder, patch_);
}

}  // namespace services
