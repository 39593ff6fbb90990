// The baked meshes kept in the data directory between runs, one entry for each of the
// last few sets of walkable geometry and bake settings (a house is baked once alone and
// again with its basement added: both are kept). An entry holds the digest it was baked
// from, then Detour's tile data and a checksum of it. A mesh is taken only when an entry
// of its digest is there and the whole file is intact; anything else (a house not in
// it, a short or damaged file) is baked again, and the fresh mesh is written in front
// of the file's other entries (of a damaged file, none is kept).
//
//   "HHNAV2\0\0", entry count (4), then per entry:
//   digest (8 bytes), data size (4), data checksum (8), data

#include "platform/core/Log.h"
#include "platform/nav/Navigation_local.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace hh {

namespace {

constexpr char kMagic[8] = {'H', 'H', 'N', 'A', 'V', '2', 0, 0};
constexpr char kOldMagic[8] = {'H', 'H', 'N', 'A', 'V', '1', 0, 0};  // one mesh: baked again, quietly
constexpr std::uint32_t kMaxData = 64u << 20;
constexpr std::uint32_t kMaxEntries = 8;
constexpr std::size_t kEntryHeader = 8 + 4 + 8;

struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    void f(float v) { bytes(&v, sizeof v); }
    void u(std::uint64_t v) { bytes(&v, sizeof v); }
};

}  // namespace

std::uint64_t navDigest(const NavGeometry& g, const NavBakeSettings& s) {
    Fnv d;
    d.bytes(kMagic, sizeof kMagic);
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight}) d.f(v);
    d.u(g.walkable.size());
    d.bytes(g.walkable.data(), g.walkable.size() * sizeof(Vec3));
    d.u(g.obstacles.size());
    for (const auto& o : g.obstacles) {
        d.u(o.size());
        d.bytes(o.data(), o.size() * sizeof(Vec3));
    }
    return d.h;
}

namespace {

struct Entry {
    std::uint64_t digest = 0;
    std::string_view data;  // into the file's bytes
};

template <class T>
T take(const std::string& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// The entries of a whole, intact cache file; false (with what is wrong and where) when
// it is not one. A file of the old one-mesh layout is not wrong, it only has no entries.
bool readEntries(const std::string& b, std::vector<Entry>& out, std::string& why) {
    out.clear();
    if (b.size() >= sizeof kOldMagic && std::memcmp(b.data(), kOldMagic, sizeof kOldMagic) == 0) return true;
    if (b.size() < sizeof kMagic + 4 || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a navigation cache";
        return false;
    }
    const auto count = take<std::uint32_t>(b, 8);
    if (count > kMaxEntries) {
        why = fmt::format("byte 8: {} entries (at most {})", count, kMaxEntries);
        return false;
    }
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (b.size() - at < kEntryHeader) {
            why = fmt::format("byte {}: entry {} is cut short", at, i);
            return false;
        }
        const auto digest = take<std::uint64_t>(b, at);
        const auto size = take<std::uint32_t>(b, at + 8);
        const auto checksum = take<std::uint64_t>(b, at + 12);
        if (size == 0 || size > kMaxData || size > b.size() - at - kEntryHeader) {
            why = fmt::format("byte {}: a data size of {} is out of range", at + 8, size);
            return false;
        }
        Fnv sum;
        sum.bytes(b.data() + at + kEntryHeader, size);
        if (sum.h != checksum) {
            why = fmt::format("byte {}: the mesh data of entry {} is damaged", at + kEntryHeader, i);
            return false;
        }
        out.push_back({digest, std::string_view(b).substr(at + kEntryHeader, size)});
        at += kEntryHeader + size;
    }
    if (at != b.size()) {
        why = fmt::format("byte {}: bytes after the last entry", at);
        return false;
    }
    return true;
}

bool readFile(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

std::unique_ptr<dtNavMesh, NavMeshDeleter> readNavCache(const std::filesystem::path& file, std::uint64_t digest) {
    std::string bytes, why;
    if (!readFile(file, bytes)) return nullptr;
    std::vector<Entry> entries;
    if (!readEntries(bytes, entries, why)) {
        logWarn("nav", "{}: {}; baking again", file.string(), why);
        return nullptr;
    }
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.digest == digest; });
    if (it == entries.end()) return nullptr;  // another house or other settings: not an error
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(it->data.size()), DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, it->data.data(), it->data.size());
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(it->data.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        logWarn("nav", "{}: Detour refuses the mesh data; baking again", file.string());
        return nullptr;
    }
    return mesh;
}

void writeNavCache(const std::filesystem::path& file, std::uint64_t digest, const dtNavMesh& mesh) {
    const dtMeshTile* tile = mesh.getTile(0);
    if (!tile || !tile->data || tile->dataSize <= 0) return;
    std::string old, why;
    std::vector<Entry> kept;
    if (readFile(file, old) && !readEntries(old, kept, why)) kept.clear();
    std::erase_if(kept, [&](const Entry& e) { return e.digest == digest; });
    if (kept.size() >= kMaxEntries) kept.resize(kMaxEntries - 1);  // the least recent go

    std::string out(kMagic, sizeof kMagic);
    auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    auto entry = [&](std::uint64_t d, std::string_view data) {
        Fnv sum;
        sum.bytes(data.data(), data.size());
        put(d);
        put(static_cast<std::uint32_t>(data.size()));
        put(sum.h);
        out.append(data);
    };
    put(static_cast<std::uint32_t>(kept.size() + 1));
    entry(digest, std::string_view(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize)));
    for (const Entry& e : kept) entry(e.digest, e.data);

    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!f.flush()) {
            logWarn("nav", "{}: cannot write the navigation cache", tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);  // whole or not at all
    if (ec) logWarn("nav", "{}: cannot write the navigation cache: {}", file.string(), ec.message());
}

}  // namespace hh
