/*
 * Looks up the expansion files at start, records whether the main one is there and moves on to the
 * next scene. The two early returns come before the scene load, so on those paths this scene
 * stays.
 */
#include "shell/DownloadObbExample.h"

#include "foundation/QB_Setting.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/ExpansionFiles.h"

void DownloadObbExample::start() {
    auto& files = services::ExpansionFiles::get();
    if (!files.isRunningOnAndroid()) {
        engine::Log::log("DownloadObbExample: the expansion-file downloader works only on an Android device");
        return;
    }
    auto folder = files.expansionFilePath();
    if (!folder) {
        engine::Log::log("External storage is not available!");
        return;
    }
    expPath = *folder;
    auto mainFile = files.mainExpansionFilePath(expPath);
    auto patchFile = files.patchExpansionFilePath(expPath);
    engine::Log::log("expPath = " + expPath);
    // A missing main file logs as an empty path; a missing patch file is normal and logs nothing.
    engine::Log::log("Main = " + mainFile.value_or(""));
    if (patchFile) engine::Log::log("Patch = " + *patchFile);
    if (!mainFile) {
        engine::Log::error("DownloadObbExample: no main expansion file in " + expPath + "; going on without it");
    } else {
        // Set before the load, so code in the next scene already sees it.
        QB_Setting::OBBExisted = true;
    }
    engine::SceneManager::loadScene(nextScene);
}
