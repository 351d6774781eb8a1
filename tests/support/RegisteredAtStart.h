#pragma once
// What the test program's start (support/TestMain.cpp) registered, before any test ran.
#include <string>
#include <vector>

namespace bf::testing {

/// The names of the component classes registered by the explicit registration calls at start,
/// in registration order: what a scene file can name before any code has touched a class.
const std::vector<std::string>& typesRegisteredAtStart();

}  // namespace bf::testing
