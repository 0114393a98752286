#pragma once
// Content rows that every fight's start asks for again (the tiles, the fight's zone). The
// database files are named by their content's hash, so rows read from the file at one path
// stay the rows of that path: they are kept while the queries still read that file.
#include <string>

#include "platform/engine/Engine.h"

namespace ContentRows {
// The path of the file that the queries of the row class read now (the database folder and
// the table's file name); empty when it cannot be told, and nothing is kept then.
std::string fileOf(const std::string& rowClass);

// The one kept value of type T (rows with the file they came from), emptied at the engine's
// reset like everything else a process keeps between games.
template <class T>
T& kept() {
    static T value;
    static const bool hooked = (engine::Engine::addResetHook([] { value = T(); }), true);
    (void)hooked;
    return value;
}
}  // namespace ContentRows
