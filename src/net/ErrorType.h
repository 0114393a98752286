#pragma once
// Which error popup a failure shows.
enum class ErrorType {
    RETRY = 0,
    SKIP = 1,
    INVALID_ACCESS_TOKEN = 2,
    SERVER_UNDER_MAINTENANCE = 3,
    CONCURRENCE_REQUEST_DETECTED = 4,
    MISSING_PARAMETERS = 5,
    APP_FORCE_UPDATE = 6,
    NETWORK_DISCONNECTED = 7,
};
