#pragma once
// The walks' look at what the player reads: a label showing "[[category_key]]" shows a text
// key the served text tables lack (a key the tables fill reads as its text). A key of no
// category the client's tables read can never be filled by any served text; it counts too.
#include <set>
#include <string>

namespace engine {
class GameObject;
}

namespace qbclient {

class ShownTextKeys {
public:
    // Every label under root; each key is logged as a warning the first time it is seen.
    void look(engine::GameObject* root);
    bool empty() const { return keys_.empty(); }
    // " [[a]] [[b]]": the keys seen so far, sorted.
    std::string list() const;

private:
    std::set<std::string> keys_;
};

// The keys the walks have seen shown without their texts, over the whole run.
ShownTextKeys& shownTextKeys();

}  // namespace qbclient
