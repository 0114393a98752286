#pragma once
// The six key/value settings files. Per-user files (0 to 3) are deleted at logout and
// when the access token belongs to another device; the other two stay.
enum class UserDefaultFileType : int {
    UserDefault = 0,
    MapExploration = 1,
    MapCompletion = 2,
    ThemeExploration = 3,
    AndroidLocalNotification = 4,
    GlobalDefault = 5,
};
