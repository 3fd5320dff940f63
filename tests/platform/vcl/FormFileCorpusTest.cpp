// Real form files: every text file writes back byte for byte, every binary
// file converts to text and back to the same bytes, with the library and with
// the zorv command line.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/vcl/FormFile.h"

namespace vcl {
namespace {

namespace fs = std::filesystem;

// Collects every regular file under the corpus's dfm folder, sorted so that each run visits them
// in the same order. A missing folder yields an empty list, which the tests turn into a skip.
std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(ZORV_CORPUS_DIR) / "dfm";
    if (!fs::is_directory(dir))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FormCorpusTest, EveryFileRoundTrips) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << ZORV_CORPUS_DIR;
    int text_files = 0;
    int binary_files = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        const std::string bytes = rtl::ReadFileBytes(path);
        // ReadFormFile detects whether the file is text or binary from its bytes.
        const FormFile file = ReadFormFile(bytes, path.string());
        if (file.format == FormFileFormat::Text) {
            ++text_files;
            // WriteFormFile reproduces a text file exactly.
            EXPECT_EQ(WriteFormFile(file), bytes);
            // Through the binary form and back changes nothing either, and
            // the streamed conversion gives the bytes of the tree's.
            const std::string bytes_via_tree = WriteBinaryForm(file.root, true);
            EXPECT_EQ(ConvertTextToBinary(bytes, path.string(), true), bytes_via_tree);
            const FormFile binary = ReadBinaryForm(bytes_via_tree, "b");
            // The binary round trip, written as text with the file's own line ending, equals the
            // text written from the original tree.
            EXPECT_EQ(WriteTextForm(binary.root, file.line_ending), WriteFormFile(file));
        } else {
            ++binary_files;
            // Every binary file in the corpus is expected to carry the resource header.
            EXPECT_TRUE(file.resource_header);
            const FormFile text = ReadTextForm(WriteTextForm(file.root), "t");
            EXPECT_EQ(WriteBinaryForm(text.root, file.resource_header), bytes);
        }
    }
    // Both formats must be present, so an empty or one-sided corpus cannot pass unnoticed.
    EXPECT_GT(text_files, 0);
    EXPECT_GT(binary_files, 0);
}

class ZorvDfmTest : public ::testing::Test {
  protected:
    // Skips when the command-line binary is missing. Otherwise it makes a directory named after
    // the process id and the test, so that concurrent runs do not share files.
    void SetUp() override {
        zorv_ = fs::path(ZORV_BINARY_DIR) / "apps" / "zorv" / "zorv";
        if (!fs::exists(zorv_))
            GTEST_SKIP() << "zorv not built at " << zorv_;
        dir_ = fs::temp_directory_path() /
               ("zorv_dfm_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // dir_ is still empty when SetUp skipped, so nothing is removed in that case.
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    // Runs the command through the shell with stdout and stderr sent to files in dir_. It returns
    // the exit code, or -1 when the process did not exit normally.
    int Zorv(const std::string& args) {
        const std::string command = zorv_.string() + " " + args + " >" +
                                    (dir_ / "out.log").string() + " 2>" +
                                    (dir_ / "err.log").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Stderr() const { return rtl::ReadFileBytes(dir_ / "err.log"); }
    void Write(const fs::path& path, const std::string& bytes) const {
        // The temporary stream writes the bytes and closes the file at the end of the statement.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path zorv_;
    fs::path dir_;
};

TEST_F(ZorvDfmTest, ConvertRoundTripsCorpusFiles) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << ZORV_CORPUS_DIR;
    int done = 0;
    // Steps through the sorted list with a stride of size / 6 + 1, testing at most six spread-out
    // files. For example, 20 files give a stride of 4 and visit files 0, 4, 8, 12 and 16.
    for (std::size_t i = 0; i < files.size() && done < 6; i += files.size() / 6 + 1, ++done) {
        const fs::path& in = files[i];
        SCOPED_TRACE(in.string());
        const std::string original = rtl::ReadFileBytes(in);
        const fs::path middle = dir_ / "middle.dfm";
        const fs::path back = dir_ / "back.dfm";
        ASSERT_EQ(Zorv("dfm convert '" + in.string() + "' '" + middle.string() + "'"), 0)
            << Stderr();
        // convert without --to writes the other format.
        EXPECT_NE(DetectFormFileFormat(rtl::ReadFileBytes(middle)), DetectFormFileFormat(original));
        ASSERT_EQ(Zorv("dfm convert '" + middle.string() + "' '" + back.string() + "'"), 0)
            << Stderr();
        if (DetectFormFileFormat(original) == FormFileFormat::Binary) {
            // Binary to text and back to binary returns the original bytes.
            EXPECT_EQ(rtl::ReadFileBytes(back), original);
        } else {
            // Text -> binary -> text: the IDE's CR LF line ends.
            const FormFile file = ReadTextForm(original, in.string());
            EXPECT_EQ(rtl::ReadFileBytes(back), WriteTextForm(file.root, "\r\n"));
            ASSERT_EQ(Zorv("dfm convert --to text '" + in.string() + "' '" + back.string() + "'"),
                      0);
            // With --to text, a text input is written back unchanged, line endings included.
            EXPECT_EQ(rtl::ReadFileBytes(back), original);
        }
    }
    std::string all;
    for (const fs::path& f : files)
        all += " '" + f.string() + "'";
    // check takes all the files at once and must exit with 0 for the whole corpus.
    EXPECT_EQ(Zorv("dfm check" + all), 0) << Stderr();
}

TEST_F(ZorvDfmTest, BadInputIsLocatedAndLeavesOutputUntouched) {
    const fs::path bad = dir_ / "bad.dfm";
    const fs::path good = dir_ / "good.dfm";
    const fs::path out = dir_ / "out.dfm";
    Write(bad, "object Form1: TForm1\n  Caption = 'open\nend\n");
    Write(good, "object Form1: TForm1\nend\n");
    Write(out, "keep me");
    // Bad input gives exit code 2 and an error located as file:line:column, and the existing
    // output file is left as it was.
    EXPECT_EQ(Zorv("dfm convert '" + bad.string() + "' '" + out.string() + "'"), 2);
    EXPECT_NE(Stderr().find(bad.string() + ":2:13: unterminated string"), std::string::npos)
        << Stderr();
    EXPECT_EQ(rtl::ReadFileBytes(out), "keep me");

    // check goes on past the bad file. It reports both the bad and the missing file, says nothing
    // about the good one, and exits with 2.
    EXPECT_EQ(Zorv("dfm check '" + good.string() + "' '" + bad.string() + "' '" +
                   (dir_ / "missing.dfm").string() + "'"),
              2);
    const std::string err = Stderr();
    EXPECT_NE(err.find(bad.string() + ":2:13: "), std::string::npos) << err;
    EXPECT_NE(err.find("missing.dfm"), std::string::npos) << err;
    EXPECT_EQ(err.find("good.dfm"), std::string::npos) << err;

    EXPECT_EQ(Zorv("dfm check '" + good.string() + "'"), 0);
    // An unknown --to target is refused with exit code 2.
    EXPECT_EQ(Zorv("dfm convert --to xml '" + good.string() + "' '" + out.string() + "'"), 2);
}

TEST_F(ZorvDfmTest, ConvertsToTheAskedForm) {
    const fs::path in = dir_ / "in.dfm";
    const fs::path out = dir_ / "out.dfm";
    const fs::path raw = dir_ / "out.bin";
    Write(in, "object Form1: TForm1\n  Left = 1\nend\n");
    ASSERT_EQ(Zorv("dfm convert --to binary '" + in.string() + "' '" + out.string() + "'"), 0);
    // Output of --to binary starts with the resource header bytes, while the plain convert to
    // out.bin starts directly with TPF0.
    EXPECT_EQ(rtl::ReadFileBytes(out).substr(0, 3), std::string("\xFF\x0A\x00", 3));
    ASSERT_EQ(Zorv("dfm convert '" + in.string() + "' '" + raw.string() + "'"), 0);
    EXPECT_EQ(rtl::ReadFileBytes(raw).substr(0, 4), "TPF0");
    ASSERT_EQ(Zorv("dfm convert --to text '" + out.string() + "' '" + in.string() + "'"), 0);
    // Text converted from binary uses CR LF line ends, although the input used LF.
    EXPECT_EQ(rtl::ReadFileBytes(in), "object Form1: TForm1\r\n  Left = 1\r\nend\r\n");
}

}  // namespace
}  // namespace vcl
