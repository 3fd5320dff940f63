// The component model: a form tree of N components (panels of edits, labels
// pointing at them, a data source per panel) read into live components,
// written back, renamed with its references, and freed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormStreaming.h"

namespace {

using vcl::DfmObject;
using vcl::DfmValue;

void Prop(DfmObject& o, const char* name, DfmValue value) {
    o.properties.push_back({name, std::move(value)});
}

// A negative tab leaves TabOrder out, and the labels use this with -1.
DfmObject Control(const std::string& name, const char* cls, int left, int top, int tab) {
    DfmObject o;
    o.name = name;
    o.class_name = cls;
    Prop(o, "Left", DfmValue::Integer(left));
    Prop(o, "Top", DfmValue::Integer(top));
    Prop(o, "Width", DfmValue::Integer(121));
    Prop(o, "Height", DfmValue::Integer(21));
    if (tab >= 0)
        Prop(o, "TabOrder", DfmValue::Integer(tab));
    return o;
}

// About n components: panels of 10 edits and 10 labels, and a data source each.
DfmObject Generate(int n) {
    DfmObject form;
    form.name = "Form1";
    form.class_name = "TForm1";
    Prop(form, "Caption", DfmValue::Str("Cadastro"));
    Prop(form, "PixelsPerInch", DfmValue::Integer(96));
    int made = 0;
    // Each panel adds 22 components: itself, 10 edits, 10 labels and one data source. The loop
    // stops once made reaches n, so the count rounds up to a multiple of 22. For example, n=1000
    // gives 46 panels and 1012 components.
    for (int p = 0; made < n; ++p) {
        const std::string suffix = std::to_string(p);
        DfmObject panel = Control("Panel" + suffix, "TPanel", 0, p * 200, p);
        for (int i = 0; i < 10; ++i) {
            const std::string edit = "Edit" + suffix + "_" + std::to_string(i);
            DfmObject e = Control(edit, "TEdit", 100, i * 25, i);
            Prop(e, "Text", DfmValue::Str("texto"));
            panel.children.push_back(std::move(e));
            DfmObject l =
                Control("Label" + suffix + "_" + std::to_string(i), "TLabel", 8, i * 25, -1);
            // FocusControl names its edit as an identifier, so every edit has a reference that a
            // rename must find.
            Prop(l, "FocusControl", DfmValue::Identifier(edit));
            panel.children.push_back(std::move(l));
        }
        form.children.push_back(std::move(panel));
        DfmObject ds;
        ds.name = "DataSource" + suffix;
        ds.class_name = "TDataSource";
        Prop(ds, "Left", DfmValue::Integer(8));
        Prop(ds, "Top", DfmValue::Integer(8));
        form.children.push_back(std::move(ds));
        made += 22;
    }
    return form;
}

void BM_Read(benchmark::State& state) {
    const DfmObject form = Generate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto root = vcl::ReadComponentTree(form);
        benchmark::DoNotOptimize(root.get());
        // Freeing is kept outside the timing, so BM_Read measures only construction; BM_Free times
        // the reverse.
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Write(benchmark::State& state) {
    const DfmObject form = Generate(static_cast<int>(state.range(0)));
    // The tree is read once, so each iteration times only writing the live components back to a
    // DfmObject.
    auto root = vcl::ReadComponentTree(form);
    for (auto _ : state)
        benchmark::DoNotOptimize(vcl::WriteComponentTree(*root));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Free(benchmark::State& state) {
    const DfmObject form = Generate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto root = vcl::ReadComponentTree(form);
        state.ResumeTiming();
        root.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A rename visits every component of the form for references.
void BM_Rename(benchmark::State& state) {
    const DfmObject form = Generate(static_cast<int>(state.range(0)));
    auto root = vcl::ReadComponentTree(form);
    // Edit0_0 is the first panel's first edit, and Label0_0's FocusControl refers to it.
    rtl::TComponent* edit = root->FindComponent("Edit0_0");
    bool flip = false;
    for (auto _ : state) {
        // Alternating between two names makes every call a real change of name.
        edit->SetName(flip ? "Edit0_0" : "edt_Primeiro");
        flip = !flip;
    }
}

void BM_TabOrderWrite(benchmark::State& state) {
    const DfmObject form = Generate(static_cast<int>(state.range(0)));
    auto root = vcl::ReadComponentTree(form);
    rtl::TComponent* panel = root->FindComponent("Panel0");
    // Panel0 was created with TabOrder 0, so this repeatedly writes the value it already holds
    // through the generic property path.
    for (auto _ : state)
        rtl::SetPropValue(panel, "TabOrder", rtl::Variant(0));
}

// The argument is the requested size. The trees actually hold 1012 and 10010 components, but items
// processed count the argument.
BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Free)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rename)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabOrderWrite)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
