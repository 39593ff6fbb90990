/*
 * Reduces a running world to one 64-bit number and keeps the record of store values that goes into
 * it. TapeStore notes a key on its first use and mirrors later writes, so the digest reads its
 * copy instead of asking the inner store. One running hash takes in scenes, clock, objects,
 * characters and store values; its result depends on the order of the bytes, so that sequence must
 * stay fixed for digests to be comparable.
 */
#include "app/StateDigest.h"

#include "platform/core/DebugState.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace hh::app {

namespace {

// Passed as the default of a string read; getting it back is taken to mean that the key holds no
// string.
constexpr std::string_view kProbe = "\x01probe\x02";

// FNV-1a over the bytes given.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void text(std::string_view s) {
        std::uint64_t n = s.size();
        // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
        // "bc" feed different bytes.
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    template <class T>
    void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // Field by field, so the hash does not depend on how Vec3 is laid out.
    void vec(const Vec3& v) {
        value(v.x);
        value(v.y);
        value(v.z);
    }
};

}  // namespace

// Must run before the inner store is written, or a key's new value would be recorded as its old
// one. An absent key is kept as an empty optional, and later calls for a known key change nothing.
void TapeStore::touch(std::string_view key) {
    if (values_.find(key) != values_.end()) return;
    std::optional<StoreValue> v;
    if (inner_->hasKey(key)) {
        // A key holds one type; a read as another type answers the default, so two
        // defaults tell which type it holds.
        if (std::string s = inner_->getString(key, kProbe); s != kProbe) v = s;
        else if (int a = inner_->getInt(key, INT_MIN), b = inner_->getInt(key, INT_MAX); a == b) v = a;
        else v = inner_->getFloat(key);
    }
    values_.emplace(std::string(key), v);
    // Both maps start alike, but the setters update only values_, so this one keeps the earlier
    // value.
    firstSeen_.emplace(std::string(key), v);
}

int TapeStore::getInt(std::string_view key, int def) {
    touch(key);
    return inner_->getInt(key, def);
}
float TapeStore::getFloat(std::string_view key, float def) {
    touch(key);
    return inner_->getFloat(key, def);
}
std::string TapeStore::getString(std::string_view key, std::string_view def) {
    touch(key);
    return inner_->getString(key, def);
}
void TapeStore::setInt(std::string_view key, int v) {
    touch(key);
    inner_->setInt(key, v);
    // touch() has made sure the entry exists, so find() cannot return end() here.
    values_.find(key)->second = v;
}
void TapeStore::setFloat(std::string_view key, float v) {
    touch(key);
    inner_->setFloat(key, v);
    values_.find(key)->second = v;
}
void TapeStore::setString(std::string_view key, std::string_view v) {
    touch(key);
    inner_->setString(key, v);
    values_.find(key)->second = std::string(v);
}
bool TapeStore::hasKey(std::string_view key) {
    touch(key);
    return inner_->hasKey(key);
}

// values_ still knows the keys handed out, so touch() does not list them a second time.
TapeStore::Values TapeStore::takeFirstSeen() { return std::exchange(firstSeen_, {}); }

bool isHostKey(std::string_view key) {
    return key.starts_with(kHostKeyPrefix) || key == "graphicsQuality" || key == "dynamicResolution";
}

std::uint64_t stateDigest(World& world) {
    Hash h;
    for (Scene* s : world.scenes().loadedScenes()) h.text(s->name());
    Scene* active = world.scenes().activeScene();
    h.text(active ? active->name() : "");
    h.value(world.time().preciseTime());
    h.value(world.time().timeScale());
    for (Object* o : world.allObjects(true)) {
        h.text(o->name());
        h.value(o->activeSelf());
        h.vec(o->transform().position());
        Quat q = o->transform().rotation();
        h.value(q.x);
        h.value(q.y);
        h.value(q.z);
        h.value(q.w);
    }
    for (auto& c : characterDebugStates(world, false)) {
        h.text(c.name);
        h.text(c.mode);
        h.value(c.searchState);
        h.value(c.catchState);
        h.value(c.seesPlayer);
        h.vec(c.lastNoticed.value_or(Vec3(0, 0, 0)));
    }
    // Without a TapeStore as the world's store, no store values enter the digest.
    if (auto* tape = dynamic_cast<TapeStore*>(world.service<Store>()))
        for (auto& [key, v] : tape->values()) {
            if (isHostKey(key)) continue;  // the window's own settings, not the game's
            h.text(key);
            // The type goes in before the value: int 0 and float 0 have the same bytes but must
            // differ. -1 marks an absent key.
            h.value(v ? static_cast<int>(v->index()) : -1);
            if (!v) continue;
            if (auto* i = std::get_if<int>(&*v)) h.value(*i);
            else if (auto* f = std::get_if<float>(&*v)) h.value(*f);
            else h.text(std::get<std::string>(*v));
        }
    return h.h;
}

std::string digestText(std::uint64_t d) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d));
    return buf;
}

}  // namespace hh::app
