#pragma once
// How a request failed. FAILURE: the server answered, but not with success; ERROR,
// TIMEOUT, ABORTED: the transfer itself failed. SUCCESS and OFFLINE are never produced.
enum class NetworkStatus {
    SUCCESS = 0,
    FAILURE = 1,
    OFFLINE = 2,
    ERROR = 3,
    TIMEOUT = 4,
    ABORTED = 5,
};
