// AlphaTarget: how an animation clip's "alpha" curve reaches an interface
// element without the animation module knowing the interface toolkit. The
// toolkit (or the program) registers, by component type name, a getter and a
// setter of a 0..1 opacity; an animated object's alpha curve then drives the
// first component on that object whose type is registered:
//
//     AlphaTarget::Register("CanvasGroup",
//         [](const Component& c) { return static_cast<const CanvasGroup&>(c).alpha; },
//         [](Component& c, float a) { static_cast<CanvasGroup&>(c).alpha = a; });
//
// The type name is the one given to RegisterType<T>(name).
#pragma once

#include <functional>
#include <string>

namespace up {

class Component;
class GameObject;

class AlphaTarget {
public:
    using Getter = std::function<float(const Component&)>;
    using Setter = std::function<void(Component&, float)>;

    struct Hook {
        std::string typeName;
        Getter get;
        Setter set;
    };

    // Adds or replaces the hook for a type (hooks live for the whole program).
    static void Register(const std::string& typeName, Getter get, Setter set);
    // The hook for this component's registered type, or null.
    static const Hook* Find(const Component& c);
    // The first component of `go` with a hook (null when none); `hook` is set with it.
    static Component* FindOn(const GameObject& go, const Hook*& hook);
};

}  // namespace up
