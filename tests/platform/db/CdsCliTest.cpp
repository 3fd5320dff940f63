// The zorv cds commands, end to end through the built binary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rtl/Files.h"
#include "tests/support/ZorvRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The trailing slash lets a file name be appended directly.
const std::string kCorpus = std::string(ZORV_CORPUS_DIR) + "/datapackets/";
const std::string kFixtures = std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/datapackets/";

using Result = zorvtest::ZorvResult;

// zorv with the test's directory as its installation root.
class CdsCli : public zorvtest::ZorvCliTest {
  protected:
    // Each test gets its own directory as root_, so runs cannot see one another's files; dir_ and
    // root_ come from ZorvCliTest.
    CdsCli() { root_ = dir_.path(); }
};

// The TSV dump has one "name\ttype\twidth" line per field, a blank line, a header row of field
// names, then one line per row. rfind(..., 0) == 0 is a prefix test.
TEST_F(CdsCli, DumpCorpusPacket) {
    const Result r = Run({"cds", "dump", kCorpus + "cdsdatapacket.xml"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out.rfind("CUSTNO\tr8\t0\nCOMPANY\tstring\t30\n", 0), 0u);
    EXPECT_THAT(r.out, HasSubstr("\n\nCUSTNO\tCOMPANY\tADDR1\t"));
    // A null value is written as \N, which keeps it distinct from an empty string.
    EXPECT_THAT(r.out, HasSubstr("\n1231\tUnisco\tPO Box Z-547\t\\N\tFreeport\t"));
    EXPECT_THAT(r.out, HasSubstr("Neptune's Trident Supply"));

    const Result other = Run({"cds", "dump", kCorpus + "customer_xsl.xml"});
    ASSERT_EQ(other.rc, 0) << other.err;
    EXPECT_THAT(other.out, HasSubstr("LastInvoiceDate\tdateTime\t0\n"));
}

// Control characters inside values are written as backslash escapes (CR LF as \r\n, tab as \t), so
// each row stays on one line and the tab separators stay unambiguous. Multi-byte sequences pass
// through unchanged.
TEST_F(CdsCli, DumpEscapesAndJson) {
    const std::string file = kFixtures + "special_chars.xml";
    const Result tsv = Run({"cds", "dump", file});
    ASSERT_EQ(tsv.rc, 0) << tsv.err;
    EXPECT_THAT(tsv.out, HasSubstr("\tLinha 1\\r\\nLinha 2\\nOp\xC3\xA7\xC3\xB5"
                                   "es"));
    EXPECT_THAT(tsv.out, HasSubstr("\ta\\tb  c \n"));

    const Result json = Run({"cds", "dump", "--json", kFixtures + "all_types.xml"});
    ASSERT_EQ(json.rc, 0) << json.err;
    // In --json output, each field has a name, a type with any subtype after a colon (i4:Autoinc)
    // and a width. Each row is an array of strings.
    EXPECT_EQ(json.out.rfind("{\"fields\":[{\"name\":\"ID\",\"type\":\"i4:Autoinc\",\"width\":0},"
                             "{\"name\":\"NAME\",\"type\":\"string\",\"width\":20},",
                             0),
              0u);
    EXPECT_THAT(json.out, HasSubstr("],\"rows\":[[\"1\",\"First\",\"Jo\xC3\xA3o\","));
    // The third row shows an empty string kept apart from JSON nulls for absent values.
    EXPECT_THAT(json.out, HasSubstr("[\"3\",\"\",null,null,"));
    EXPECT_EQ(json.out.back(), '\n');
}

// Copying a packet that is already in canonical form must reproduce it byte for byte. The same
// output path is reused, so each iteration overwrites the previous result.
TEST_F(CdsCli, CopyIsByteExactForCanonicalPackets) {
    for (const std::string& source :
         {kCorpus + "cdsdatapacket.xml", kFixtures + "special_chars.xml",
          kFixtures + "all_types.xml"}) {
        const std::string out = (dir_ / "out.xml").string();
        const Result r = Run({"cds", "copy", source, out});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(rtl::ReadFileBytes(out), rtl::ReadFileBytes(source)) << source;
    }
}

// copy folds the change log into the rows. The output has no RowState attribute and no CHANGE_LOG,
// and it holds the value the log produced.
TEST_F(CdsCli, CopyMergesTheChangeLog) {
    const std::string out = (dir_ / "merged.xml").string();
    ASSERT_EQ(Run({"cds", "copy", kFixtures + "change_log.xml", out}).rc, 0);
    const std::string merged = rtl::ReadFileBytes(out);
    EXPECT_EQ(merged.find("RowState"), std::string::npos);
    EXPECT_EQ(merged.find("CHANGE_LOG"), std::string::npos);
    EXPECT_THAT(merged, HasSubstr("VL_CONFIG=\"16460\""));
}

// The packet is cut at 3000 bytes, so it cannot be parsed. Exit code 2 covers parse errors, a
// missing input and a missing OUT argument, and each error message names the file.
TEST_F(CdsCli, BadInputExitsTwoAndLeavesOutputUntouched) {
    const std::string good = rtl::ReadFileBytes(kCorpus + "cdsdatapacket.xml");
    const std::string damaged = (dir_ / "damaged.xml").string();
    rtl::WriteFileAtomic(damaged, good.substr(0, 3000));
    const std::string out = (dir_ / "out.xml").string();
    rtl::WriteFileAtomic(out, "previous content");

    const Result copy = Run({"cds", "copy", damaged, out});
    EXPECT_EQ(copy.rc, 2);
    EXPECT_THAT(copy.err, HasSubstr("damaged.xml: line 1, offset"));
    // A failed copy leaves an existing output file with its earlier contents.
    EXPECT_EQ(rtl::ReadFileBytes(out), "previous content");

    const Result dump = Run({"cds", "dump", damaged});
    EXPECT_EQ(dump.rc, 2);
    EXPECT_THAT(dump.err, HasSubstr("damaged.xml"));

    const Result missing = Run({"cds", "dump", (dir_ / "missing.xml").string()});
    EXPECT_EQ(missing.rc, 2);
    EXPECT_THAT(missing.err, HasSubstr("missing.xml"));

    EXPECT_EQ(Run({"cds", "copy", damaged}).rc, 2);  // OUT missing
    // copy never writes to its input, even when it fails.
    EXPECT_EQ(rtl::ReadFileBytes(damaged), good.substr(0, 3000));
}

// For each subcommand, --help exits 0 and prints text that contains the subcommand's name.
TEST_F(CdsCli, Help) {
    for (const char* command : {"dump", "copy"}) {
        const Result r = Run({"cds", command, "--help"});
        EXPECT_EQ(r.rc, 0) << command;
        EXPECT_THAT(r.out, HasSubstr(command)) << command;
    }
}

}  // namespace
