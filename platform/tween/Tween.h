#pragma once
// Tweens: a value of an object or component moved to an end value over a time.
//
//   tween::scale(coin.transform(), vec::one, 0.3f).delay(d).ease(Ease::OutBack);
//   tween::moveLocalAxis(mouse, Axis::Z, 6.16f, 0.5f).onComplete([this] { ... });
//   tween::imageFill(*bar, bar->fillAmount() - 0.2f, 1.0f);
//
// Rules:
// - Tweens run after the frame's delayed calls and sequences, on scaled game time: they
//   stand still at time scale 0. A tween made during a frame starts counting from that
//   frame's time, as a delayed call does.
// - A tween reads its start value when it starts, after its delay: whatever changes the
//   target before then is where it starts from.
// - The default easing is Ease::OutQuad. onComplete runs once, after the last loop; a
//   killed tween stops where it is and never calls it.
// - A tween holds a weak handle to its target; it is killed, without its callback,
//   when the target (object or component) is destroyed or its scene unloads. It keeps
//   running while the target is inactive.
// - A target may carry any number of tweens at once; tweens of the same value all run
//   and the one made last writes last.

#include "platform/core/Component.h"
#include "platform/core/Service.h"
#include "platform/tween/Ease.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hh {

class Scene;
class Tween;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops go there and back in turn
};

enum class Axis { X, Y, Z };

// A handle to a running tween; its setters configure the tween and chain. Setting them
// right after making the tween is safe: the tween first moves in the tween pass. A
// handle of a finished or killed tween does nothing.
class Tweener {
public:
    Tweener() = default;

    Tweener& delay(float seconds);                                    // wait before starting
    Tweener& ease(Ease e);
    Tweener& onComplete(std::function<void()> f);                     // once, after the last loop
    Tweener& loops(int count, LoopType type = LoopType::Restart);     // count < 0: forever

    void kill();      // stops where it is; onComplete is not called
    void complete();  // jumps to the end value and calls onComplete
    bool active() const;  // running or waiting for its delay
    explicit operator bool() const { return active(); }

private:
    friend class Tween;
    Tweener(Tween* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    Tween* owner_ = nullptr;
    std::uint64_t id_ = 0;
};

namespace tween {

// What a tween changes. begin() reads the start value when the tween starts; apply()
// writes the value at an eased fraction k (which may leave 0..1).
class Track {
public:
    virtual ~Track() = default;
    virtual void begin() = 0;
    virtual void apply(float k) = 0;
};

inline float mix(float a, float b, float k) { return a + (b - a) * k; }
inline Vec2 mix(const Vec2& a, const Vec2& b, float k) { return a + (b - a) * k; }
inline Vec3 mix(const Vec3& a, const Vec3& b, float k) { return a + (b - a) * k; }
inline Color mix(const Color& a, const Color& b, float k) {
    return {mix(a.r, b.r, k), mix(a.g, b.g, k), mix(a.b, b.b, k), mix(a.a, b.a, k)};
}

// A value read and written through two functions, mixed linearly.
template <class V>
class ValueTrack final : public Track {
public:
    ValueTrack(std::function<V()> get, std::function<void(const V&)> set, const V& to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void begin() override { from_ = get_(); }
    void apply(float k) override { set_(mix(from_, to_, k)); }

private:
    std::function<V()> get_;
    std::function<void(const V&)> set_;
    V from_{};
    V to_;
};

template <class V>
std::unique_ptr<Track> valueTrack(std::function<V()> get, std::function<void(const V&)> set, const V& to) {
    return std::make_unique<ValueTrack<V>>(std::move(get), std::move(set), to);
}

}  // namespace tween

// The tweens of a world.
class Tween : public Service {
public:
    explicit Tween(World& world);
    ~Tween() override;

    static Tween& of(World& w);  // the world's tweens, made on first use

    // Starts a tween of target, or of one of its components (then that component is the
    // target). Negative times are logged and taken as 0.
    Tweener start(Object& target, Component* component, std::unique_ptr<tween::Track> track, float seconds);

    int kill(const Transform& t);  // the tweens of the object's transform; the number killed
    int kill(const Component& c);  // the tweens of a component
    int kill(const Object& o);     // every tween of the object and of its components
    void killAll();
    int count() const;                   // running tweens, waiting ones included
    int countOf(const Object& o) const;  // those of the object and its components

    void afterSequences(World& w, float dt) override;
    void sceneUnloading(World& w, Scene& s) override;

private:
    friend class Tweener;
    struct Record;
    Record* find(std::uint64_t id) const;
    void finish(Record& r);  // to the end value, then the callback
    void compact();

    World& world_;
    std::vector<std::unique_ptr<Record>> records_;
    std::uint64_t nextId_ = 1;
    bool stepping_ = false;
};

namespace tween {

// Transforms.
Tweener move(Transform& t, const Vec3& to, float seconds);                    // world position
Tweener moveLocal(Transform& t, const Vec3& to, float seconds);
Tweener moveLocalAxis(Transform& t, Axis axis, float to, float seconds);      // one local position axis
Tweener rotate(Transform& t, const Vec3& eulerDegrees, float seconds);        // world rotation, the short way
Tweener rotateLocal(Transform& t, const Vec3& eulerDegrees, float seconds);   // local rotation, the short way
Tweener scale(Transform& t, const Vec3& to, float seconds);                   // local scale
Tweener scale(Transform& t, float to, float seconds);                         // uniform local scale
Tweener scaleAxis(Transform& t, Axis axis, float to, float seconds);          // one local scale axis

// A float of the owner's, from one value to another, written through a setter. The
// tween dies with its owner, so the setter may use it freely.
Tweener value(Component& owner, float from, float to, float seconds, std::function<void(float)> setter);
Tweener value(Object& owner, float from, float to, float seconds, std::function<void(float)> setter);

// Interface elements. These take any component with the member they change, so that
// the interface model and the tweens do not depend on each other.
template <class T>
concept AnchoredTarget = std::derived_from<T, Component> && requires(T& t) {
    { t.anchoredPosition } -> std::convertible_to<Vec2>;
};
template <class T>
concept ColorTarget = std::derived_from<T, Component> && requires(T& t) {
    { t.color } -> std::convertible_to<Color>;
};
template <class T>
concept FillTarget = std::derived_from<T, Component> && requires(T& t, float f) {
    { t.fillAmount() } -> std::convertible_to<float>;
    t.setFillAmount(f);
};

template <AnchoredTarget R>
Tweener anchoredPosition(R& rect, const Vec2& to, float seconds) {  // a RectTransform's
    R* r = &rect;
    return Tween::of(rect.world()).start(
        rect.object(), &rect,
        valueTrack<Vec2>([r] { return Vec2(r->anchoredPosition); }, [r](const Vec2& v) { r->anchoredPosition = v; }, to),
        seconds);
}

template <ColorTarget G>
Tweener color(G& graphic, const Color& to, float seconds) {  // an Image's or Text's
    G* g = &graphic;
    return Tween::of(graphic.world()).start(
        graphic.object(), &graphic,
        valueTrack<Color>([g] { return Color(g->color); }, [g](const Color& c) { g->color = c; }, to), seconds);
}

template <ColorTarget G>
Tweener fade(G& graphic, float alpha, float seconds) {  // the alpha of an Image's or Text's colour
    G* g = &graphic;
    return Tween::of(graphic.world()).start(
        graphic.object(), &graphic,
        valueTrack<float>([g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, alpha), seconds);
}

template <FillTarget I>
Tweener imageFill(I& image, float to, float seconds) {  // an Image's fill amount (which it keeps in 0..1)
    I* i = &image;
    return Tween::of(image.world()).start(
        image.object(), &image,
        valueTrack<float>([i] { return static_cast<float>(i->fillAmount()); }, [i](const float& f) { i->setFillAmount(f); },
                          to),
        seconds);
}

int kill(const Transform& t);  // see Tween::kill
int kill(const Component& c);
int killAll(const Object& o);

}  // namespace tween

}  // namespace hh
