// Reflection of designer data: each component (or plain struct) lists its
// fields once, and the content loader reads them from JSON.
//
//     void World::Reflect(Reflector<World>& r) {
//         r.Field("segmentLength", &World::segmentLength);
//         r.Field("goalPrefab", &World::goalPrefab);      // "prefab:GoalPrefab"
//         r.Method("But_Start", &World::But_Start);        // reachable by name
//     }
//     RegisterType<World>("World");                        // once, at program start
//
// Field types: bool, int, float, double, std::string, enums declared with
// UPSHIFT_ENUM (by name), Color ([r,g,b,a] or "#RRGGBB"), Vector2/3/4,
// Quaternion (euler degrees), AnimationCurve, Gradient, std::vector of any
// of these, reflected structs (a `static void Reflect(Reflector<S>&)`),
// Ref<GameObject> / Ref<Component type> ("@path/in/file:Type"), Prefab
// ("prefab:Name") and assets held as std::shared_ptr<A> where A declares
// `kAssetKind` and `LoadAsset` ("material:Name", "mesh:Name", ...).
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/content/InstantiateContext.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/ColorUtil.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gradient.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Types.h"

namespace up {

using Json = nlohmann::json;

class Prefab;
template <class T> class Reflector;

// Compiles one JSON value of type T into an assignment run at instantiate time.
template <class T, class Enable = void>
struct FieldCodec;

// The second half of a two-step read. FieldCodec<T>::Compile checks the JSON and reports errors
// while the file is loaded; the Assigner it returns holds the parsed result, needs no JSON, and
// can run once for each object built.
template <class T>
using Assigner = std::function<void(T&, InstantiateContext&)>;

namespace detail {
template <class T, class = void> struct IsReflectedStruct : std::false_type {};
// Matches when T::Reflect accepts a Reflector<T>&. Component types with such a function match too,
// which is why the plain struct codec further down excludes them explicitly.
template <class T>
struct IsReflectedStruct<T, std::void_t<decltype(T::Reflect(std::declval<Reflector<T>&>()))>> : std::true_type {};
template <class T, class = void> struct IsAsset : std::false_type {};
template <class T> struct IsAsset<T, std::void_t<decltype(T::kAssetKind)>> : std::true_type {};
template <class T, class = void> struct IsUpEnum : std::false_type {};
// Inherits from std::is_enum, so a type that merely has a usable EnumNames overload still doesn't
// count unless it is an enum.
template <class T> struct IsUpEnum<T, std::void_t<decltype(EnumNames(T{}))>> : std::is_enum<T> {};

// Copies the stored value on each run instead of moving it out, so the same assigner can fill many
// objects. For a shared_ptr this means that all of them point at one asset.
template <class T>
Assigner<T> Constant(T v) {
    return [v = std::move(v)](T& out, InstantiateContext&) { out = v; };
}
// A number that fits a float (finite, within its range); fails otherwise.
float Number(const Json& j, ParseContext& ctx);
// A whole number that fits an int; fails otherwise.
int Integer(const Json& j, ParseContext& ctx);
}  // namespace detail

template <> struct FieldCodec<bool> {
    static Assigner<bool> Compile(const Json& j, ParseContext& ctx) {
        // Strict on purpose of type: 0, 1 and "true" are refused, not converted.
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        return detail::Constant(j.get<bool>());
    }
};
template <> struct FieldCodec<int> {
    static Assigner<int> Compile(const Json& j, ParseContext& ctx) {
        // A number written as 2.0 fails here, because the JSON library stores it as floating point
        // and Integer accepts integer values only.
        return detail::Constant(detail::Integer(j, ctx));
    }
};
template <> struct FieldCodec<float> {
    static Assigner<float> Compile(const Json& j, ParseContext& ctx) { return detail::Constant(detail::Number(j, ctx)); }
};
template <> struct FieldCodec<double> {
    static Assigner<double> Compile(const Json& j, ParseContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        double v = j.get<double>();
        if (!std::isfinite(v)) ctx.Fail("number out of range");
        return detail::Constant(v);
    }
};
template <> struct FieldCodec<std::string> {
    static Assigner<std::string> Compile(const Json& j, ParseContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text");
        return detail::Constant(j.get<std::string>());
    }
};
template <> struct FieldCodec<Color> {
    static Assigner<Color> Compile(const Json& j, ParseContext& ctx) {
        Color c;
        std::string err;
        // The parser's own message becomes the error line; since Fail does not return, the colour
        // is used only after a successful parse.
        if (!ParseColor(j, c, err)) ctx.Fail(err);
        return detail::Constant(c);
    }
};
template <> struct FieldCodec<Vector2> { static Assigner<Vector2> Compile(const Json& j, ParseContext& ctx); };
template <> struct FieldCodec<Vector3> { static Assigner<Vector3> Compile(const Json& j, ParseContext& ctx); };
template <> struct FieldCodec<Vector4> { static Assigner<Vector4> Compile(const Json& j, ParseContext& ctx); };
template <> struct FieldCodec<Quaternion> { static Assigner<Quaternion> Compile(const Json& j, ParseContext& ctx); };
template <> struct FieldCodec<AnimationCurve> {
    static Assigner<AnimationCurve> Compile(const Json& j, ParseContext& ctx) {
        AnimationCurve c;
        std::string err;
        if (!FromJson(j, c, err)) ctx.Fail(err);
        return detail::Constant(c);
    }
};
template <> struct FieldCodec<Gradient> {
    static Assigner<Gradient> Compile(const Json& j, ParseContext& ctx) {
        Gradient g;
        std::string err;
        if (!FromJson(j, g, err)) ctx.Fail(err);
        return detail::Constant(g);
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<detail::IsUpEnum<E>::value>> {
    static Assigner<E> Compile(const Json& j, ParseContext& ctx) {
        E v{};
        if (j.is_number_integer()) {
            int i = detail::Integer(j, ctx);
            // The number is taken as the enum's value and must lie below the count of names: with
            // three names, 0 to 2 pass and 3 fails.
            if (i < 0 || size_t(i) >= EnumNames(E{}).size()) ctx.Fail("enum value out of range");
            v = E(i);
        } else if (!j.is_string() || !ParseEnum(j.get<std::string>(), v)) {
            // Reached only when the value is not a text or no name matched; on a match, ParseEnum
            // in the condition above has already filled v. The message joins the accepted names,
            // as in "A, B, C".
            std::string names;
            for (auto& n : EnumNames(E{})) names += (names.empty() ? "" : ", ") + n;
            ctx.Fail("expected one of: " + names);
        }
        return detail::Constant(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static Assigner<std::vector<T>> Compile(const Json& j, ParseContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list");
        std::vector<Assigner<T>> items;
        for (size_t i = 0; i < j.size(); ++i) {
            // Adds "[0]", "[1]" and so on to the field path for errors inside the item; the
            // destructor removes it again, also when a failure unwinds.
            ParseContext::IndexScope scope(ctx, i);
            items.push_back(FieldCodec<T>::Compile(j[i], ctx));
        }
        return [items](std::vector<T>& out, InstantiateContext& ic) {
            out.clear();
            // The list gets its full size before any item is assigned. Reference items keep the
            // address of their slot until the deferred step runs, so growing the vector one item
            // at a time could leave those addresses dangling.
            out.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i) items[i](out[i], ic);
        };
    }
};

// References to objects and components of the same file: "@path:Type".
template <class T>
struct FieldCodec<Ref<T>> {
    static Assigner<Ref<T>> Compile(const Json& j, ParseContext& ctx) {
        // null gives an empty reference, assigned at once with nothing deferred.
        if (j.is_null()) return detail::Constant(Ref<T>());
        if (!j.is_string()) ctx.Fail("expected a reference \"@path:Type\"");
        // Checks at load time that the target exists and has the right type, so a bad path fails
        // with the field's position in the error line.
        ObjectPath path = ctx.CheckReference(j.get<std::string>(), TypeCheck::For<T>());
        return [path](Ref<T>& out, InstantiateContext& ic) {
            // The target may not be built yet when this field is applied, so the lookup waits for
            // RunDeferred. The closure holds the addresses of the field and the context: both must
            // stay alive and unmoved until then.
            ic.Defer([&out, path, &ic] { out = Ref<T>(static_cast<T*>(ic.ResolveAs(path, TypeCheck::For<T>()))); });
        };
    }
};

// Assets shared between objects: "kind:Name".
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<detail::IsAsset<A>::value>> {
    static Assigner<std::shared_ptr<A>> Compile(const Json& j, ParseContext& ctx) {
        if (j.is_null()) return detail::Constant(std::shared_ptr<A>());
        std::string kind = A::kAssetKind;
        if (!j.is_string()) ctx.Fail("expected \"" + kind + ":Name\"");
        std::string s = j.get<std::string>();
        // rfind with position 0 tests only the start of the text, so this is a prefix check. For
        // "material:Wood" the kind has 8 characters, and the substr below starts at 9 and yields
        // "Wood".
        if (s.rfind(kind + ":", 0) != 0) ctx.Fail("expected \"" + kind + ":Name\", got \"" + s + "\"");
        std::string err;
        // Loading happens during Compile, so a missing asset fails the file that names it and not
        // a later instantiation. The cache returns the same object for repeated names.
        auto asset = AssetCache<A>::Get(s.substr(kind.size() + 1), err);
        if (!asset) ctx.Fail(err);
        return detail::Constant(asset);
    }
};

// Plain structs with their own field list, as JSON objects.
template <class S>
struct FieldCodec<S, std::enable_if_t<detail::IsReflectedStruct<S>::value && !std::is_base_of_v<Component, S>>> {
    // Only declared here because the body needs the full Reflector, which is defined below.
    static Assigner<S> Compile(const Json& j, ParseContext& ctx);
};

// ---- Reflector -------------------------------------------------------------

template <class T>
class Reflector {
public:
    using Applier = std::function<void(T&, InstantiateContext&)>;
    using Compiler = std::function<Applier(const Json&, ParseContext&)>;

    // The member's type M selects the codec, and B may be a base of T, so inherited members can be
    // listed directly. Compiling yields a closure that finds the member in whichever object it is
    // later given. Listing a name again replaces the earlier entry.
    template <class B, class M>
    void Field(const char* name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        fields[name] = [member](const Json& j, ParseContext& ctx) -> Applier {
            Assigner<M> a = FieldCodec<M>::Compile(j, ctx);
            return [a, member](T& obj, InstantiateContext& ic) { a(static_cast<B&>(obj).*member, ic); };
        };
    }

    template <class B>
    void Method(const char* name, void (B::*m)()) {
        static_assert(std::is_base_of_v<B, T>);
        // The casts are unchecked, so the component passed in must really be a T. Going through T
        // first also allows B to be a base that is not itself a Component.
        methods[name] = [m](Component& c) { (static_cast<B&>(static_cast<T&>(c)).*m)(); };
    }
    template <class B>
    void Method(const char* name, void (B::*m)(const std::string&)) {
        static_assert(std::is_base_of_v<B, T>);
        // Kept in a separate map, so one name can have both a plain form and a form taking a text.
        methodsWithArg[name] = [m](Component& c, const std::string& a) { (static_cast<B&>(static_cast<T&>(c)).*m)(a); };
    }

    // Takes in the fields and methods of a reflected base class.
    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T>);
        // The base fills a temporary table of its own, whose entries are then copied over. Entries
        // of the same name are overwritten, so T must call Base before listing a field or method
        // meant to replace an inherited one.
        Reflector<B> rb;
        B::Reflect(rb);
        for (auto& [name, compile] : rb.fields)
            fields[name] = [compile = compile](const Json& j, ParseContext& ctx) -> Applier {
                auto a = compile(j, ctx);
                return [a](T& obj, InstantiateContext& ic) { a(static_cast<B&>(obj), ic); };
            };
        // Methods need no wrapper: they already take a Component& and cast it themselves.
        for (auto& [name, m] : rb.methods) methods[name] = m;
        for (auto& [name, m] : rb.methodsWithArg) methodsWithArg[name] = m;
    }

    std::map<std::string, Compiler> fields;
    std::map<std::string, std::function<void(Component&)>> methods;
    std::map<std::string, std::function<void(Component&, const std::string&)>> methodsWithArg;
};

template <class S>
Assigner<S> FieldCodec<S, std::enable_if_t<detail::IsReflectedStruct<S>::value && !std::is_base_of_v<Component, S>>>::Compile(
    const Json& j, ParseContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
    // Built on the first use of S and kept, so S::Reflect runs once here however many values are
    // compiled.
    static Reflector<S> r = [] { Reflector<S> x; S::Reflect(x); return x; }();
    std::vector<typename Reflector<S>::Applier> appliers;
    for (auto& [key, value] : j.items()) {
        auto it = r.fields.find(key);
        // Opened before the unknown-key test so that the error line includes the offending key.
        ParseContext::FieldScope scope(ctx, key);
        if (it == r.fields.end()) ctx.Fail("unknown field");
        appliers.push_back(it->second(value, ctx));
    }
    // Only keys present in the JSON have an applier; the other fields keep what the object already
    // holds, normally its member defaults.
    return [appliers](S& out, InstantiateContext& ic) {
        for (auto& a : appliers) a(out, ic);
    };
}

// The field table kept in TypeInfo::fields for a component type.
struct ComponentFields {
    using Applier = std::function<void(Component&, InstantiateContext&)>;
    // Each entry works on Component&, so one table type serves every component class and the code
    // using it need not know T.
    std::map<std::string, std::function<Applier(const Json&, ParseContext&)>> fields;
};

// Registers component type T under `name` (its name in content files).
template <class T>
void RegisterType(const std::string& name) {
    TypeInfo& info = TypeRegistry::Add(name, typeid(T));
    // Nothing here keeps the pointer; whoever calls create takes over the new object.
    info.create = [] { return static_cast<Component*>(new T()); };
    // A dynamic_cast, so components of types derived from T are accepted as well.
    info.isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info.frameHooks = DeclaredFrameHooks<T>();
    Reflector<T> r;
    // Without a matching Reflect the type is still registered, with empty tables. An inherited one
    // taking the base's Reflector does not match, so a derived component needs its own Reflect
    // that calls r.Base<B>() to keep those fields.
    if constexpr (detail::IsReflectedStruct<T>::value) T::Reflect(r);
    auto table = std::make_shared<ComponentFields>();
    for (auto& [fname, compile] : r.fields)
        table->fields[fname] = [compile = compile](const Json& j, ParseContext& ctx) -> ComponentFields::Applier {
            auto a = compile(j, ctx);
            // Unchecked cast: apply these only to a component of type T, such as one made by the
            // create function above.
            return [a](Component& c, InstantiateContext& ic) { a(static_cast<T&>(c), ic); };
        };
    info.fields = table;
    info.methods = std::move(r.methods);
    info.methodsWithArg = std::move(r.methodsWithArg);
}

}  // namespace up
