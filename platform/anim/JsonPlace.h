#pragma once
// A place in a data file while it is read: a chain of keys and list indices on the
// reader's stack, written out as a JSON pointer ("/tracks/3/keys/7") only when a fault
// is reported there, so that reading a file without faults builds no strings for its places.

#include <cstddef>
#include <string>
#include <string_view>

namespace hh {

class JsonPlace {
public:
    // The place of the value a reader was given (a pointer such as "" or "/states/2").
    explicit JsonPlace(const std::string& root) : root_(&root) {}
    // A field below parent; key is a literal field name, written as it is.
    JsonPlace(const JsonPlace& parent, std::string_view key) : parent_(&parent), key_(key) {}
    JsonPlace(const JsonPlace& parent, const char* key) : JsonPlace(parent, std::string_view(key)) {}
    // An entry of a list below parent.
    JsonPlace(const JsonPlace& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    JsonPlace(const JsonPlace&) = delete;
    JsonPlace& operator=(const JsonPlace&) = delete;

    std::string str() const {
        std::string out;
        append(out);
        return out;
    }

private:
    void append(std::string& out) const {
        if (root_) {
            out += *root_;
            return;
        }
        parent_->append(out);
        out += '/';
        if (isIndex_) out += std::to_string(index_);
        else out += key_;
    }

    const std::string* root_ = nullptr;
    const JsonPlace* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

}  // namespace hh
