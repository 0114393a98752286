#pragma once
// What the press-to-detail component tells its owner: the hero whose detail popup opened
// or closed.
#include <functional>
#include <memory>

class UserHero;

using ShowDetailDelegate = std::function<void(std::shared_ptr<UserHero> userHero)>;
