#pragma once
// Fills the UI toolkit's localisation table: at start-up from the built-in CSV
// "Localization", after each content download from the chosen language's text archive,
// whose entries override the built-in ones.
//
// Text archive: a 7z archive holding one file per category, named by the SHA-1 of the
// category name (40 lower-case hex digits, no extension), each a UTF-8 JSON object of key
// -> text (line breaks between lines are dropped before parsing). Member key of category c
// becomes the entry "[[c_key]]". The categories, in reading order, are `categories()`; an
// absent one is skipped.
//
// Every archive is unpacked into a fresh folder of its own inside the text-archive folder,
// only the files that this extraction wrote are read, and the folder is removed again: an
// archive lacking a category, or one that failed to unpack, never brings in the files
// another language or an older archive left behind. A failed extraction is an error.
#include <map>
#include <optional>
#include <string>
#include <vector>

class LocalizationHelper {
public:
    // language -> (token -> text)
    using DataDict = std::map<std::string, std::map<std::string, std::string>>;

    static const std::vector<std::string>& categories();

    // Loads the built-in CSV "Localization" into the localisation table (replacing it) and
    // points the localised-text hooks of the foundation at the table.
    static void initLocalization();

    // The tables of the language from its downloaded archive (worker thread): none, with a
    // warning "Text File Data Not Found", when the model store has no TextFileNames; an
    // empty map when the language is not listed (warning "No Text File found on language :
    // " + language) or its archive is missing; none, logged as an exception, on any
    // extraction or parse error or a duplicate token; none, logged as an error, when the
    // listed file name is not a content hash.
    static std::optional<DataDict> getDataDictByZipNameAsync(const std::string& language);
    // Same, with the archive folder given (the content download's savingPath_zip by default).
    static std::optional<DataDict> getDataDictByZipNameAsync(const std::string& language, const std::string& zipFolder);

    // Main thread: clears the replacement entries, then makes the first language's table
    // current under its name and adds each of its entries as a replacement. An empty map
    // leaves the built-in texts alone in force.
    static void updateLocalizationByDataDict(const DataDict& dataDict);

    // Replaces every "[[...]]" token (each one on its own) by its localised text.
    static std::string GetLocalizedString(const std::string& text);

    // Points DateTimeHelper's and the row models' localised-text hooks at the table.
    static void installLocalizeHooks();
};
