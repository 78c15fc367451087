// Registers every game component with the content loader.
#pragma once

namespace up {
void RegisterGameTypes();
}
