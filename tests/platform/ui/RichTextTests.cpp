/*
 * Checks how text with colour and size tags is split into runs, each with its own text, colour and
 * font size. The parser starts from a base colour and size, changes them as tags open and restores
 * them as tags close, and leaves anything it can't read as a tag in the text. The Text element
 * builds on the same parsing, so its runs are checked against edits to its fields.
 */
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

// A grey that none of the tags used here produce, so a run left in the base colour can't pass for
// a tagged one.
const Color kBase{0.2f, 0.2f, 0.2f, 1};

std::vector<TextRun> parse(std::string_view s) { return parseRichText(s, kBase, 14); }

TEST(RichText, ColourTagMakesASecondRun) {
    auto runs = parse("Your Reward: <color=red>73</color>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (TextRun{"Your Reward: ", kBase, 14}));
    EXPECT_EQ(runs[1], (TextRun{"73", colors::red, 14}));
}

TEST(RichText, SizeTagMakesOneRunOfThatSize) {
    auto runs = parse("<size=25>50%</size>");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (TextRun{"50%", kBase, 25}));
}

TEST(RichText, TagsNestAndCloseInnermostFirst) {
    // Closing a tag brings back the values from before it opened: after the blue c, d is red again
    // at 30, then e is red at 14, and f has the base values.
    auto runs = parse("<color=red>a<size=30>b<color=#0000ff>c</color>d</size>e</color>f");
    const Color blue{0, 0, 1, 1};
    EXPECT_EQ(runs, (std::vector<TextRun>{{"a", colors::red, 14},
                                          {"b", colors::red, 30},
                                          {"c", blue, 30},
                                          {"d", colors::red, 30},
                                          {"e", colors::red, 14},
                                          {"f", kBase, 14}}));
}

TEST(RichText, ColourValuesByNameAndHexInEitherCase) {
    struct Case {
        const char* text;
        Color color;
    };
    // Names, hex digits and the tag itself work in either case, and the value may be quoted. Two
    // more hex digits give the alpha: 80 is 128 / 255.
    const Case cases[] = {
        {"<color=#00ffff>Crystal Orb</color>", {0, 1, 1, 1}},
        {"<color=#87CEEB>world</color>", {0x87 / 255.0f, 0xCE / 255.0f, 0xEB / 255.0f, 1}},
        {"<color=purple>power</color>", {0.5f, 0, 0.5f, 1}},
        {"<color=\"red\">lost</color>", colors::red},
        {"<COLOR=Red>lost</COLOR>", colors::red},
        {"<color=#ff000080>half</color>", {1, 0, 0, 128 / 255.0f}},
    };
    for (auto& c : cases) {
        auto runs = parse(c.text);
        ASSERT_EQ(runs.size(), 1u) << c.text;
        EXPECT_NEAR(runs[0].color.r, c.color.r, 1e-3) << c.text;
        EXPECT_NEAR(runs[0].color.g, c.color.g, 1e-3) << c.text;
        EXPECT_NEAR(runs[0].color.b, c.color.b, 1e-3) << c.text;
        EXPECT_NEAR(runs[0].color.a, c.color.a, 1e-3) << c.text;
    }
}

TEST(RichText, UnknownAndBrokenTagsAreShownAsText) {
    // Each string has to come back whole as one run, so a mistake stays visible and no text is
    // lost. Among them are closing tags with nothing open, a tag with no end, and sizes that are
    // zero, negative, fractional or too large.
    const char* cases[] = {
        "<b>bold</b>",           "<color=>x</color>",    "<color=nosuch>x</color>", "<color=#12345>x",
        "<color=#gg0000>x",      "<size=abc>x</size>",   "<size=-4>x</size>",       "<size=0>x",
        "<size=25.5>x",          "<color=red",           "</color>stray",           "</size>",
        "a < b > c",             "<",                    ">",                       "<>",
        "<=red>x",               "<color red>x</color>", "<<<",                     "<size=99999>x",
    };
    for (const char* text : cases) {
        auto runs = parse(text);
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0], (TextRun{text, kBase, 14})) << text;
        EXPECT_EQ(stripRichText(text), text);
    }
}

TEST(RichText, BrokenPiecesStayTextBesideWorkingTags) {
    // No size is open here, so the closing size tag is plain text and doesn't end the colour.
    auto runs = parse("x<color=red>y</size>z<b>");  // unclosed colour lasts to the end
    EXPECT_EQ(runs, (std::vector<TextRun>{{"x", kBase, 14}, {"y</size>z<b>", colors::red, 14}}));
    EXPECT_EQ(stripRichText("a <color=red>b</color> <size=3>c</size>"), "a b c");
    EXPECT_TRUE(parse("").empty());
    // Tags around nothing leave no empty run behind.
    EXPECT_TRUE(parse("<color=red></color>").empty());
}

TEST(RichText, TagColourTakesTheBaseAlpha) {
    auto runs = parseRichText("<color=red>fading</color>", {1, 1, 1, 0.5f}, 14);
    ASSERT_EQ(runs.size(), 1u);
    // The name red brings no transparency of its own, so text that is fading out keeps fading
    // inside a tag.
    EXPECT_EQ(runs[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST(TextElement, KeepsItsRawTextAndFollowsEdits) {
    Text t;
    t.text = "<size=25>50%</size>";
    t.color = colors::white;
    EXPECT_EQ(t.runs().size(), 1u);
    EXPECT_EQ(t.text, "<size=25>50%</size>");
    EXPECT_EQ(t.plainText(), "50%");
    t.text = "Coins: <color=yellow>170</color>";
    // The fields are plain members changed without a setter, so runs() has to notice a new text,
    // font size or richText flag by itself.
    ASSERT_EQ(t.runs().size(), 2u);
    EXPECT_EQ(t.runs()[1].text, "170");
    t.fontSize = 40;
    EXPECT_EQ(t.runs()[0].fontSize, 40);
    t.richText = false;
    // With rich text off the tags are ordinary characters, and the whole string is one run.
    ASSERT_EQ(t.runs().size(), 1u);
    EXPECT_EQ(t.runs()[0].text, t.text);
}

}  // namespace
}  // namespace hh::test
