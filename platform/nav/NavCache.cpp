// The baked mesh kept in the data directory between runs. The file holds the digest of
// the walkable geometry and the bake settings it was baked from, then Detour's tile data
// and a checksum of it. It is used only when the digest matches and the checksum holds;
// anything else (another house, other settings, a short or damaged file) is baked again
// and written over.
//
//   "HHNAV1\0\0", digest (8 bytes), data size (4), data checksum (8), data

#include "platform/core/Log.h"
#include "platform/nav/Navigation_local.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace hh {

namespace {

constexpr char kMagic[8] = {'H', 'H', 'N', 'A', 'V', '1', 0, 0};
constexpr std::uint32_t kMaxData = 64u << 20;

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

std::unique_ptr<dtNavMesh, NavMeshDeleter> readNavCache(const std::filesystem::path& file, std::uint64_t digest) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    char magic[8];
    std::uint64_t storedDigest = 0, checksum = 0;
    std::uint32_t size = 0;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&storedDigest), sizeof storedDigest);
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    in.read(reinterpret_cast<char*>(&checksum), sizeof checksum);
    if (!in || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        logWarn("nav", "{}: not a navigation cache; baking again", file.string());
        return nullptr;
    }
    if (storedDigest != digest) return nullptr;  // another house or other settings: not an error
    if (size == 0 || size > kMaxData) {
        logWarn("nav", "{}: byte 16: a data size of {} is out of range; baking again", file.string(), size);
        return nullptr;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return nullptr;
    in.read(reinterpret_cast<char*>(data), size);
    Fnv sum;
    sum.bytes(data, size);
    if (!in || in.peek() != std::char_traits<char>::eof() || sum.h != checksum) {
        dtFree(data);
        logWarn("nav", "{}: the mesh data is short, long or damaged; baking again", file.string());
        return nullptr;
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(size), DT_TILE_FREE_DATA))) {
        dtFree(data);
        logWarn("nav", "{}: Detour refuses the mesh data; baking again", file.string());
        return nullptr;
    }
    return mesh;
}

void writeNavCache(const std::filesystem::path& file, std::uint64_t digest, const dtNavMesh& mesh) {
    const dtMeshTile* tile = mesh.getTile(0);
    if (!tile || !tile->data || tile->dataSize <= 0) return;
    const auto size = static_cast<std::uint32_t>(tile->dataSize);
    Fnv sum;
    sum.bytes(tile->data, size);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(kMagic, sizeof kMagic);
        out.write(reinterpret_cast<const char*>(&digest), sizeof digest);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(reinterpret_cast<const char*>(&sum.h), sizeof sum.h);
        out.write(reinterpret_cast<const char*>(tile->data), size);
        if (!out.flush()) {
            logWarn("nav", "{}: cannot write the navigation cache", tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);  // whole or not at all
    if (ec) logWarn("nav", "{}: cannot write the navigation cache: {}", file.string(), ec.message());
}

}  // namespace hh
