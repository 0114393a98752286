#pragma once
// What a confirm-and-buy through ShopManager is about.
#include <cstdint>

namespace ShopItemEnum {
enum class ShopUserItem : int32_t { None = 0, Energy = 1, HeroLimit = 2, FriendLimit = 3, GiftPack = 4, Stone = 5, Hero = 6 };
}  // namespace ShopItemEnum

using ShopItemEnum::ShopUserItem;
