// The alignment rules on 10,000 selected components of a form in the headless
// IDE: the cost of one click of each palette button.
//
//   cmake --preset bench && cmake --build build/bench --target bench_align
//   build/bench/bench/bench_align

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/HeadlessIde.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/FormFile.h"
#include "tools/layout/U_ZORV_Align.h"

namespace {

namespace fs = std::filesystem;
using namespace U_ZORV_Align;

// Every button is selected, so each rule call handles all 10,000 components, and the items counted
// per iteration match that.
constexpr int kComponents = 10000;

// One IDE with a form of kComponents buttons, all selected in creation order.
struct Scene {
    fs::path dir;
    std::shared_ptr<host::THeadlessIde> ide;
    TF_ZORV_Align palette;

    Scene() {
        // The directory name includes the process id, so two runs at once do not share files. The
        // destructor removes the directory.
        dir = fs::temp_directory_path() / ("zorv_bench_align_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        vcl::DfmObject form;
        form.name = "F_Bench";
        form.class_name = "TF_Bench";
        form.properties.push_back({"ClientWidth", vcl::DfmValue::Integer(4000)});
        form.properties.push_back({"ClientHeight", vcl::DfmValue::Integer(3000)});
        for (int i = 0; i < kComponents; ++i) {
            vcl::DfmObject button;
            button.name = "Button" + std::to_string(i + 1);
            button.class_name = "TButton";
            // Button i is scattered over the 4000x3000 client area. Left is (i*37)%3900, so i=200
            // gives 7400%3900=3500, and Top is (i*53)%2900. Width cycles through 20..79 and Height
            // through 15..34.
            button.properties.push_back({"Left", vcl::DfmValue::Integer((i * 37) % 3900)});
            button.properties.push_back({"Top", vcl::DfmValue::Integer((i * 53) % 2900)});
            button.properties.push_back({"Width", vcl::DfmValue::Integer(20 + i % 60)});
            button.properties.push_back({"Height", vcl::DfmValue::Integer(15 + i % 20)});
            button.properties.push_back({"TabOrder", vcl::DfmValue::Integer(i)});
            form.children.push_back(std::move(button));
        }
        // The form is written to a .dfm and then opened through the IDE, so the rules run on live
        // components rather than on the DfmObject tree.
        rtl::WriteFileAtomic(dir / "Bench.dfm", vcl::WriteTextForm(form));
        ide = host::THeadlessIde::Create();
        auto editor = ide->OpenUnitModule(dir / "Bench.dfm")->Form();
        // Selection is by name lookup, which relies on the Button1..ButtonN names written above.
        for (int i = 0; i < kComponents; ++i)
            editor->Select(editor->FindLive("Button" + std::to_string(i + 1)), true);
    }
    // This runs at static destruction after the benchmarks finish. It shuts the IDE down before
    // deleting the directory that holds the opened form.
    ~Scene() {
        ide->Shutdown();
        fs::remove_all(dir);
    }
};

// A function-local static builds the form on first use and shares it across all six benchmarks.
// Any change one rule makes to the form is what the next benchmark starts from.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

template <class Rule>
void Run(benchmark::State& state, Rule rule) {
    Scene& scene = TheScene();
    for (auto _ : state)
        rule(scene.palette);
    // Items are components, so items per second reads as components handled per second.
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_AlignLeft(benchmark::State& s) {
    Run(s, [](TF_ZORV_Align& p) { p.PR_Iguala_Propriedade("Left"); });
}
void BM_EqualWidth(benchmark::State& s) {
    Run(s, [](TF_ZORV_Align& p) { p.PR_Iguala_Propriedade("Width"); });
}
void BM_CentreOnFirst(benchmark::State& s) {
    Run(s, [](TF_ZORV_Align& p) { p.PR_Aplica_Regra(taCent_H_Comps); });
}
void BM_AlignRight(benchmark::State& s) {
    Run(s, [](TF_ZORV_Align& p) { p.PR_Alinha_Extremos(taExtr_H_Comps); });
}
void BM_CentreInForm(benchmark::State& s) {
    Run(s, [](TF_ZORV_Align& p) { p.PR_Centraliza_Window(taCent_V_Window); });
}
void BM_SpreadEvenly(benchmark::State& s) {
    Run(s, [](TF_ZORV_Align& p) { p.PR_Ajusta_Espacamento(taAjust_V_Comps); });
}

BENCHMARK(BM_AlignLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentreOnFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentreInForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadEvenly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
