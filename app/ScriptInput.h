#pragma once
// Reading scenario scripts, which come from outside: a parse with bounded size and
// depth that names the place of every fault, and the typed optional fields of a step.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace hh::app {

inline constexpr std::size_t kMaxScriptBytes = 8u << 20;  // larger files are refused unread
inline constexpr int kMaxScriptDepth = 64;                 // levels of objects and lists

// Parses a script's text. Nothing, with "label: /pointer: message" in error, when the
// text is not JSON, holds a number beyond double range, is larger than kMaxScriptBytes
// or nests deeper than kMaxScriptDepth.
std::optional<nlohmann::json> parseScript(const std::string& text, const std::string& label, std::string& error);

// Optional fields of a step: `out` stays as it is when the field is absent; a field of
// another type, a number that is not finite or outside [lo, hi], answers a message that
// names the field.
std::optional<std::string> optText(const nlohmann::json& step, const char* name, std::string& out);
std::optional<std::string> optFlag(const nlohmann::json& step, const char* name, bool& out);
std::optional<std::string> optNumber(const nlohmann::json& step, const char* name, double& out, double lo, double hi);
std::optional<std::string> optInt(const nlohmann::json& step, const char* name, long long& out, long long lo, long long hi);

std::string numberText(double v);  // as a person writes it: 3600, 0.0001, 1e+09

// A list of three finite numbers within +-limit (positions, Euler angles).
std::optional<std::string> checkVec3(const nlohmann::json& step, const char* name, double limit);

}  // namespace hh::app
