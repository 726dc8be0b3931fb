// The headers nearly every test source includes, precompiled once for all
// the test programs (ZAV_PRECOMPILE_HEADERS): GoogleTest and the standard
// library. Only outside headers belong here; a test source still includes
// what it uses itself, so it builds the same without this file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
