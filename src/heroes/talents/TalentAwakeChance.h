#pragma once
// The numbers of the talent awake tab: the total chance in percent, computed in single
// precision as the tab always has (the base chance counts in tenths of a percent, rounded
// half to even on the exact float product), the bonuses taken from a reply, the units of a
// boost option and the one-decimal texts the labels show.
#include <string>

namespace TalentAwakeChance {

// failureRate in percent points, creditBonus in whole points, startRate a fraction.
float finalSuccessRate(float failureRate, int creditBonus, float startRate);
// The paid bonus of a reply's "shop" fraction: R(shop x 100), ties to even.
int creditBonus(double shop);
// Units bought by option 0 (one), 1 (ten) or 2 (up to 100 %).
int enhanceCount(int option, float finalRate);
// One decimal, as the labels show percentages. The total is a float; the base chance is
// shown from the settings' double (0.2345 reads 23.4, where its float would read 23.5).
std::string F1(double value);

}  // namespace TalentAwakeChance
