/*
 * Passes a component's delayed calls and sequences to its world's scheduler, and reports changes
 * of its enabled flag to its object. Delayed calls name a method, which must be found in the class
 * registry first. The world is reached through the object, so these calls need a component that is
 * already attached.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh {

Component::~Component() = default;

Time& Component::time() const { return world().time(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Until the object is live only the flag is recorded.
    if (object_ && object_->live_) object_->refreshComponent(*this, object_->activeInHierarchy());
}

// typeid of the dereferenced pointer gives the most derived class, not Component.
const ClassInfo* Component::classInfo() const { return Registry::global().find(typeid(*this)); }

std::string Component::typeName() const {
    auto* info = classInfo();
    return info ? info->name : std::string(typeid(*this).name());
}

namespace {
// Null covers both an unregistered class and an unregistered method; the callers then schedule
// nothing.
const MethodInfo* lookUp(const Component& c, std::string_view method) {
    auto* info = c.classInfo();
    const MethodInfo* m = info ? info->method(method) : nullptr;
    if (!m) logError("invoke", "{}: no method '{}' registered on {}", c.object().path(), method, c.typeName());
    return m;
}
}  // namespace

void Component::invoke(std::string_view method, float delay) {
    if (auto* m = lookUp(*this, method)) world().scheduler().invoke(*this, *m, delay);
}

void Component::invokeRepeating(std::string_view method, float delay, float interval) {
    if (auto* m = lookUp(*this, method)) world().scheduler().invoke(*this, *m, delay, interval);
}

// The name goes on without a registry lookup, so an unknown one logs no error here.
void Component::cancelInvoke(std::string_view method) { world().scheduler().cancelInvoke(*this, method); }
void Component::cancelInvoke() { world().scheduler().cancelInvoke(*this); }
bool Component::isInvoking(std::string_view method) const { return world().scheduler().isInvoking(*this, method); }
bool Component::isInvoking() const { return world().scheduler().isInvoking(*this); }

SequenceHandle Component::startSequence(Sequence s) { return startSequence(std::string(), std::move(s)); }

SequenceHandle Component::startSequence(std::string name, Sequence s) {
    // Tests the object's activity and not the enabled flag, so a disabled component can still
    // start a sequence.
    if (!object_->activeInHierarchy() || destroyed_) {
        logWarn("sequence", "{}: sequence '{}' not started, the object is inactive", object_->path(), name);
        return {};
    }
    return world().scheduler().start(*this, std::move(name), std::move(s));
}

void Component::stopSequence(SequenceHandle h) { world().scheduler().stop(h); }
void Component::stopSequence(std::string_view name) { world().scheduler().stop(*this, name); }
void Component::stopAllSequences() { world().scheduler().stopAll(*this); }
bool Component::isRunning(SequenceHandle h) const { return world().scheduler().isRunning(h); }

}  // namespace hh
