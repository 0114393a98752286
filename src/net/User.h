#pragma once
// The player's account as the model store holds it. A minimal stand-in with the fields
// read so far; the server-API subsystem replaces it with the full model.
#include <cstdint>
#include <string>

class User {
public:
    int32_t account_id = 0;
    std::string name;
};
