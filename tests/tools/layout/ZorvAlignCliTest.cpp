// The built zorv binary on fixture forms: each rule of the alignment palette
// through `zorv align`, checked with `zorv props`.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/ZorvRunner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kForms = zorvtest::kFixtures / "forms";

using Result = zorvtest::ZorvResult;
using zorvtest::ReadAll;
using ZorvCli = zorvtest::ZorvCliTest;

struct AlignCase {
    const char* rule;
    const char* select;
    const char* prop;
    const char* expected;  // `zorv props` output for the selected names afterwards
};

// Shown in test names and failures as "hcenter H1,H2,H3,H4".
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.rule << ' ' << c.select; }

class ZorvAlign : public ZorvCli, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(ZorvAlign, RuleOnTheFixtureForm) {
    const AlignCase& k = GetParam();
    const fs::path out = dir_ / "out.dfm";
    const Result align =
        Run(std::string("align ") + k.rule + " '" + (kForms / "Align.dfm").string() +
            "' --select " + k.select + " -o '" + out.string() + "'");
    ASSERT_EQ(align.rc, 0) << align.err;
    const Result props = Run("props '" + out.string() + "' " + k.select + " " + k.prop);
    ASSERT_EQ(props.rc, 0) << props.err;
    EXPECT_EQ(props.out, k.expected) << k.rule << " " << k.select;
}

INSTANTIATE_TEST_SUITE_P(
    PaletteButtons, ZorvAlign,
    ::testing::Values(
        // The reference is the first selected, not the leftmost.
        AlignCase{"left", "A,B,C", "Left", "A\t20\nB\t20\nC\t20\n"},
        // Centre on the first: C = 48 (47.5); widths 21, 23, 20 -> 38, 36, 38.
        AlignCase{"hcenter", "H1,H2,H3,H4", "Left", "H1\t10\nH2\t38\nH3\t36\nH4\t38\n"},
        AlignCase{"right", "R1,R2,R3", "Left", "R1\t100\nR2\t120\nR3\t70\n"},
        // ClientWidth 335: C = 168, H = 30.
        AlignCase{"hwindow", "W1,W2", "Left", "W1\t138\nW2\t168\n"},
        // The extent runs to the far edge of the greatest position: 0 .. 30, H = 15.
        AlignCase{"hwindow", "X1,X2", "Left", "X1\t153\nX2\t163\n"},
        AlignCase{"hspace", "S1,S2,S3", "Left", "S1\t0\nS2\t100\nS3\t45\n"},
        // Gap 23 (23.33): C and D change places; the last gap is 24.
        AlignCase{"hspace", "T1,T2,T3,T4", "Left", "T1\t0\nT2\t100\nT3\t33\nT4\t66\n"},
        // Free room 5 over two gaps: 2.5 rounds to 2.
        AlignCase{"hspace", "G1,G2,G3", "Left", "G1\t0\nG2\t12\nG3\t15\n"},
        // Two sharing the smallest position both stay.
        AlignCase{"hspace", "P1,P2,P3,P4", "Left", "P1\t0\nP2\t0\nP3\t100\nP4\t35\n"},
        AlignCase{"hspace", "Q1,Q2", "Left", "Q1\t0\nQ2\t77\n"},
        AlignCase{"width", "A", "Width", "A\t30\n"},
        AlignCase{"width", "H1,A", "Width", "H1\t75\nA\t75\n"},
        AlignCase{"height", "V1,V2", "Height", "V1\t75\nV2\t75\n"},
        AlignCase{"top", "V2,V1", "Top", "V2\t0\nV1\t0\n"},
        AlignCase{"vcenter", "V1,V2", "Top", "V1\t10\nV2\t38\n"},
        AlignCase{"bottom", "Y1,Y2", "Top", "Y1\t100\nY2\t120\n"},
        // ClientHeight 335: C = 168; one component of height 35: H = 18 (17.5).
        AlignCase{"vwindow", "Z1", "Top", "Z1\t150\n"},
        AlignCase{"vspace", "G1,G2,G3", "Top", "G1\t220\nG2\t220\nG3\t220\n"}));

TEST_F(ZorvCli, InPlaceWriteKeepsEverythingElse) {
    const fs::path form = dir_ / "Align.dfm";
    fs::copy_file(kForms / "Align.dfm", form);
    // A rule that changes nothing writes the same bytes back.
    ASSERT_EQ(Run("align width '" + form.string() + "' --select A").rc, 0);
    EXPECT_EQ(ReadAll(form), ReadAll(kForms / "Align.dfm"));
    ASSERT_EQ(Run("align left '" + form.string() + "' --select a,b").rc, 0);  // names ignore case
    std::string expected = ReadAll(kForms / "Align.dfm");
    const std::string before = "  object B: TButton\r\n    Left = 50\r\n";
    expected.replace(expected.find(before), before.size(),
                     "  object B: TButton\r\n    Left = 20\r\n");
    EXPECT_EQ(ReadAll(form), expected);
}

TEST_F(ZorvCli, UnknownComponentsAndRulesAreBadInput) {
    const std::string form = "'" + (kForms / "Align.dfm").string() + "'";
    Result r =
        Run("align left " + form + " --select A,Nobody -o '" + (dir_ / "x.dfm").string() + "'");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("Nobody"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.dfm"));
    r = Run("props " + form + " A,Ghost Left");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("Ghost"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Run("align diagonal " + form + " --select A").rc, 2);
    EXPECT_EQ(Run("align left '" + (dir_ / "missing.dfm").string() + "' --select A").rc, 2);
    r = Run("props " + form + " Table1 Left");  // a non-visual component has no Left
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("Left"), std::string::npos);
}

TEST_F(ZorvCli, PropsPrintsEachComponentOnItsLine) {
    const Result r = Run("props '" + (kForms / "Align.dfm").string() + "' F_Align,H1 Caption,Left");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "F_Align\tAlinhamento\t192\nH1\tH1\t10\n");
    const Result j =
        Run("props --json '" + (kForms / "Align.dfm").string() + "' H1,A Caption,Left,Enabled");
    ASSERT_EQ(j.rc, 0) << j.err;
    EXPECT_EQ(j.out,
              "[{\"name\":\"H1\",\"Caption\":\"H1\",\"Left\":10,\"Enabled\":true},"
              "{\"name\":\"A\",\"Caption\":\"A\",\"Left\":20,\"Enabled\":true}]\n");
}

}  // namespace
