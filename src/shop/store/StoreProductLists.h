#pragma once
// The steps every real-money selling view of this folder takes with the "pp" product list,
// whichever store sells it: reading the reply's entries, keeping one store's products, the
// display order, and emptying the grid of cells before it is built again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionBase;
class ShopPaymentProduct;
class UIBetterGrid;

using StoreProducts = std::vector<std::shared_ptr<ShopPaymentProduct>>;

// Reads the entries of a product list reply's "pp" list (none when the reply held no list). One entry that
// cannot be read refuses the whole list, so that what the view showed stays; every refusal is logged as
// "<who>: the <noun> list ...".
std::optional<StoreProducts> readStoreProducts(const ActionBase& reply, const std::string& who,
                                               const char* noun = "product");

// The products whose store id is `storeId`; a store id that is no number is logged and left out.
StoreProducts storeProductsOf(const StoreProducts& products, int32_t storeId, const std::string& who);

// Products with a purchase limit first, then those without, each by ascending order; equal
// orders keep the given order; a negative limit is shown nowhere.
StoreProducts storeProductsInDisplayOrder(const StoreProducts& products);

// Returns every cell of the grid to the UI pool and takes it out of the grid.
void clearStoreGrid(UIBetterGrid* grid);
