/*
 * Maps files from a temporary folder and compares the view with the bytes written, then takes the
 * mapper through copying, closing, failing and reopening. The steps build on each other: the copy
 * made early is the object reopened at the end.
 */
#include "FileUtils/file_mapper.h"

#include "support/temp_dir.h"

#include <cstring>

using TestSupport::TempDir;

TEST(FileMapper, MapsTheWholeFileAndReportsFailures)
{
    TempDir tmp;
    const std::string body = "mapped \xE2\x98\x85 bytes";
    tmp.write("\xE2\x98\x85.bin", body);

    FileMapper m(tmp / "\xE2\x98\x85.bin");
    ASSERT_EQ(m.size(), body.size());
    EXPECT_EQ(std::memcmp(m.data(), body.data(), body.size()), 0);
    EXPECT_EQ(m.error(), "");

    // a copy maps the same file anew
    FileMapper copy(m);
    ASSERT_EQ(copy.size(), body.size());
    // Both views are alive here, so different addresses show that the copy does not share the view
    // of m.
    EXPECT_NE(copy.data(), m.data());
    EXPECT_EQ(std::memcmp(copy.data(), body.data(), body.size()), 0);

    m.close_file();
    EXPECT_EQ(m.data(), nullptr);
    EXPECT_EQ(m.size(), 0u);

    FileMapper missing(tmp / "missing.bin");
    EXPECT_EQ(missing.data(), nullptr);
    EXPECT_EQ(missing.error(), "Failed to open file " + (tmp / "missing.bin"));
    FileMapper failedCopy(missing);
    EXPECT_EQ(failedCopy.error(), missing.error());

    // A folder fails with the mapping message, not the opening one.
    FileMapper folder(tmp.path());
    EXPECT_EQ(folder.error(), "Failed to map file " + tmp.path());

    // reopening another file replaces the view
    tmp.write("other.bin", "xy");
    ASSERT_TRUE(copy.open_file(tmp / "other.bin"));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(std::memcmp(copy.data(), "xy", 2), 0);
}
