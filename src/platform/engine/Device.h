#pragma once
// Device facts and storage paths. Defaults come from the environment
// (QB_PERSISTENT_DATA_PATH, QB_CACHE_PATH, QB_DEVICE_ID, QB_DEVICE_MODEL, QB_OS,
// QB_GRAPHICS_DEVICE); tests set them directly.
#include <string>

namespace engine {

class Device {
public:
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static std::string deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string operatingSystem();
    static std::string graphicsDeviceName();

    static void setPersistentDataPath(std::string path);
    static void setTemporaryCachePath(std::string path);
    static void setDeviceUniqueIdentifier(std::string id);
    static void setDeviceModel(std::string model);
    static void setOperatingSystem(std::string os);
    static void setGraphicsDeviceName(std::string name);
    static void resetForTests();
};

}  // namespace engine
