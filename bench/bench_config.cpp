// FN_Valor_Config goes to the file on every call: the cost of one read of a
// store with one record per configuration key.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/rtl/Paths.h"
#include "services/U_ZORV_Func.h"

namespace fs = std::filesystem;

namespace {

// There are 14 keys. Keys starting with hk_ get VL_CONFIG 32833 with ID_TIPO_DADO 1, and all
// others get 0 with 0.
const char* const kKeys[] = {
    "hk_close_datasets",  "hk_Padronizar_Nom",   "hk_code_snippet",
    "hk_TabOrder",        "hk_zorv_align",       "hk_lp",
    "chk_before_compile", "chk_auto_load",       "chk_auto_layout",
    "chk_Stay_On_Top",    "chk_Salvar_Units",    "chk_focus_lbl",
    "chk_Ori_Data",       "chk_n_ActiveControl",
};

class Store {
public:
    Store() {
        // The random suffix gives each Store its own directory.
        dir_ =
            fs::temp_directory_path() / fmt::format("zorv_bench_config_{}", std::random_device()());
        fs::create_directories(dir_ / "drive_c/ZORV");
        std::string packet =
            R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>)"
            R"(<FIELD attrname="TX_CONFIG" fieldtype="string" WIDTH="60"/>)"
            R"(<FIELD attrname="VL_CONFIG" fieldtype="string" WIDTH="10"/>)"
            R"(<FIELD attrname="ID_TIPO_DADO" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA>)";
        for (const char* key : kKeys) {
            const bool shortcut = std::string_view(key).starts_with("hk_");
            packet += fmt::format(R"(<ROW TX_CONFIG="{}" VL_CONFIG="{}" ID_TIPO_DADO="{}"/>)", key,
                                  shortcut ? "32833" : "0", shortcut ? 1 : 0);
        }
        packet += "</ROWDATA></DATAPACKET>";
        // The store is written under drive_c/ZORV. Mapping drive_c as C: below lets the package
        // directory C:\ZORV resolve to it.
        std::ofstream(dir_ / "drive_c/ZORV/VURIDAZa_Config_New.xml", std::ios::binary) << packet;
        rtl::Paths().MapDrive('C', dir_ / "drive_c");
        U_ZORV_Func::v_Diretorio_Package = R"(C:\ZORV)";
    }
    ~Store() {
        // If the global config dataset was left open by the reads, it is closed before its file is
        // deleted.
        if (U_ZORV_Func::vg_cds_config != nullptr && U_ZORV_Func::vg_cds_config->Active())
            U_ZORV_Func::vg_cds_config->Close();
        fs::remove_all(dir_);
    }

private:
    fs::path dir_;
};

// One iteration is 1,000 reads, cycling over the 14 keys.
void BM_ThousandConfigReads(benchmark::State& state) {
    // The store is built before the timed loop, so its setup cost is excluded.
    Store store;
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            sum += U_ZORV_Func::FN_Valor_Config(kKeys[i % 14]).AsInteger();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandConfigReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
