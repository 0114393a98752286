#pragma once
// What a confirm-and-buy through ShopManager is about.
// Stand-in until the shop subsystem builds it: only the kinds the hero, friend and
// mission screens buy.
#include <cstdint>

enum class ShopUserItem : int32_t { None = 0, Energy = 1, HeroLimit = 2, FriendLimit = 3 };
