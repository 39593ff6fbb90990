// Mesh files: what a load gives is what their JSON says, number for number, in the
// plain form the tools write and in any other valid form; broken ones say what is wrong.
// And the reading of asset files: only files that really lie below the root.

#include "platform/core/MeshData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hh::test {
namespace {

using nlohmann::json;

// The mesh as the JSON document reads it: each number as a double, then a float.
MeshData expected(const std::string& text) {
    json doc = json::parse(text);
    MeshData m;
    auto f = [](const json& v) { return static_cast<float>(v.get<double>()); };
    for (auto& v : doc["vertices"]) m.vertices.push_back({f(v[0]), f(v[1]), f(v[2])});
    if (doc.contains("normals"))
        for (auto& v : doc["normals"]) m.normals.push_back({f(v[0]), f(v[1]), f(v[2])});
    if (doc.contains("uvs"))
        for (auto& v : doc["uvs"]) m.uvs.push_back({f(v[0]), f(v[1])});
    for (auto& i : doc["indices"]) m.indices.push_back(i.get<std::uint32_t>());
    return m;
}

// Bit for bit: -0 and 0 differ here.
void expectSame(const MeshData& got, const MeshData& want) {
    auto bits = [](const auto& list) {
        std::vector<std::uint32_t> out;
        for (auto& v : list)
            for (int i = 0; i < v.length(); ++i) out.push_back(std::bit_cast<std::uint32_t>(v[i]));
        return out;
    };
    EXPECT_EQ(bits(got.vertices), bits(want.vertices));
    EXPECT_EQ(bits(got.normals), bits(want.normals));
    EXPECT_EQ(bits(got.uvs), bits(want.uvs));
    EXPECT_EQ(got.indices, want.indices);
}

TEST(MeshAssets, EveryProjectMeshLoadsAsItsDocumentSays) {
    Assets assets(defaultAssetsRoot());
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(defaultAssetsRoot() / "meshes")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto mesh = assets.load<MeshData>(entry.path().stem().string(), error);
        ASSERT_TRUE(mesh) << error;
        expectSame(*mesh, expected(text.str()));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

class MeshFiles : public ::testing::Test {
protected:
    void write(const std::string& text) {
        std::filesystem::create_directories(root / "meshes");
        std::ofstream(root / "meshes" / "m.json") << text;
    }
    std::filesystem::path root = makeTempDir("mesh");
};

TEST_F(MeshFiles, AnyValidFormReadsTheSame) {
    const char* cases[] = {
        R"({"vertices":[[0,1,2],[-0,-0.0,3.5],[1e2,-2.5E-3,0.1]],"indices":[0,1,2]})",
        R"({ "indices" : [ 2, 1, 0 ],
             "vertices" : [ [0.1, 0.2, 0.3], [1, 1, 1], [2, 2, 2] ], "uvs": [[0, 1], [1, 0], [0.5, 0.5]] })",
        R"({"vertices":[[0.30000000000000004,123456789012345678,1.7976931348623157e308],[0,0,0],[0,0,0]],"indices":[0,1,2]})",
        R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2],"name":"extra keys are ignored"})",
        R"({"vertices":[[0,0,0,9],[1,0,0],[0,0,1]],"indices":[0,1,2]})",
        R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2],"vertices":[[5,5,5],[6,6,6],[7,7,7]]})",
        R"({"vertices":[],"indices":[]})",
        R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2.0]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        write(text);
        std::string error;
        auto mesh = Assets(root).load<MeshData>("m", error);
        if (std::string(text).find("1.797") != std::string::npos) {
            EXPECT_FALSE(mesh);  // past the largest float
            EXPECT_NE(error.find("expected a finite number"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(mesh) << error;
        expectSame(*mesh, expected(text));
    }
}

TEST_F(MeshFiles, BrokenFilesSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2],})", "/: syntax error"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,01]],"indices":[0,1,2]})", "/: syntax error"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,3]})", "index 3 is out of range"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1]})", "the number of indices is not a multiple of 3"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,-2]})", "expected"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,"a",1]],"indices":[0,1,2]})", "/vertices/2/1: expected a number, found"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"normals":[[0,1,0]],"indices":[0,1,2]})", "normals and vertices differ"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"uvs":[[0,1]],"indices":[0,1,2]})", "uvs and vertices differ"},
        {R"({"indices":[0,1,2]})", "meshes/m.json: /vertices: missing"},
        {R"({"vertices":[[0,0,0],[1,0],[0,0,1]],"indices":[0,1,2]})",
         "meshes/m.json: /vertices/1: expected a list of 3 numbers, found 2"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"uvs":{},"indices":[0,1,2]})", "/uvs: expected a list, found an object"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2.5]})", "/indices/2: expected"},
        {R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2]} trailing)", "/: syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(c.text);
        std::string error;
        EXPECT_FALSE(Assets(root).load<MeshData>("m", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A link inside the tree is followed while it stays inside; one that leads out is
// refused, and so is a name that leaves the tree.
TEST_F(MeshFiles, FilesAreReadOnlyWhereTheyReallyLieBelowTheRoot) {
    namespace fs = std::filesystem;
    write(R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2]})");
    const fs::path outside = makeTempDir("outside");
    std::ofstream(outside / "secret.json") << R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2]})";
    fs::create_symlink(root / "meshes" / "m.json", root / "meshes" / "inner.json");
    fs::create_symlink(outside / "secret.json", root / "meshes" / "outer.json");
    fs::create_symlink(outside / "missing.json", root / "meshes" / "dangling.json");
    fs::create_symlink(outside, root / "meshes" / "away");
    fs::create_symlink("m.json", root / "meshes" / "near.json");
    fs::create_symlink(fs::relative(outside / "secret.json", root / "meshes"), root / "meshes" / "climbs.json");
    struct Case {
        const char* name;
        const char* error;  // empty: it reads
    };
    const Case cases[] = {
        {"meshes/inner.json", ""},
        {"meshes/near.json", ""},
        {"meshes/climbs.json", "path leaves assets/: 'meshes/climbs.json'"},
        {"meshes/outer.json", "path leaves assets/: 'meshes/outer.json'"},
        {"meshes/dangling.json", "cannot read 'meshes/dangling.json'"},  // nothing there to leak
        {"meshes/away/secret.json", "path leaves assets/: 'meshes/away/secret.json'"},
        {"../outside/secret.json", "path leaves assets/: '../outside/secret.json'"},
        {"meshes/none.json", "cannot read 'meshes/none.json'"},
        {"meshes", "cannot read 'meshes'"},
    };
    Assets assets(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text, error;
        EXPECT_EQ(assets.readText(c.name, text, error), std::string(c.error).empty());
        EXPECT_EQ(error, c.error);
        if (!*c.error) {
            EXPECT_NE(text.find("vertices"), std::string::npos);
        }
        std::string checked;  // the check a load on first use makes says the same
        EXPECT_EQ(assets.checkFile(c.name, checked), std::string(c.error).empty());
        EXPECT_EQ(checked, c.error);
        // and the size is that of the text read, or none
        EXPECT_EQ(assets.fileSize(c.name), *c.error ? -1 : static_cast<long long>(text.size()));
    }
    fs::remove_all(outside);
}

// Read on threads ahead of time, each mesh (or its error) is what a load of its own gives;
// names not read ahead, and names asked for before their turn, load as ever.
TEST_F(MeshFiles, ReadAheadGivesWhatALoadGives) {
    const std::string good = R"({"vertices":[[0,0,0],[1,0,0],[0,0,1]],"indices":[0,1,2]})";
    std::filesystem::create_directories(root / "meshes");
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "m" + std::to_string(i);
        std::ofstream(root / "meshes" / (name + ".json"))
            << (i % 5 == 3 ? R"({"vertices":[[0,0,0]],"indices":[0,1,2]})" : good);
        names.push_back(name);
    }
    names.push_back("missing");
    std::ofstream(root / "meshes" / "later.json") << good;
    Assets plain(root);
    for (int round = 0; round < 4; ++round) {
        Assets ahead(root);
        ahead.readAhead<MeshData>(names, 3);
        // From the back: these may well not be read yet.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            SCOPED_TRACE(*it);
            std::string want, got;
            auto a = plain.load<MeshData>(*it, want);
            auto b = ahead.load<MeshData>(*it, got);
            ASSERT_EQ(static_cast<bool>(a), static_cast<bool>(b));
            EXPECT_EQ(got, want);
            if (a) expectSame(*b, *a);
            std::string again;  // asked again: the same answer, from the cache
            EXPECT_EQ(ahead.load<MeshData>(*it, again).get(), b.get());
            EXPECT_EQ(again, want);
        }
        std::string error;
        EXPECT_TRUE(ahead.load<MeshData>("later", error)) << error;
    }
    Assets leftBehind(root);  // gone before its threads are done: they stop with it
    leftBehind.readAhead<MeshData>(names, 3);
}

// Files of any size read whole, one read when nothing changes under it.
TEST_F(MeshFiles, TextFilesReadWhole) {
    std::filesystem::create_directories(root / "data");
    for (std::size_t size : {0u, 1u, 4095u, 65536u, 65537u, 300001u}) {
        SCOPED_TRACE(size);
        std::string text(size, 'x');
        for (std::size_t i = 0; i < size; i += 7) text[i] = static_cast<char>('a' + i % 26);
        std::ofstream(root / "data" / "f.txt", std::ios::binary) << text;
        std::string got = "left over", error;
        ASSERT_TRUE(Assets(root).readText("data/f.txt", got, error)) << error;
        EXPECT_EQ(got, text);
    }
}

}  // namespace
}  // namespace hh::test
