/*
 * Checks against a real temporary directory that writing a whole file either replaces the target
 * completely or leaves it as it was. Each test lays down files with Put, calls WriteWholeFile or
 * drives StagedFile by hand, then reads back contents with Text and the directory listing with
 * Names. An empty returned string means success and other text is the error message. StagedFile
 * works in two steps: Write prepares the new content while the target keeps its old bytes, and
 * Commit puts it in place.
 */
#include "files/whole_file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

namespace fs = std::filesystem;
using files::StagedFile;
using files::WriteWholeFile;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a missing target shows up as a mismatch with the expected text.
std::string Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the code under test touches it.
void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The span only borrows the string's bytes. A temporary such as BytesOf("new") is therefore good
// just until the end of the full expression that contains the call.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A set makes the comparison independent of directory order, and comparing whole sets catches a
// leftover working file as well as a missing one.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(WholeFileWrite, LeavesTheFilesBesideTheTargetAloneAndNothingOfItsOwn) {
  TempDir dir;
  // A writer that used this neighbouring name for its own working file would overwrite "mine" or
  // remove the file.
  Put(dir / "r.qtf.part", "mine");
  Put(dir / "r.qtf", "old");
  ASSERT_EQ(WriteWholeFile(dir / "r.qtf", BytesOf("new")), "");
  EXPECT_EQ(Text(dir / "r.qtf"), "new");
  EXPECT_EQ(Text(dir / "r.qtf.part"), "mine");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"r.qtf", "r.qtf.part"}));
}

TEST(WholeFileWrite, ThroughASymbolicLinkWritesTheLinksTarget) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  Put(dir / "sub" / "real.qtf", "old");
  // A relative link target is resolved from the link's own directory, so chain.qtf leads to
  // link.qtf and on to sub/real.qtf. Two hops show that the whole chain is followed.
  fs::create_symlink("sub/real.qtf", dir / "link.qtf");
  fs::create_symlink("link.qtf", dir / "chain.qtf");
  fs::create_symlink("made.qtf", dir / "dangling.qtf");
  ASSERT_EQ(WriteWholeFile(dir / "chain.qtf", BytesOf("new")), "");
  ASSERT_EQ(WriteWholeFile(dir / "dangling.qtf", BytesOf("fresh")), "");
  EXPECT_EQ(Text(dir / "sub" / "real.qtf"), "new");
  EXPECT_EQ(Text(dir / "made.qtf"), "fresh");
  for (const char* link : {"link.qtf", "chain.qtf", "dangling.qtf"}) {
    SCOPED_TRACE(link);
    // symlink_status looks at the link itself. With fs::status a link that had been replaced by a
    // regular file would go unnoticed.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / link)));
  }
  EXPECT_EQ(Names(dir / "sub"), (std::set<std::string>{"real.qtf"}));
}

TEST(WholeFileWrite, RefusesATargetThatIsNotARegularFile) {
  TempDir dir;
  // A blocking open of a FIFO for writing waits for a reader, and there is none here, so the type
  // has to be checked before such an open.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("fifo", dir / "to-fifo");
  struct Case {
    const char* name;
    fs::file_type stays;
  };
  const Case cases[] = {{"fifo", fs::file_type::fifo}, {"folder", fs::file_type::directory},
                        {"to-fifo", fs::file_type::fifo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = WriteWholeFile(dir / c.name, BytesOf("x"));
    // The message names the path the caller passed, so for to-fifo it shows the link and not the
    // FIFO behind it.
    EXPECT_EQ(error, "Cannot write \"" + (dir / c.name).string() + "\": it is not a regular file");
    EXPECT_EQ(fs::status(dir / c.name).type(), c.stays);
  }
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"fifo", "folder", "to-fifo"}));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST(WholeFileWrite, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  Put(dir / "r.qtf", "old");
  fs::permissions(dir / "r.qtf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(WriteWholeFile(dir / "r.qtf", BytesOf("new")), "");
  EXPECT_EQ(fs::status(dir / "r.qtf").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A fixed mask makes the new file's mode predictable: 0666 without the bits of 022 is 0644. The
  // former mask is put back afterwards because it belongs to the whole process.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(WriteWholeFile(dir / "n.qtf", BytesOf("new")), "");
  ::umask(mask);
  EXPECT_EQ(static_cast<unsigned>(fs::status(dir / "n.qtf").permissions()), 0644u);
}

// A write that runs out of room part-way: the file size limit stops it for any user.
TEST(WholeFileWrite, AFailedWriteLeavesTheOldFileAndNothingBesideIt) {
  TempDir dir;
  Put(dir / "r.qtf", "old");
  std::string error;
  {
    // The content of 100000 bytes is far beyond the 4096 allowed, so the write fails after it has
    // begun. The inner scope confines the limit object to that one call.
    const FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    error = WriteWholeFile(dir / "r.qtf", BytesOf(std::string(100000, 'x')));
  }
  // rfind with position 0 is a prefix test. The reason after the colon is left open and printed on
  // failure.
  EXPECT_EQ(error.rfind("Cannot write \"" + (dir / "r.qtf").string() + "\": ", 0), 0u) << error;
  EXPECT_EQ(Text(dir / "r.qtf"), "old");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"r.qtf"}));
}

TEST(WholeFileWrite, AStagedFileReplacesNothingUntilCommittedAndIsGoneIfNeverCommitted) {
  TempDir dir;
  Put(dir / "a.qtf", "old a");
  Put(dir / "b.wav", "old b");
  {
    // Leaving this scope destroys the staged file without a Commit, and the listing that follows
    // must show no trace of it.
    StagedFile a;
    ASSERT_EQ(a.Write(dir / "a.qtf", BytesOf("new a")), "");
    EXPECT_EQ(Text(dir / "a.qtf"), "old a");
  }
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a.qtf", "b.wav"}));
  StagedFile a;
  StagedFile b;
  ASSERT_EQ(a.Write(dir / "a.qtf", BytesOf("new a")), "");
  // Both files are staged before either is committed, so a failure in the second Write would still
  // find both old files in place.
  ASSERT_EQ(b.Write(dir / "b.wav", BytesOf("new b")), "");
  EXPECT_EQ(Text(dir / "b.wav"), "old b");
  EXPECT_EQ(a.Commit(), "");
  EXPECT_EQ(b.Commit(), "");
  EXPECT_EQ(Text(dir / "a.qtf"), "new a");
  EXPECT_EQ(Text(dir / "b.wav"), "new b");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a.qtf", "b.wav"}));
}

}  // namespace
}  // namespace quarvel::testing
