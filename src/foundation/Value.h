#pragma once
// The loose value type: what replies, JSON columns and files carry before they are read
// into typed models. Key order is kept, since several rules read "in the object's order".
#include <nlohmann/json.hpp>

using Value = nlohmann::ordered_json;
