// The name of the reflection table alone, for headers that declare
// `static void Reflect(Reflector<T>& r);` — the table itself (and the JSON
// library under it) is needed only where Reflect is defined: include
// platform/content/Reflect.h in the .cpp.
#pragma once

namespace up {

template <class T>
class Reflector;

}  // namespace up
