/*
 * Reads meshes from JSON files and builds simple solids in code. A file goes first to a strict
 * one-pass reader over the raw text; whatever that refuses is read again as a JSON document, which
 * either accepts it or names the place of the fault. Both ways end in the same check of the
 * finished arrays. The solids are written straight into the arrays, with triangles
 * counter-clockwise seen from the side their normals point to.
 */
#include "platform/core/MeshData.h"

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace hh {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The plain form the project's tools write (the four keys, each once, arrays of plain
// numbers) is read straight from the text: a mesh is mostly numbers, and building a
// document of them first costs most of a house's load. It gives exactly what the
// document would (a JSON integer is read as an integer first, so "-0" is 0 as there).
// Anything else, errors among it, is left to the full parser.
class PlainMeshReader {
public:
    explicit PlainMeshReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // False only means "not in the plain form" and carries no reason. Some lists may already be
    // filled by then, so the caller has to clear m before trying another way.
    bool read(MeshData& m) {
        bool seen[4] = {};
        if (!take('{')) return false;
        do {
            std::string_view key;
            if (!string(key) || !take(':')) return false;
            int k = key == "vertices" ? 0 : key == "normals" ? 1 : key == "uvs" ? 2 : key == "indices" ? 3 : -1;
            if (k < 0 || seen[k]) return false;
            seen[k] = true;
            if (k == 0 && !vectors<3>(m.vertices)) return false;
            if (k == 1 && !vectors<3>(m.normals)) return false;
            if (k == 2 && !vectors<2>(m.uvs)) return false;
            if (k == 3 && !indices(m.indices)) return false;
        } while (take(','));
        // Vertices and indices are required, normals and uvs are not. A trailing comma has already
        // failed by now, because after a comma the loop wants another key.
        if (!take('}') || !seen[0] || !seen[3]) return false;
        space();
        return p_ == end_;
    }

private:
    void space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // Consumes the character only on a match, so a caller can try ',' and then ']' at the same
    // place.
    bool take(char c) {
        space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // Gives a view into the text without unescaping, so a key spelled with a backslash is left to
    // the full parser.
    bool string(std::string_view& out) {
        if (!take('"')) return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
        if (p_ == end_ || *p_ != '"') return false;
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    // A JSON number as a float the way the checked read takes it; false for anything
    // else or out of range.
    bool number(float& out) {
        space();
        const char* start = p_;
        bool integer = true;
        const char* q = jsonNumberEnd(p_, end_, integer);
        if (!q) return false;
        double d = 0;
        if (integer) {
            // The minus sign counts towards the 18 characters. The largest value let through,
            // eighteen nines, is below 2^63, so from_chars cannot overflow.
            if (q - start > 18) return false;  // beyond what is surely an exact 64-bit integer
            long long n = 0;
            if (std::from_chars(start, q, n).ptr != q) return false;
            d = static_cast<double>(n);
        } else if (auto r = std::from_chars(start, q, d); r.ptr != q || r.ec != std::errc()) {
            return false;
        }
        // Converting a double beyond the float range is undefined, so the range is tested before
        // the cast.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        p_ = q;
        return true;
    }
    // Each inner list must hold exactly N numbers. With N = 3, [1,2,3,4] fails at the closing
    // bracket and goes to the document reader, which takes it and drops the 4.
    template <int N, class V>
    bool vectors(std::vector<V>& out) {
        if (!take('[')) return false;
        if (take(']')) return true;
        do {
            V v{};
            if (!take('[')) return false;
            for (int i = 0; i < N; ++i)
                if ((i > 0 && !take(',')) || !number(v[i])) return false;
            if (!take(']')) return false;
            out.push_back(v);
        } while (take(','));
        return take(']');
    }
    bool indices(std::vector<std::uint32_t>& out) {
        if (!take('[')) return false;
        if (take(']')) return true;
        do {
            space();
            const char* start = p_;
            while (p_ < end_ && digit(*p_)) ++p_;
            // Refuses an empty run, a leading zero as in 07, and more than ten digits. Ten digits
            // always fit the 64-bit n, and 4294967296, one too many for an index, is caught by the
            // comparison below.
            if (p_ == start || (*start == '0' && p_ - start > 1) || p_ - start > 10) return false;
            // A fraction or exponent is left to the document reader, where jsonToInteger takes 3.0
            // as 3 and refuses 3.5.
            if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
            unsigned long long n = 0;
            std::from_chars(start, p_, n);
            if (n > std::numeric_limits<std::uint32_t>::max()) return false;
            out.push_back(static_cast<std::uint32_t>(n));
        } while (take(','));
        return take(']');
    }

    const char* p_;
    const char* end_;
};

// The document's way: every fault with its place in the file. A vertex may carry more
// numbers than it needs; the rest are not read.
bool readMeshDocument(const std::string& text, MeshData& m, std::string& error) {
    nlohmann::json doc;
    if (std::string why; !parseJsonText(text, doc, why)) {
        error = "/: " + why;
        return false;
    }
    const auto fail = [&](const std::string& place, const std::string& message) {
        error = place + ": " + message;
        return false;
    };
    if (!doc.is_object()) return fail("/", "expected an object, found " + jsonTypeName(doc));
    // The list under key, or null: bad tells a fault (missing when required, not a list).
    bool bad = false;
    // A null result has two meanings: an absent optional key leaves bad false, a fault sets it.
    // The pointer is into doc and is good only as long as doc is.
    const auto list = [&](const char* key, bool required) -> const nlohmann::json* {
        auto it = doc.find(key);
        if (it == doc.end()) {
            if (required) bad = !fail("/" + std::string(key), "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            bad = !fail("/" + std::string(key), "expected a list, found " + jsonTypeName(*it));
            return nullptr;
        }
        return &*it;
    };
    // Hands the first n numbers of each entry to put, which appends them to its array. An entry is
    // converted completely before put runs, so a faulty one adds nothing. An absent optional list
    // counts as success.
    const auto vectors = [&](const char* key, bool required, std::size_t n, auto&& put) {
        const nlohmann::json* items = list(key, required);
        if (!items) return !bad;
        for (std::size_t i = 0; i < items->size(); ++i) {
            const nlohmann::json& v = (*items)[i];
            const std::string place = "/" + std::string(key) + "/" + std::to_string(i);
            if (!v.is_array() || v.size() < n)
                return fail(place, "expected a list of " + std::to_string(n) + " numbers, found " +
                                       (v.is_array() ? std::to_string(v.size()) : jsonTypeName(v)));
            float c[3] = {};
            for (std::size_t k = 0; k < n; ++k) {
                double d = 0;
                std::string message;
                if (!jsonToFloat(v[k], std::numeric_limits<float>::max(), d, message))
                    return fail(place + "/" + std::to_string(k), message);
                c[k] = static_cast<float>(d);
            }
            put(c);
        }
        return true;
    };
    if (!vectors("vertices", true, 3, [&](const float* c) { m.vertices.push_back({c[0], c[1], c[2]}); }) ||
        !vectors("normals", false, 3, [&](const float* c) { m.normals.push_back({c[0], c[1], c[2]}); }) ||
        !vectors("uvs", false, 2, [&](const float* c) { m.uvs.push_back({c[0], c[1]}); }))
        return false;
    const nlohmann::json* indices = list("indices", true);
    if (!indices) return false;
    for (std::size_t i = 0; i < indices->size(); ++i) {
        long long n = 0;
        std::string message;
        if (!jsonToInteger((*indices)[i], 0, std::numeric_limits<std::uint32_t>::max(), n, message))
            return fail("/indices/" + std::to_string(i), message);
        m.indices.push_back(static_cast<std::uint32_t>(n));
    }
    return true;
}

// Tests the rules that need the whole mesh; while reading they cannot be tested, as a file may
// list indices before vertices. Normals and uvs are either empty or as many as the vertices: 4
// vertices with 3 normals are refused, with none accepted. An empty mesh passes, since 0 is a
// multiple of 3.
bool checkMesh(const MeshData& m, std::string& error) {
    if (m.indices.size() % 3 != 0) {
        error = "the number of indices is not a multiple of 3";
        return false;
    }
    for (auto i : m.indices)
        if (i >= m.vertices.size()) {
            error = "index " + std::to_string(i) + " is out of range";
            return false;
        }
    if (!m.normals.empty() && m.normals.size() != m.vertices.size()) {
        error = "normals and vertices differ in number";
        return false;
    }
    if (!m.uvs.empty() && m.uvs.size() != m.vertices.size()) {
        error = "uvs and vertices differ in number";
        return false;
    }
    return true;
}

// Initialising this constant is what registers the loader, so it must stay although nothing reads
// it.
[[maybe_unused]] const bool kMeshKind = Assets::registerKind<MeshData>(
    "mesh", [](Assets& assets, std::string_view name, std::string& error) -> std::shared_ptr<const void> {
        const std::string file = "meshes/" + std::string(name) + ".json";
        std::string text;
        if (!assets.readText(file, text, error)) return nullptr;
        auto m = std::make_shared<MeshData>();
        // A refusal here is not yet an error. The mesh is reset before the second attempt because
        // the document reader appends, and half-read vertices would otherwise stay in front.
        if (!PlainMeshReader(text).read(*m)) {
            *m = MeshData{};
            if (!readMeshDocument(text, *m, error)) {
                error = file + ": " + error;
                return nullptr;
            }
        }
        if (!checkMesh(*m, error)) {
            error = file + ": " + error;
            return nullptr;
        }
        return m;
    },
    [](const Assets& assets, std::string_view name, std::string& error) {
        return assets.checkFile("meshes/" + std::string(name) + ".json", error);
    });

// Adds one rectangle around centre c. u and v are half edges, so it spans 2u by 2v, and uv runs
// from (0, 0) at c - u - v to uvScale at c + u + v. Indices start from base, so a quad can be
// added to a mesh that already has vertices.
void quad(MeshData& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n, Vec2 uvScale) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    Vec2 uv[4] = {{0, 0}, {uvScale.x, 0}, {uvScale.x, uvScale.y}, {0, uvScale.y}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
    }
    // Counter-clockwise seen from the side the normal points to.
    bool ccw = glm::dot(glm::cross(u, v), n) > 0;
    // For the +X face of a box of size 2, u is (0, 0, 1) and v is (0, 1, 0). Their cross product
    // is (-1, 0, 0), its dot product with the normal is -1, and the second order is used.
    if (ccw)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

void readAheadMeshes(Assets& assets, int threads) {
    assets.readAhead<MeshData>(assets.namesIn("meshes", ".json"), threads);
}

// Six separate quads give 24 vertices and 36 indices; corners are not shared, so each face keeps
// its own flat normal. The uvs run up to the face's size, not to 1.
MeshData MeshData::box(const Vec3& s) {
    MeshData m;
    Vec3 h = s * 0.5f;
    quad(m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0}, {s.z, s.y});
    quad(m, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {-1, 0, 0}, {s.z, s.y});
    quad(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0}, {s.x, s.z});
    quad(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0}, {s.x, s.z});
    quad(m, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1}, {s.x, s.y});
    quad(m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1}, {s.x, s.y});
    return m;
}

MeshData MeshData::plane(const Vec2& s) {
    MeshData m;
    quad(m, {0, 0, 0}, {s.x * 0.5f, 0, 0}, {0, 0, s.y * 0.5f}, {0, 1, 0}, {s.x, s.y});
    return m;
}

// Rows run from the +Y pole down to the -Y pole. The last column repeats the position of the first
// with u = 1 instead of 0, so a texture does not run backwards across the closing strip. The
// defaults give 13 * 17 = 221 vertices. Both counts are divisors and must be at least 1.
MeshData MeshData::sphere(float r, int rings, int segments) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            float th = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            m.vertices.push_back(n * r);
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            // a lies directly above b in the next row. Next to a pole one triangle of each cell
            // shrinks to almost nothing, as a whole row meets in one point there.
            std::uint32_t a = i * row + j, b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    return m;
}

// The caps repeat the rim positions because their normals point along Y, while those of the side
// point outwards. With 16 segments there are 34 side vertices and 18 per cap, 70 in all.
MeshData MeshData::cylinder(float r, float height, int segments) {
    MeshData m;
    float h = height * 0.5f;
    for (int j = 0; j <= segments; ++j) {
        float th = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Vec3 n{std::cos(th), 0, std::sin(th)};
        float u = static_cast<float>(j) / static_cast<float>(segments);
        m.vertices.push_back(n * r + Vec3{0, -h, 0});
        m.vertices.push_back(n * r + Vec3{0, h, 0});
        m.normals.insert(m.normals.end(), {n, n});
        m.uvs.insert(m.uvs.end(), {{u, 0}, {u, 1}});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        // Even side vertices are at the bottom, odd ones at the top, so column j starts at 2j.
        std::uint32_t a = 2 * j;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({0, y, 0});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            float th = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            m.vertices.push_back({std::cos(th) * r, y, std::sin(th) * r});
            m.normals.push_back(n);
            m.uvs.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            // The rim follows its centre and has segments + 1 points, so a + 1 exists for the last
            // j too. The caps face opposite ways and need opposite orders.
            std::uint32_t a = centre + 1 + j;
            if (cap) m.indices.insert(m.indices.end(), {centre, a + 1, a});
            else m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
    return m;
}

MeshData MeshData::capsule(float r, float height, int rings, int segments) {
    MeshData m;
    // Half the straight part: radius 0.5 and height 2 give 0.5, which puts the top at 0.5 + 0.5 =
    // 1. A height below twice the radius gives 0, and the result is a sphere of that radius.
    float half = std::max(0.0f, height * 0.5f - r);
    // Two hemispheres joined by a band: rings per hemisphere, plus the seam rows.
    int rows = rings * 2 + 1;
    // With 6 rings, vertex rows 0 to 6 take phi from 0 to 90 degrees at +half, and rows 7 to 13
    // from 90 to 180 at -half. Rows 6 and 7 both lie at the full radius, and the cells between
    // them are the straight band.
    for (int i = 0; i <= rows; ++i) {
        bool top = i <= rings;
        float phi = top ? (kPi * 0.5f) * static_cast<float>(i) / static_cast<float>(rings)
                        : kPi * 0.5f + (kPi * 0.5f) * static_cast<float>(i - rings - 1) / static_cast<float>(rings);
        float yOff = top ? half : -half;
        for (int j = 0; j <= segments; ++j) {
            float th = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            m.vertices.push_back(n * r + Vec3{0, yOff, 0});
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rows)});
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rows); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            std::uint32_t a = i * row + j, b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    return m;
}

}  // namespace hh
