/*
 * Binds C++ classes, structs and enums to JSON by name at run time. The macros at the end run a
 * describe function during static initialisation; it fills a ClassInfo or StructInfo through a
 * builder, which turns each member pointer into a read and a write closure. Those closures hand
 * the value to the Codec of the member's type, chosen at compile time, and the codecs for enums
 * and nested structs look back into the registry. Codecs report bad values to the LoadContext and
 * carry on, while object references are filled in later, so a field's owner must keep its address
 * until then.
 */
#pragma once
// The one registry of scene classes: each class registers its scene fields and its
// by-name methods once, in its own source file:
//
//   HH_REGISTER_COMPONENT(GameManger) {
//       c.field("Father", &GameManger::Father)
//        .method("OnFail", &GameManger::OnFail);
//   }
//
// The scene loader, event lists, delayed calls, animation events and the scenario
// runner all look classes, fields and methods up here.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace hh {

using json = nlohmann::json;

// Where field values are read: reports errors at JSON pointers, defers references to
// objects until every object of the file exists, and loads assets.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Codecs call this and then go on with the next list element or key, so one read can report
    // several errors, each at its own pointer.
    virtual void error(const std::string& pointer, const std::string& message) = 0;
    // Resolves an object path (or "#id") once the objects exist, then calls assign
    // with it (a missing object is reported, and assign is not called).
    virtual void deferObject(const std::string& pointer, const std::string& path,
                             std::function<void(Object&)> assign) = 0;
    // May be null; the asset codec then reports an error for any asset name, while a JSON null
    // still clears the field.
    virtual Assets* assets() = 0;
    // The path by which a reference to this object is written back.
    virtual std::string pathOf(const Object& o) const { return o.path(); }
};

// One scene field of a class or struct. The owner pointer is the Component* of a
// component (or the struct's address for structs).
struct FieldInfo {
    std::string name;
    // The owner is untyped, so nothing checks that it belongs to the class the field was
    // registered for; the caller must pair them correctly.
    std::function<void(void* owner, const json& value, LoadContext& ctx, const std::string& pointer)> read;
    std::function<json(const void* owner)> write;
};

struct ClassInfo {
    std::string name;
    // std::type_index has no default constructor, so void stands in until addClass sets the real
    // type.
    std::type_index type = typeid(void);
    // Left empty for an abstract class, which can be registered but not created; test it before
    // the call, as calling an empty std::function throws.
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Types only, as given to ClassBuilder::base. The base may register later than this class, so
    // its fields cannot be copied at that moment.
    std::vector<std::type_index> bases;
    bool basesMerged = false;
    // Checks of a whole component once its references are resolved: each answers an
    // error message ("field: what is wrong") or an empty text. The loader reports them
    // at the component's place, so a scene that breaks them does not load.
    std::vector<std::function<std::string(const Component&)>> checks;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

struct StructInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const;
};

class Registry {
public:
    static Registry& global();

    template <class T>
    class ClassBuilder;
    template <class S>
    class StructBuilder;

    template <class T>
    bool addClass(const char* name, void (*describe)(ClassBuilder<T>&));
    template <class S>
    bool addStruct(const char* name, void (*describe)(StructBuilder<S>&));
    template <class E>
    bool addEnum(std::vector<std::pair<std::string, E>> names);

    const ClassInfo* find(std::string_view name);
    const ClassInfo* find(std::type_index type);
    const StructInfo* findStruct(std::type_index type) const;
    const std::vector<std::pair<std::string, int>>* enumNames(std::type_index type) const;
    std::vector<std::string> classNames() const;

private:
    void merge(ClassInfo& c);
    // Owns the class records. std::less<> lets a string_view be looked up without building a
    // std::string first.
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    // Borrowed pointers into byName_. Each record has its own heap allocation, so growing either
    // map does not move it.
    std::map<std::type_index, ClassInfo*> byType_;
    // Held by value: std::map nodes stay put on insertion, so a StructInfo pointer survives later
    // registrations.
    std::map<std::type_index, StructInfo> structs_;
    std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
};

// ---- Field codecs: how each field type reads from and writes to JSON.

template <class T, class = void>
struct Codec;  // primary: registered structs (see the specialisation at the end)

std::string jsonTypeName(const json& v);

template <>
struct Codec<bool> {
    // Strict: 0, 1 or "true" is an error and leaves the field as it was.
    static void read(const json& v, bool& out, LoadContext& ctx, const std::string& p) {
        if (!v.is_boolean()) return ctx.error(p, "expected a bool, found " + jsonTypeName(v));
        out = v.get<bool>();
    }
    static json write(const bool& v) { return v; }
};

// Checked conversions of JSON numbers: a whole number that fits the integer type (a
// float is taken only when it is whole), and a finite number within a float's range.
// False with a message otherwise; out is untouched then.
bool jsonToInteger(const json& v, long long lo, long long hi, long long& out, std::string& message);
bool jsonToFloat(const json& v, double limit, double& out, std::string& message);

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const json& v, T& out, LoadContext& ctx, const std::string& p) {
        // The comparison runs in unsigned long long so that the maximum of a 64-bit unsigned type
        // is not turned negative; it is cut to the long long maximum instead. An 8-bit unsigned
        // type gets the range 0 to 255, so 256 is refused.
        constexpr auto hi = std::min<unsigned long long>(std::numeric_limits<T>::max(), std::numeric_limits<long long>::max());
        long long n = 0;
        std::string message;
        if (!jsonToInteger(v, static_cast<long long>(std::numeric_limits<T>::min()), static_cast<long long>(hi), n, message))
            return ctx.error(p, message);
        // Cannot lose anything, since n was already checked against the range of T.
        out = static_cast<T>(n);
    }
    static json write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const json& v, T& out, LoadContext& ctx, const std::string& p) {
        double d = 0;
        std::string message;
        // The range is checked while the value is still a double: 1e39 is beyond a float's maximum
        // of about 3.4e38, and casting it to float would be undefined. For a double field the same
        // number is accepted.
        if (!jsonToFloat(v, static_cast<double>(std::numeric_limits<T>::max()), d, message)) return ctx.error(p, message);
        out = static_cast<T>(d);
    }
    static json write(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
    static void read(const json& v, std::string& out, LoadContext& ctx, const std::string& p) {
        if (!v.is_string()) return ctx.error(p, "expected a string, found " + jsonTypeName(v));
        out = v.get<std::string>();
    }
    static json write(const std::string& v) { return v; }
};

bool readFloats(const json& v, float* out, int n, LoadContext& ctx, const std::string& p);

template <>
struct Codec<Vec2> {
    // Passes the address of x as the start of a float array, here and for Vec3 and Vec4, so the
    // components must stay consecutive floats in this order.
    static void read(const json& v, Vec2& o, LoadContext& c, const std::string& p) { readFloats(v, &o.x, 2, c, p); }
    static json write(const Vec2& v) { return json::array({v.x, v.y}); }
};
template <>
struct Codec<Vec3> {
    static void read(const json& v, Vec3& o, LoadContext& c, const std::string& p) { readFloats(v, &o.x, 3, c, p); }
    static json write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<Vec4> {
    static void read(const json& v, Vec4& o, LoadContext& c, const std::string& p) { readFloats(v, &o.x, 4, c, p); }
    static json write(const Vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static void read(const json& v, Quat& o, LoadContext& c, const std::string& p) {
        Vec3 e{0, 0, 0};
        // Reads into a temporary first, so a malformed list leaves the old rotation whole.
        if (readFloats(v, &e.x, 3, c, p)) o = fromEuler(e);
    }
    // The angles are worked out from the quaternion, not kept from the text that was read.
    static json write(const Quat& q) { return Codec<Vec3>::write(toEuler(q)); }
};
// Colours: "#rrggbb", "#rrggbbaa", a name, or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct Codec<Color> {
    static void read(const json& v, Color& o, LoadContext& c, const std::string& p);
    static json write(const Color& v);
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const json& v, E& out, LoadContext& ctx, const std::string& p) {
        // Null when the enum was never registered. Integers are then accepted on the int range
        // alone, and strings are refused by the last error below.
        auto* names = Registry::global().enumNames(typeid(E));
        if (v.is_number_integer()) {
            long long n = 0;
            std::string message;
            if (!jsonToInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n, message))
                return ctx.error(p, message);
            // A number stands for one of the named values, never for one outside them.
            if (names) {
                bool known = false;
                // Compares with each registered value: with names for 0, 1 and 4, the number 4
                // passes and 3 is reported as unknown.
                for (auto& entry : *names) known = known || entry.second == n;
                if (!known) return ctx.error(p, "unknown value " + std::to_string(n));
            }
            out = static_cast<E>(n);
            return;
        }
        if (v.is_string() && names) {
            // Names match exactly, including case. Several names may share one value, and each of
            // them can be read.
            for (auto& [n, value] : *names)
                if (n == v.get<std::string>()) {
                    out = static_cast<E>(value);
                    return;
                }
            return ctx.error(p, "unknown value '" + v.get<std::string>() + "'");
        }
        ctx.error(p, "expected an enum name or integer, found " + jsonTypeName(v));
    }
    static json write(const E& v) {
        // Writes the first registered name with this value, so of two names for one value the
        // earlier is the one saved. Without a match the plain number is written.
        if (auto* names = Registry::global().enumNames(typeid(E)))
            for (auto& [n, value] : *names)
                if (value == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void read(const json& v, std::vector<T>& out, LoadContext& ctx, const std::string& p) {
        if (!v.is_array()) return ctx.error(p, "expected a list, found " + jsonTypeName(v));
        // Sized first: deferred references keep the addresses of the elements.
        out.clear();
        // After the clear every element starts from its default, and one that fails to read keeps
        // it: [1, "x", 3] into ints gives 1, 0, 3 and an error at index 1. Adding elements one by
        // one instead could reallocate and leave the references captured by earlier elements
        // dangling.
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) Codec<T>::read(v[i], out[i], ctx, p + "/" + std::to_string(i));
    }
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
};

template <>
struct Codec<Ref<Object>> {
    static void read(const json& v, Ref<Object>& out, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) return out.reset();
        if (!v.is_string()) return ctx.error(p, "expected an object path, found " + jsonTypeName(v));
        // Captures the field itself by reference, not a copy, so the field must still exist at the
        // same address when the object is resolved. Until then it keeps its earlier value.
        ctx.deferObject(p, v.get<std::string>(), [&out](Object& o) { out = &o; });
    }
    static json write(const Ref<Object>& r) { return r ? json(r->path()) : json(nullptr); }
};

std::string classNameOf(std::type_index type);

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const json& v, Ref<T>& out, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) return out.reset();
        if (!v.is_string()) return ctx.error(p, "expected an object path, found " + jsonTypeName(v));
        std::string path = v.get<std::string>();
        LoadContext* c = &ctx;
        // The pointer text and path are copied because the callback can run after this function
        // has returned; the field and the context are only pointed to and must outlive it. An
        // object that exists but lacks a T is reported here, whereas a missing object never
        // reaches the callback.
        ctx.deferObject(p, path, [&out, c, p, path](Object& o) {
            if (auto* t = o.getComponent<T>())
                out = t;
            else
                c->error(p, "missing reference: '" + path + "' has no " + classNameOf(typeid(T)));
        });
    }
    // Writes the path of the owning object, since reading finds the component again by its type on
    // that object.
    static json write(const Ref<T>& r) { return r ? json(r->object().path()) : json(nullptr); }
};

template <class T>
struct Codec<AssetRef<T>> {
    static void read(const json& v, AssetRef<T>& out, LoadContext& ctx, const std::string& p) { read(v, out, ctx, p, false); }
    // Deferred: the asset is read on first use (Assets::loadDeferred); the load only
    // checks that it is there.
    static void read(const json& v, AssetRef<T>& out, LoadContext& ctx, const std::string& p, bool deferred) {
        // Null is a valid value meaning no asset, so it clears the field without an error.
        if (v.is_null()) return void(out = {});
        if (!v.is_string()) return ctx.error(p, "expected an asset name, found " + jsonTypeName(v));
        if (!ctx.assets()) return ctx.error(p, "no assets to load from");
        std::string error;
        const std::string& name = v.get_ref<const std::string&>();
        out = deferred ? ctx.assets()->template loadDeferred<T>(name, error) : ctx.assets()->template load<T>(name, error);
        // Failure is told by the result having no name, not by the error text, which only fills in
        // the message. The field has already been overwritten by then.
        if (!out.named()) ctx.error(p, "missing " + Assets::kindName(typeid(T)) + " '" + name + "': " + error);
    }
    static json write(const AssetRef<T>& a) { return a.named() ? json(a.name()) : json(nullptr); }
};

template <>
struct Codec<EventList> {
    static void read(const json& v, EventList& out, LoadContext& ctx, const std::string& p);
    static json write(const EventList& e);
};

// Structs registered with Registry::addStruct: a JSON object of their fields.
template <class S, class>
struct Codec {
    static void read(const json& v, S& out, LoadContext& ctx, const std::string& p) {
        auto* info = Registry::global().findStruct(typeid(S));
        if (!info) return ctx.error(p, "type of this field is not registered");
        if (!v.is_object()) return ctx.error(p, "expected an object, found " + jsonTypeName(v));
        // Walks the keys of the JSON, not the registered fields, so a field that is absent keeps
        // the value it had in out. An unknown key is reported and the remaining ones are still
        // read.
        for (auto& [k, value] : v.items()) {
            auto* f = info->field(k);
            if (!f) {
                ctx.error(p + "/" + k, "unknown field '" + k + "' of " + info->name);
                continue;
            }
            f->read(&out, value, ctx, p + "/" + k);
        }
    }
    static json write(const S& s) {
        json o = json::object();
        // An unregistered struct writes an empty object, while reading one is an error.
        if (auto* info = Registry::global().findStruct(typeid(S)))
            for (auto& f : info->fields) o[f.name] = f.write(&s);
        return o;
    }
};

// ---- Builders.

template <class T>
class Registry::ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F, class C>
    ClassBuilder& field(const char* name, F C::*member) {
        // C is deduced apart from T because a pointer to an inherited member has the type of the
        // class that declares it. Such members can therefore be registered directly on the derived
        // class.
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* o, const json& v, LoadContext& ctx, const std::string& p) {
                // A void pointer may only be cast back to the type it came from, so this goes
                // through Component* first. The second cast then adjusts the address where T does
                // not start with its Component part.
                T* self = static_cast<T*>(static_cast<Component*>(o));
                Codec<F>::read(v, self->*member, ctx, p);
            },
            [member](const void* o) {
                const T* self = static_cast<const T*>(static_cast<const Component*>(o));
                return Codec<F>::write(self->*member);
            }});
        return *this;
    }

    // An asset field read on first use (see Codec<AssetRef<T>>): geometry that only
    // drawing reads.
    template <class A, class C>
    ClassBuilder& deferredAsset(const char* name, AssetRef<A> C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* o, const json& v, LoadContext& ctx, const std::string& p) {
                T* self = static_cast<T*>(static_cast<Component*>(o));
                // The extra true picks the deferred overload; the rest matches field().
                Codec<AssetRef<A>>::read(v, self->*member, ctx, p, true);
            },
            [member](const void* o) {
                const T* self = static_cast<const T*>(static_cast<const Component*>(o));
                return Codec<AssetRef<A>>::write(self->*member);
            }});
        return *this;
    }

    template <class R, class C>
    ClassBuilder& method(const char* name, R (C::*m)()) {
        static_assert(std::is_base_of_v<C, T>);
        // The wrapper drops any return value. Its downcast is unchecked, so the component passed
        // in must really be a T.
        info_.methods.push_back(
            MethodInfo{name, ArgKind::None, [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }

    template <class R, class C, class A>
    ClassBuilder& method(const char* name, R (C::*m)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        // Arg is the parameter without const and reference, so a method taking const std::string&
        // is registered with the kind for std::string.
        info_.methods.push_back(MethodInfo{name, argKindOf<Arg>(), [m](Component& c, const MethodArg& a) {
                                               (static_cast<T&>(c).*m)(argValue<Arg>(a));
                                           }});
        return *this;
    }

    // A check of the loaded component (see ClassInfo::checks).
    template <class F>
    ClassBuilder& check(F f) {
        // Runs on the component as a const T, so a check can inspect fields but not repair them.
        info_.checks.push_back([f](const Component& c) { return f(static_cast<const T&>(c)); });
        return *this;
    }

    // Inherits the fields and methods registered for a base class.
    template <class B>
    ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // Stores the type without looking it up, so the base class need not be registered yet.
        info_.bases.push_back(typeid(B));
        return *this;
    }

private:
    ClassInfo& info_;
};

template <class S>
class Registry::StructBuilder {
public:
    explicit StructBuilder(StructInfo& info) : info_(info) {}
    template <class F>
    StructBuilder& field(const char* name, F S::*member) {
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* o, const json& v, LoadContext& ctx, const std::string& p) {
                // A struct's owner is its own address, so one cast is enough, unlike for
                // components.
                Codec<F>::read(v, static_cast<S*>(o)->*member, ctx, p);
            },
            [member](const void* o) { return Codec<F>::write(static_cast<const S*>(o)->*member); }});
        return *this;
    }

private:
    StructInfo& info_;
};

template <class T>
bool Registry::addClass(const char* name, void (*describe)(ClassBuilder<T>&)) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (!std::is_abstract_v<T>)
        info->create = [] {
            auto c = std::make_shared<T>();
            if constexpr (std::is_base_of_v<Component, T>) c->template takeFrameStepsOf<T>();
            return c;
        };
    ClassBuilder<T> b(*info);
    describe(b);
    // The raw pointer must be taken before the next line moves info into the owning map and leaves
    // it null.
    byType_[typeid(T)] = info.get();
    byName_[name] = std::move(info);
    return true;
}

template <class S>
bool Registry::addStruct(const char* name, void (*describe)(StructBuilder<S>&)) {
    // Finds or creates the entry, so describing the same struct again adds to the fields already
    // there.
    auto& info = structs_[typeid(S)];
    info.name = name;
    StructBuilder<S> b(info);
    describe(b);
    return true;
}

template <class E>
bool Registry::addEnum(std::vector<std::pair<std::string, E>> names) {
    auto& list = enums_[typeid(E)];
    // Values are kept as int, the type the enum codec compares with, so they must fit one.
    for (auto& [n, v] : names) list.emplace_back(n, static_cast<int>(v));
    return true;
}

template <class T>
using ClassBuilder = Registry::ClassBuilder<T>;
template <class S>
using StructBuilder = Registry::StructBuilder<S>;

}  // namespace hh

// Declares the describe function first so that the static bool can take its address, and ends with
// the function's header so that the braces after the macro become its body. Type is pasted into
// identifiers, so it must be a plain name without "::". Source files initialise in no fixed order,
// so a body must not rely on other classes being registered.
#define HH_REGISTER_COMPONENT(Type)                                                                      \
    static void hhDescribe_##Type(::hh::Registry::ClassBuilder<Type>& c);                                \
    [[maybe_unused]] static const bool hhRegistered_##Type =                                             \
        ::hh::Registry::global().addClass<Type>(#Type, &hhDescribe_##Type);                              \
    static void hhDescribe_##Type([[maybe_unused]] ::hh::Registry::ClassBuilder<Type>& c)

// Fields find the struct by its C++ type; the name given here appears in messages about unknown
// fields.
#define HH_REGISTER_STRUCT(Type)                                                                         \
    static void hhDescribeStruct_##Type(::hh::Registry::StructBuilder<Type>& c);                         \
    [[maybe_unused]] static const bool hhRegisteredStruct_##Type =                                       \
        ::hh::Registry::global().addStruct<Type>(#Type, &hhDescribeStruct_##Type);                       \
    static void hhDescribeStruct_##Type([[maybe_unused]] ::hh::Registry::StructBuilder<Type>& c)

// Takes pairs such as {"Left", Side::Left}. It is variadic because the preprocessor splits
// arguments at commas inside braces.
#define HH_REGISTER_ENUM(Type, ...)                                                                      \
    [[maybe_unused]] static const bool hhRegisteredEnum_##Type =                                         \
        ::hh::Registry::global().addEnum<Type>({__VA_ARGS__})
