// Precompiled for the game library and what links it (tools, fixtures, benchmarks, fuzz
// targets): the platform set, the loose value type and the foundation's and the requests'
// widest headers.
#pragma once
#include "platform.h"

#include <nlohmann/json.hpp>

#include "foundation/DataModelBase.h"
#include "foundation/DebugHelper.h"
#include "foundation/MemberTable.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/Value.h"
#include "net/ActionBase.h"
#include "net/InfoController.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UILabel.h"
