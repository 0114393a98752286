/*
 * Turns a payment product list reply into the products a selling view shows, and empties that
 * view's grid before a rebuild. Entries are parsed first, then narrowed to one store, then sorted
 * for display. Each step returns a new list but shares the product objects, so a change to one
 * product shows in every list that holds it.
 */
#include "shop/store/StoreProductLists.h"

#include <algorithm>
#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "net/ActionPaymentProductList.h"
#include "net/ShopPaymentProduct.h"
#include "ui/UIBetterGrid.h"

std::optional<StoreProducts> readStoreProducts(const ActionBase& reply, const std::string& who,
                                               const char* noun) {
    auto* list = dynamic_cast<const ActionPaymentProductList*>(&reply);
    if (!list || !list->paymentProductList || !list->paymentProductList->is_array()) {
        DebugHelper::LogError(who + ": the " + noun + " list reply holds no \"pp\" list");
        return std::nullopt;
    }
    // An empty "pp" array is no refusal: it ends as an empty list, which callers can tell apart
    // from nullopt.
    StoreProducts products;
    size_t index = 0;
    for (const Value& entry : *list->paymentProductList) {
        auto p = std::make_shared<ShopPaymentProduct>();
        p->paymentProductDict = std::make_shared<Value>(entry);
        try {
            p->init(true);
        } catch (const std::exception& e) {
            DebugHelper::LogError(who + ": " + noun + " list entry " + std::to_string(index) +
                                  " is unusable, the list is refused: " + e.what());
            return std::nullopt;
        }
        products.push_back(std::move(p));
        ++index;
    }
    return products;
}

StoreProducts storeProductsOf(const StoreProducts& products, int32_t storeId, const std::string& who) {
    StoreProducts kept;
    for (const auto& p : products) {
        // storeProductsInDisplayOrder dereferences each pointer, so null ones have to go before a
        // list reaches it.
        if (!p) continue;
        int32_t store = 0;
        if (!ObjectExtensions::tryParseInt32(p->payment_store_id, store)) {
            DebugHelper::LogWarning(who + ": product " + p->product_ID +
                                    " has a store id that is no number; left out");
            continue;
        }
        if (store == storeId) kept.push_back(p);
    }
    return kept;
}

StoreProducts storeProductsInDisplayOrder(const StoreProducts& products) {
    // Limits 2, 0, -1, 1 with orders 5, 1, 3, 2 give limited orders 2, 5 and unlimited order 1, so
    // the result runs 2, 5, 1 and the product with limit -1 is gone.
    StoreProducts limited, unlimited;
    for (const auto& p : products) {
        if (p->purchase_limit_overall > 0)
            limited.push_back(p);
        else if (p->purchase_limit_overall == 0)
            unlimited.push_back(p);
    }
    auto byOrder = [](const auto& a, const auto& b) { return a->order < b->order; };
    std::stable_sort(limited.begin(), limited.end(), byOrder);
    std::stable_sort(unlimited.begin(), unlimited.end(), byOrder);
    limited.insert(limited.end(), unlimited.begin(), unlimited.end());
    return limited;
}

void clearStoreGrid(UIBetterGrid* grid) {
    if (!grid) return;
    for (engine::Transform* child : grid->GetChildList())
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, child);
    for (engine::Transform* child : grid->GetChildList()) grid->RemoveChild(child);
}
