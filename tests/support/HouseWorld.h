#pragma once
// The real house (DemonRealm from the project's build list) on a memory store, one frame
// in, with the characters a test does without switched off.

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace hh::test {

class HouseWorld : public ::testing::Test {
protected:
    void loadHouse(std::initializer_list<const char*> offstage) {
        world.provide<Store>(std::make_unique<MemoryStore>());
        world.scenes().loadBuildList();
        ASSERT_TRUE(world.scenes().loadNow("DemonRealm"));
        world.step(1.0f / 60.0f);
        for (const char* who : offstage)
            if (Object* o = world.find(who)) o->setActive(false);
    }

    World world;
};

}  // namespace hh::test
