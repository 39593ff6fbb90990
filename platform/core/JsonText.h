#pragma once
// Parses the text of a data file into JSON without ever throwing: a syntax error, a
// number beyond the range of a double or nesting past the limit becomes one message
// "syntax error at line L, column C: ...". Every loader of files parses through here.

#include <nlohmann/json.hpp>

#include <string>

namespace hh {

constexpr int kMaxJsonDepth = 256;  // levels of nested lists and objects a data file may use

enum class QuoteText {
    Yes,  // the message may quote the text read last (handy in scenes and sounds)
    No    // never: the file holds a secret (settings and their SDK key)
};

std::string jsonPointerKey(const std::string& key);           // escapes ~ and / of a JSON pointer token
std::string textPosition(const std::string& text, std::size_t byte);  // "line L, column C" of a byte

// The end of the JSON number that starts at p, or null when none does there; integer
// tells whether it has neither a fraction nor an exponent. For readers that take numbers
// straight from the text.
const char* jsonNumberEnd(const char* p, const char* end, bool& integer);

// True with out set; false with error set (without the file name: callers prefix it).
bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& error,
                   QuoteText quote = QuoteText::Yes, int maxDepth = kMaxJsonDepth);

}  // namespace hh
