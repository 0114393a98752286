#pragma once
// The popup lives with the store purchases now; older includes still reach it here.
#include "shop/store/BuyQuorvelAndroidPopupController.h"
