// The shared text parser reads valid text into exactly the document the library's own
// parser makes (every value of the same type, not merely equal), and refuses what the
// library refuses.

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hh::test {
namespace {

using nlohmann::json;

// Equal and of the same types all the way down: 1 (unsigned), 1 (signed) and 1.0 differ.
::testing::AssertionResult sameDocument(const json& got, const json& want, const std::string& at = "") {
    // The type goes first because the library's == treats 1 and 1.0 as equal. Once the types
    // agree, the branches below need to ask only want what it is.
    if (got.type() != want.type())
        return ::testing::AssertionFailure() << (at.empty() ? "/" : at) << ": " << got.type_name() << " "
                                             << got.dump() << " instead of " << want.type_name() << " " << want.dump();
    if (want.is_object()) {
        // Equal sizes plus every wanted key being present means that got has no extra keys either,
        // so one pass over want is enough.
        if (got.size() != want.size()) return ::testing::AssertionFailure() << at << ": keys differ";
        for (auto& [k, v] : want.items()) {
            // Must come before got[k]: got is const, and reading a missing key of a const json
            // object is undefined.
            if (!got.contains(k)) return ::testing::AssertionFailure() << at << ": no key " << k;
            if (auto r = sameDocument(got[k], v, at + "/" + k); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (want.is_array()) {
        if (got.size() != want.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
        for (size_t i = 0; i < want.size(); ++i)
            if (auto r = sameDocument(got[i], want[i], at + "/" + std::to_string(i)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (want.is_number_float()) {
        const double a = got.get<double>(), b = want.get<double>();
        // Compares the bits, because == would let 0.0 pass for -0.0 and hide a lost sign.
        if (std::memcmp(&a, &b, sizeof a) != 0)
            return ::testing::AssertionFailure() << at << ": " << got.dump() << " instead of " << want.dump();
        return ::testing::AssertionSuccess();
    }
    // Strings, integers, booleans and null end up here, where the library's own comparison is
    // exact enough because the types already match.
    if (got != want) return ::testing::AssertionFailure() << at << ": " << got.dump() << " instead of " << want.dump();
    return ::testing::AssertionSuccess();
}

TEST(JsonTextReading, ValidTextGivesTheLibrarysDocument) {
    // Many entries sit on an edge. 18446744073709551615 is the largest unsigned 64-bit value, and
    // the next number up no longer fits an integer, so the library stores it as a double. 1e-400
    // is too small for a double and is read as zero rather than refused, unlike 1e400. The raw
    // UTF-8 line holds the last code points before and after the surrogates' range and the very
    // last one, U+10FFFF.
    const char* cases[] = {
        R"({"a": 1, "b": -1, "c": -0, "d": 0, "e": 1.0, "f": -0.0, "g": 2.5e3, "h": 1E-2, "i": 7e+1})",
        R"([18446744073709551615, 18446744073709551616, 9223372036854775807, -9223372036854775808,
            -9223372036854775809, 123456789012345678901234567890])",
        R"([0.1, 0.30000000000000004, 1.7976931348623157e308, 2.2250738585072014e-308, 5e-324, 1e-400, 4.9e-324])",
        R"({"k": "v", "k": "last wins", "": "empty key"})",
        R"(["plain", "esc \" \\ \/ \b \f \n \r \t", "\u00e9\u20ac\ud83d\ude00", "caf\u00c3", "\u0000"])",
        "[\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBF \xF4\x8F\xBF\xBF \x7F\"]",
        " \t\r\n{ \"nested\" : [ [ ], { }, [ { \"x\" : [ true , false , null ] } ] ] } \n",
        "\xEF\xBB\xBF{\"after a byte-order mark\": 1}",
        "42",
        "\"just a string\"",
        "null",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        json got;
        std::string error;
        ASSERT_TRUE(parseJsonText(text, got, error)) << error;
        EXPECT_TRUE(sameDocument(got, json::parse(text)));
    }
}

TEST(JsonTextReading, RefusesWhatTheLibraryRefuses) {
    // The byte strings are each invalid UTF-8 in their own way: an overlong form, an encoded
    // surrogate, a code point past U+10FFFF, a sequence cut short, a lone continuation byte and a
    // lead byte that cannot occur. "[1]]" and "{"a": 1}{}" check that nothing may follow a
    // complete value.
    const char* cases[] = {
        "", " ", "[1,]", R"({"a": 1,})", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "[+1]", "[1 2]", R"({"a" 1})",
        R"({a: 1})", "[tru]", "[nul]", "[True]", "[1] x", "[1]]", "[\"\x01\"]", "[\"open]", "[\"\\x\"]",
        "[\"\xC0\x80\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]", "[\"\x80\"]",
        "[\"\xF5\x80\x80\x80\"]", "[1e400]", "[-1e400]", "[\"\\ud800\"]", "{\"a\": 1}{}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        json got;
        std::string error;
        EXPECT_FALSE(parseJsonText(text, got, error));
        // Asks the library as well, so a text that it does accept shows up as a wrong entry in the
        // list.
        EXPECT_FALSE(json::accept(text));
        EXPECT_NE(error.find("syntax error at line"), std::string::npos) << error;
    }
}

// Nesting is counted the same way: exactly at the limit is read, one past it is not.
TEST(JsonTextReading, NestingLimitHoldsForEveryValidText) {
    // Four brackets deep, read once with a limit of 4 and once with 3. The object text further
    // down also has four levels, since the empty innermost {} counts.
    const std::string deep = std::string(4, '[') + std::string(4, ']');
    json out;
    std::string error;
    EXPECT_TRUE(parseJsonText(deep, out, error, QuoteText::Yes, 4)) << error;
    EXPECT_FALSE(parseJsonText(deep, out, error, QuoteText::Yes, 3));
    EXPECT_NE(error.find("nested deeper than 3 levels"), std::string::npos) << error;
    EXPECT_FALSE(parseJsonText(R"({"a": {"b": {"c": {}}}})", out, error, QuoteText::Yes, 3));
}

TEST(JsonTextReading, EveryProjectFileReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(defaultAssetsRoot())) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps line ends as they are on disk, so both parsers see the file's real
        // bytes.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json got;
        std::string error;
        ASSERT_TRUE(parseJsonText(text.str(), got, error)) << error;
        EXPECT_TRUE(sameDocument(got, json::parse(text.str())));
        ++files;
    }
    // Guards against a walk that finds few or no JSON files, which would otherwise pass without
    // comparing anything.
    EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace hh::test
