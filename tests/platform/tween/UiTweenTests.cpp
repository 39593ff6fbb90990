// The interface tweens take any component with the member they change. The real
// interface classes are checked here at compile time (the tween tests do not link the
// interface); a stand-in with the same members runs them.

#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hh::test {
namespace {

static_assert(tween::AnchoredTarget<RectTransform>);
static_assert(tween::ColorTarget<Image>);
static_assert(tween::ColorTarget<Text>);
static_assert(tween::FillTarget<Image>);
static_assert(!tween::FillTarget<Text>);

class Swatch : public Component {
public:
    Color color = colors::white;
    Vec2 anchoredPosition{0, 0};
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }

private:
    float fill_ = 0.5f;
};

constexpr float kStep = 1.0f / 60.0f;

TEST(UiTweens, ColourFadePositionAndFillReachTheirEnds) {
    World world{WorldConfig{HH_TEST_DATA}};
    auto* s = world.createObject("Pointer").addComponent<Swatch>();
    tween::color(*s, {0, 1, 0, 1}, 1.5f);
    tween::anchoredPosition(*s, {120, -40}, 0.5f).ease(Ease::InBack);
    world.runFor(1.0f, kStep);
    EXPECT_GT(s->color.r, 0);  // still on its way to green
    world.runFor(0.6f, kStep);
    EXPECT_EQ(s->color, (Color{0, 1, 0, 1}));
    tween::fade(*s, 0.25f, 0.2f);
    tween::imageFill(*s, s->fillAmount() + 1, 0.5f);
    world.runFor(1.0f, kStep);
    EXPECT_EQ(s->color, (Color{0, 1, 0, 0.25f}));
    EXPECT_EQ(s->anchoredPosition, Vec2(120, -40));
    EXPECT_EQ(s->fillAmount(), 1);
}

}  // namespace
}  // namespace hh::test
