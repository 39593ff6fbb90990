// The data directory: a fresh start removes the game's files and nothing else, and one
// running game at a time holds the directory.

#include "platform/store/DataDir.h"
#include "platform/store/Store.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

namespace hh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Every entry under dir (relative path, "/" after a directory) with a file's content.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_symlink())
            out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            out[name + "/"] = "";
        else {
            std::ifstream in(e.path(), std::ios::binary);
            out[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return out;
}

TEST(DataDirFreshStart, RemovesTheGameFilesAndNothingElse) {
    const fs::path dir = test::makeTempDir("fresh");
    const fs::path outside = test::makeTempDir("fresh-outside") / "kept.txt";
    writeText(outside, "not in the data directory");

    // What the player or another program keeps there, some of it under names like ours.
    writeText(dir / "notes.txt", "my notes");
    fs::create_directory(dir / "photos");
    writeText(dir / "photos" / "cat.jpg", "jpeg");
    writeText(dir / "store.sqlite3.bak", "a copy made by hand");
    writeText(dir / "store.sqlite3.corrupt-20240101T000000Z", "moved aside by the game, the player's to keep");
    fs::create_directory(dir / "analytics.jsonl");  // a folder with our file's name is not ours
    writeText(dir / "analytics.jsonl" / "inside", "x");
    const auto foreign = tree(dir);

    // The game's own files: a real store, and every other name the game writes.
    openSqliteStore(dir)->setInt("coins", 1000);
    for (std::string_view name : kGameFiles)
        if (!fs::exists(dir / name)) writeText(dir / name, "written by the game");
    fs::remove(dir / "attribution.jsonl");
    fs::create_symlink(outside, dir / "attribution.jsonl");  // the link goes, never what it points to

    std::string error;
    ASSERT_TRUE(removeGameFiles(dir, error)) << error;
    EXPECT_EQ(tree(dir), foreign);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not in the data directory");
    EXPECT_FALSE(openSqliteStore(dir)->hasKey("coins"));

    EXPECT_TRUE(removeGameFiles(dir / "missing", error)) << "nothing to remove is no error";
}

// A second process asks for a directory a first one holds; the lock goes with its holder.
TEST(DataDirLocking, SecondGameOnTheDirectoryIsRefused) {
    const fs::path dir = test::makeTempDir("lock") / "data";
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::string childError;
        auto lock = DataDirLock::acquire(dir, childError);
        char c = lock ? 'y' : 'n';
        if (::write(toParent[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) != 1) ::_exit(2);
        ::_exit(lock ? 0 : 1);
    }
    char held = 0;
    ASSERT_EQ(::read(toParent[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    std::string error;
    bool inUse = false;
    EXPECT_EQ(DataDirLock::acquire(dir, error, &inUse), nullptr);
    EXPECT_TRUE(inUse);
    EXPECT_THAT(error, HasSubstr("'" + dir.string() + "' is in use by another running game"));
    EXPECT_THAT(error, HasSubstr("(process " + std::to_string(child) + ")"));
    EXPECT_EQ(error.find('\n'), std::string::npos);

    const char go = 'x';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);

    auto lock = DataDirLock::acquire(dir, error, &inUse);
    ASSERT_NE(lock, nullptr) << error;
    EXPECT_FALSE(inUse);
    // One process holding it twice would be two games in one: the same refusal.
    EXPECT_EQ(DataDirLock::acquire(dir, error, &inUse), nullptr);
    EXPECT_TRUE(inUse);
}

TEST(DataDirLocking, UnusableDirectoryIsAnErrorNotInUse) {
    const fs::path dir = test::makeTempDir("lock-file");
    writeText(dir / "plainFile", "x");
    std::string error;
    bool inUse = true;
    EXPECT_EQ(DataDirLock::acquire(dir / "plainFile" / "data", error, &inUse), nullptr);
    EXPECT_FALSE(inUse);
    EXPECT_THAT(error, HasSubstr("plainFile/data"));
}

}  // namespace
}  // namespace hh
