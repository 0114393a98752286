/*
 * Loads the texts shown to the player, first from a built-in table and then from a downloaded
 * archive per language. An archive is found through the stored language-to-file map, unpacked into
 * a temporary folder and read category by category into one token table. Reading and installing
 * are separate steps: the reader returns a dictionary and changes no texts, and
 * updateLocalizationByDataDict puts that dictionary in place. Both ways of installing texts also
 * set the hooks through which the date utilities and data models look up text.
 */
#include "foundation/LocalizationHelper.h"

#include <atomic>
#include <set>
#include <stdexcept>

#include "foundation/DataModelBase.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/TagsConversionHelper.h"
#include "foundation/TextFileNames.h"
#include "foundation/Value.h"
#include "foundation/ZipHelper.h"
#include "net/InfoController.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Localization.h"

namespace fs = engine::files;

namespace {

// Gives each unpack folder a new number within the process, so two calls for the same archive do
// not share a folder.
std::atomic<int> unpackCounter{0};

// One category file: a JSON object, its members added as tokens. Throws on anything else.
void readCategory(const std::string& category, const std::string& path, std::map<std::string, std::string>& table) {
    auto lines = fs::readAllLines(path);
    if (!lines) throw std::runtime_error("cannot read the text file of category " + category);
    std::string joined;
    for (auto& l : *lines) joined += l;

    // Members named twice in one file would silently keep one text: refuse them.
    std::set<std::string> seen;
    std::string duplicate;
    // The parsed object can no longer show a repeated key, so keys are watched while parsing.
    // Depth 1 covers the members of the outer object; names repeated inside nested values are
    // ignored. Returning true keeps every element.
    Value::parser_callback_t cb = [&](int depth, Value::parse_event_t event, Value& parsed) {
        if (event == Value::parse_event_t::key && depth == 1 && parsed.is_string()) {
            const auto& k = parsed.get_ref<const Value::string_t&>();
            // Only the first repeat is remembered. The error is raised after parsing, so malformed
            // JSON is reported before a duplicate.
            if (!seen.insert(k).second && duplicate.empty()) duplicate = k;
        }
        return true;
    };
    Value obj = Value::parse(joined, cb, true);
    if (!obj.is_object()) throw std::runtime_error("the text file of category " + category + " is not a JSON object");
    if (!duplicate.empty())
        throw std::runtime_error("duplicate token [[" + category + "_" + duplicate + "]] in the text archive");
    for (auto& [key, value] : obj.items()) {
        // For category "item" and key "12" the token is "[[item_12]]", brackets included; this
        // full form is the key in the table.
        std::string token = "[[" + category + "_" + key + "]]";
        std::string text = value.is_string() ? value.get<std::string>() : ObjectExtensions::ToString(value);
        // The table is shared by all categories, so this also refuses a token that an earlier file
        // has added.
        if (!table.emplace(token, std::move(text)).second)
            throw std::runtime_error("duplicate token " + token + " in the text archive");
    }
}

}  // namespace

const std::vector<std::string>& LocalizationHelper::categories() {
    static const std::vector<std::string> list = {
        "achievement", "common", "constellation", "dialog", "enemy", "error", "hero", "item",
        "map", "message", "mission", "notification", "payment", "popup", "promotion", "redeem",
        "shop", "sidemission", "star", "theme", "tips", "zone", "horoscope"};
    return list;
}

// Can be repeated freely: the lambda holds no state and looks the key up at call time, so texts
// loaded later are found too.
void LocalizationHelper::installLocalizeHooks() {
    auto hook = [](const std::string& key) { return gui::Localization::get(key); };
    DateTimeHelper::localizeHook = hook;
    DataModelBase::setLocalizeHook(hook);
}

void LocalizationHelper::initLocalization() {
    // Set before the table is looked for, so the hooks are in place even when it is missing.
    installLocalizeHooks();
    auto csv = engine::Resources::load<engine::TextAsset>("Localization");
    if (!csv) {
        engine::Log::error("The built-in localisation table \"Localization\" is missing");
        return;
    }
    gui::Localization::loadCSV(csv->text);
}

std::optional<LocalizationHelper::DataDict> LocalizationHelper::getDataDictByZipNameAsync(const std::string& language) {
    return getDataDictByZipNameAsync(language, DownloadController::savingPath_zip());
}

// Works in the calling thread and returns when done. There are three outcomes: nullopt when
// something failed, an empty dictionary when the language has no archive listed or on disk, and
// otherwise one entry for the language. Callers must keep the first two apart, because installing
// an empty dictionary removes the downloaded texts.
std::optional<LocalizationHelper::DataDict> LocalizationHelper::getDataDictByZipNameAsync(const std::string& language,
                                                                                       const std::string& zipFolder) {
    // A copy of the map: the model store's object may be replaced meanwhile.
    std::map<std::string, std::string> names;
    {
        auto stored = InfoController::GetInstance()->getInstanceInfo<TextFileNames>();
        if (!stored) {
            engine::Log::warning("Text File Data Not Found");
            return std::nullopt;
        }
        names = stored->textNameToHash;
    }
    DataDict result;
    auto it = names.find(language);
    if (it == names.end()) {
        engine::Log::warning("No Text File found on language : " + language);
        return result;
    }
    const std::string& fileName = it->second;
    // The name becomes part of paths that are written and deleted below, so anything but a content
    // hash stops here, before a path is built.
    if (!DownloadController::isContentHashName(fileName)) {
        engine::Log::error("Text archive name of language " + language + " is not a content hash; not read");
        return std::nullopt;
    }
    std::string folder = zipFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string archivePath = folder + fileName;
    if (!fs::exists(archivePath)) return result;

    // With folder "/d/" and name "ab12", the copy is "/d/ab12.7z" and the first unpack folder
    // "/d/.unpack-ab12-0/". The downloaded archive itself is only read.
    const std::string copyPath = archivePath + ".7z";
    const std::string unpackFolder =
        folder + ".unpack-" + fileName + "-" + std::to_string(unpackCounter.fetch_add(1)) + "/";
    // Called on success and on failure alike, so neither the copy nor the unpacked files stay
    // behind.
    auto cleanUp = [&] {
        fs::remove(copyPath);
        fs::removeAll(unpackFolder);
    };
    try {
        if (!fs::copyFile(archivePath, copyPath, true)) throw std::runtime_error("cannot copy " + archivePath);
        // Removes leftovers under the same name; the counter starts again at 0 with each process,
        // so an interrupted earlier run may have used this folder.
        fs::removeAll(unpackFolder);
        std::string error;
        std::vector<std::string> extracted;
        if (!ZipHelper::ZIP::unzip(copyPath, unpackFolder, &error, &extracted))
            throw std::runtime_error("text archive of language " + language + " did not unpack: " + error);
        std::set<std::string> written(extracted.begin(), extracted.end());
        std::map<std::string, std::string> table;
        for (const auto& category : categories()) {
            // Files in the archive are named by the SHA-1 of their category. A category that was
            // not extracted is skipped and is not an error.
            std::string name = HashHelper::SHA1::getHashByString(category);
            if (!written.count(name)) continue;
            readCategory(category, unpackFolder + name, table);
        }
        // Reached only when every category present was read. One bad file throws before this, so a
        // partly filled table is never returned.
        result.emplace(language, std::move(table));
        cleanUp();
        return result;
    } catch (const std::exception& ex) {
        cleanUp();
        engine::Log::exception(std::string("Texts of language ") + language + " not installed: " + ex.what());
        return std::nullopt;
    }
}

void LocalizationHelper::updateLocalizationByDataDict(const DataDict& dataDict) {
    installLocalizeHooks();
    // Old replacements go first; a token that the new language lacks would otherwise keep the
    // earlier language's text.
    gui::Localization::clearReplacements();
    if (dataDict.empty()) {
        // No downloaded texts for the language: drop an earlier language's table too, so
        // that the built-in texts are what remains.
        gui::Localization::set(gui::Localization::language(), {});
        return;
    }
    // Only the first entry is used, which fits the reader above: it returns at most one language.
    const auto& [language, table] = *dataDict.begin();
    gui::Localization::set(language, table);
    // Each token is installed a second time as a replacement, in addition to the language table
    // set above.
    for (const auto& [token, text] : table) gui::Localization::replaceKey(token, text);
}

std::string LocalizationHelper::GetLocalizedString(const std::string& text) {
    return TagsConversionHelper::ConvertMessageTags(text);
}
