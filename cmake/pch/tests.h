// Precompiled for the test programs: the game set and GoogleTest with its mocks and the
// engine fixture every test file starts from.
#pragma once
#include "game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
