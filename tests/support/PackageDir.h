#pragma once
// The package's directory C:\ZORV for tests of its units: a copy of the
// shipped data files with drive C mapped onto it, the unit's messages
// captured, and the shared unit's state released afterwards.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Paths.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextTable.h"
#include "ui/U_ZORV_Resource.h"

namespace zorvtest {

// `root`/drive_c/ZORV, drive C mapped to `root`/drive_c (only that drive)
// until destruction. With `shipped_data`, the data files are copied in.
class PackageDir {
  public:
    explicit PackageDir(const fs::path& root, bool shipped_data = true)
        : path_(root / "drive_c/ZORV") {
        fs::create_directories(path_);
        if (shipped_data)
            for (const auto& entry : fs::directory_iterator(ZORV_DATA_DIR))
                if (entry.path().extension() == ".xml")
                    fs::copy_file(entry.path(), path_ / entry.path().filename());
        rtl::Paths().UnmapAll();
        rtl::Paths().MapDrive('C', root / "drive_c");
    }
    ~PackageDir() { rtl::Paths().UnmapAll(); }
    PackageDir(const PackageDir&) = delete;
    PackageDir& operator=(const PackageDir&) = delete;

    const fs::path& path() const { return path_; }

    // Replaces the text table with one holding `rows` (<ROW .../> elements).
    void WriteTextTable(const std::string& rows) const {
        WriteAll(path_ / U_ZORV_Resource::kResourceFileName, TextTablePacket(rows));
    }

  private:
    fs::path path_;
};

// Records what the package shows with PR_Mensagem, in place of the message
// box, until destruction: the text alone, or "title|text".
class MessageCapture {
  public:
    enum Format { kText, kTitleAndText };
    explicit MessageCapture(std::vector<std::string>& into, Format format = kText)
        : previous_(U_ZORV_Func::SetMensagemHook(
              [&into, format](const std::string& title, const std::string& text) {
                  into.push_back(format == kText ? text : title + "|" + text);
              })) {}
    ~MessageCapture() { U_ZORV_Func::SetMensagemHook(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

  private:
    U_ZORV_Func::TMensagemHook previous_;
};

// Closes the configuration left open by a test and runs the unit's
// finalization, so that the next test starts from a fresh unit.
inline void FinalizeFuncUnit() {
    if (U_ZORV_Func::vg_cds_config != nullptr && U_ZORV_Func::vg_cds_config->Active())
        U_ZORV_Func::vg_cds_config->Close();
    U_ZORV_Func::Finalization();
}

}  // namespace zorvtest
