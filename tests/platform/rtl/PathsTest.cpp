/*
 * Tests rtl::PathMapper, which maps Windows drive paths to host paths under a directory mapped for
 * each drive and back, along with the file helpers that use the process-wide mapper and the string
 * functions that split a Windows path. The fixture maps C and D to two directories inside a
 * temporary root, so every expected host path is written relative to that root. ToHost must clamp
 * .. at the drive's root, match existing entries ignoring case, and throw EFileError that names
 * any input it cannot map.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Paths.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    // The drive letters are given in both cases, and D's directory has a trailing slash, so the
    // mapper must normalise both.
    void SetUp() override {
        fs::create_directories(root_ / "drive_c");
        fs::create_directories(root_ / "drive_d");
        mapper_.MapDrive('c', root_ / "drive_c");
        mapper_.MapDrive('D', root_ / "drive_d/");
    }

    // Declared before mapper_, so it is constructed first and destroyed last.
    zorvtest::TempDir root_;
    rtl::PathMapper mapper_;
};

TEST_F(PathsTest, MapsWindowsPathsIntoTheDriveDirectory) {
    const struct {
        const char* in;
        const char* out;  // relative to the root
    } cases[] = {
        {R"(C:\a\b.xml)", "drive_c/a/b.xml"},
        {"c:/a/b.xml", "drive_c/a/b.xml"},   // lower-case drive, forward slashes
        {R"(C:\a/b\\c)", "drive_c/a/b/c"},   // mixed and doubled separators
        {R"(\a\b.xml)", "drive_c/a/b.xml"},  // current drive
        {R"(C:\a\.\b)", "drive_c/a/b"},
        {R"(C:\a\..\b)", "drive_c/b"},
        {R"(C:\..\..\etc\passwd)", "drive_c/etc/passwd"},  // clamped at the drive's root
        {R"(C:\a\..\..\..\b)", "drive_c/b"},
        {"C:..", "drive_c"},
        {"C:", "drive_c"},
        {R"(C:\)", "drive_c"},
        {R"(d:\x\y)", "drive_d/x/y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapper_.ToHost(c.in), (root_ / c.out).lexically_normal()) << c.in;
}

TEST_F(PathsTest, RejectsUnmappedDrivesAndRelativePaths) {
    // A path with no drive and a bare name are refused just like an unmapped drive.
    for (const char* bad : {R"(E:\x.xml)", R"(a\b)", "", "x.xml"}) {
        try {
            mapper_.ToHost(bad);
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const rtl::EFileError& e) {
            EXPECT_NE(std::string(e.Message()).find(bad), std::string::npos) << e.Message();
        }
    }
}

TEST_F(PathsTest, FindsExistingEntriesIgnoringCase) {
    fs::create_directories(root_ / "drive_c/ZORV");
    std::ofstream(root_ / "drive_c/ZORV/VURIDAZa_msg.xml") << "x";
    // For an existing entry, the case found on disk is returned for both the directory and the
    // file.
    EXPECT_EQ(mapper_.ToHost(R"(c:\zorv\vuridaza_MSG.XML)"),
              root_ / "drive_c/ZORV/VURIDAZa_msg.xml");
    // A name that does not exist keeps the case it was given.
    EXPECT_EQ(mapper_.ToHost(R"(c:\zorv\New.xml)"), root_ / "drive_c/ZORV/New.xml");
}

TEST_F(PathsTest, MapsHostPathsBack) {
    // Mapping back gives an upper-case drive letter and backslashes, and the drive directory
    // itself becomes the drive root with its backslash.
    EXPECT_EQ(mapper_.ToWindows(root_ / "drive_c/ZORV/a.xml"), R"(C:\ZORV\a.xml)");
    EXPECT_EQ(mapper_.ToWindows(root_ / "drive_c"), R"(C:\)");
    // The .. is resolved before mapping.
    EXPECT_EQ(mapper_.ToWindows(root_ / "drive_d/x/../y"), R"(D:\y)");
    EXPECT_EQ(mapper_.ToHost(mapper_.ToWindows(root_ / "drive_c/p/q.bpl")),
              root_ / "drive_c/p/q.bpl");
    EXPECT_THROW(mapper_.ToWindows(root_ / "elsewhere/a"), rtl::EFileError);
    // drive_cx begins with the same characters as drive_c but lies outside it, so it must be
    // refused.
    EXPECT_THROW(mapper_.ToWindows(root_ / "drive_cx/a"), rtl::EFileError);
}

TEST_F(PathsTest, ChangesTheCurrentDrive) {
    mapper_.SetCurrentDrive('d');
    // The current drive is kept in upper case.
    EXPECT_EQ(mapper_.CurrentDrive(), 'D');
    EXPECT_EQ(mapper_.ToHost(R"(\f)"), root_ / "drive_d/f");
    // An unmapped drive gives no directory, which tests as false.
    EXPECT_FALSE(mapper_.DriveDirectory('E'));
    mapper_.UnmapAll();
    EXPECT_THROW(mapper_.ToHost(R"(C:\f)"), rtl::EFileError);
}

TEST_F(PathsTest, FileHelpersGoThroughTheProcessMapping) {
    // rtl::Paths() is process-wide and assignable, so the test saves it and restores it at the
    // end. The checks in between are non-fatal, so the restore is reached even when one fails.
    rtl::PathMapper saved = rtl::Paths();
    rtl::Paths() = mapper_;
    std::ofstream(root_ / "drive_c/zorv.txt") << "";
    EXPECT_TRUE(rtl::FileExists(R"(c:\zorv.txt)"));
    EXPECT_TRUE(rtl::FileExists(R"(C:\ZORV.TXT)"));
    EXPECT_FALSE(rtl::FileExists(R"(C:\none.txt)"));
    EXPECT_FALSE(rtl::FileExists(R"(Q:\zorv.txt)"));  // unmapped drive: no error, no file
    EXPECT_TRUE(rtl::DirectoryExists(R"(C:\)"));
    EXPECT_FALSE(rtl::DirectoryExists(R"(C:\zorv.txt)"));
    rtl::Paths() = saved;
}

// Splitting works on the string alone and uses the backslash as separator. A file in the drive
// root keeps the root's backslash in its directory, a drive-relative name keeps c:, and a dot in a
// directory name is not an extension. A trailing backslash gives an empty name and extension and
// is dropped from the directory.
TEST(PathParts, SplitsLikeThePlatform) {
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {R"(C:\a\b.xml)", R"(C:\a)", "b.xml", ".xml"},
        {R"(C:\b.xml)", R"(C:\)", "b.xml", ".xml"},
        {R"(C:\ZORV\VURIDAZa_1.bpl)", R"(C:\ZORV)", "VURIDAZa_1.bpl", ".bpl"},
        {R"(\a.b\c)", R"(\a.b)", "c", ""},
        {"c:x.txt", "c:", "x.txt", ".txt"},
        {"name", "", "name", ""},
        {R"(C:\dir\)", R"(C:\dir)", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rtl::ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(rtl::ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(rtl::ExtractFileExt(c.path), c.ext) << c.path;
    }
}

}  // namespace
