// Error raised inside the content module while reading designer data. It
// never leaves the module: the loaders turn it into one line of text.
#pragma once

#include <stdexcept>
#include <string>

namespace up {

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace up
