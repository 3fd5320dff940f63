// Form files: reading and writing the text form, and text -> binary, on
// generated forms of 10,000 and 100,000 components.
//
//   bench_dfm                               run the benchmarks
//   bench_dfm --generate N FILE             write a generated text form of N components
//   bench_dfm --convert IN OUT              text or binary IN -> the other form in OUT
//                                           (the work of "zorv dfm convert", for timing
//                                           against other converters as a process)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/rtl/Files.h"
#include "platform/vcl/FormFile.h"

namespace {

using vcl::DfmCollectionItem;
using vcl::DfmObject;
using vcl::DfmProperty;
using vcl::DfmType;
using vcl::DfmValue;

// A small deterministic generator (no dependence on the standard library's
// distributions, so every machine generates the same files).
class Random {
  public:
    // Advances the 64-bit state with one linear congruential step, wrapping modulo 2^64 through
    // unsigned arithmetic, and returns bits 33 to 63, so each result fits in 31 bits and is below
    // 2^31.
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Maps Next into [0, n) by remainder; n must be positive, because n of 0 divides by zero. For
    // example, Below(6) == 0 holds for about one draw in six, which Panel uses as its chance to
    // nest.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

  private:
    // Each generator starts from the same fixed state, so Generate with the same count gives
    // byte-identical text on every run and machine.
    std::uint64_t state_ = 0x5EED;
};

// Captions and items are drawn from these; they include accented letters and one two-word entry,
// so generated strings hold non-ASCII bytes and inner spaces.
const char* const kWords[] = {"Código",     "Descrição", "Cliente", "Endereço",      "Situação",
                              "Observação", "Número",    "Data",    "Valor",         "Opções",
                              "Pedido",     "Preço",     "Estoque", "Código postal", "Ação"};

// Builds a form tree with an exact number of components. The form gets fixed properties, then
// panels nested up to four deep, each filled with randomly chosen controls. Every random choice is
// drawn from random_ in call order, so adding, removing or reordering a draw changes every
// generated file from that point on, and benchmark inputs stop matching earlier runs.
class FormGenerator {
  public:
    // Panel and Control each subtract one from remaining_, and both loops stop once it reaches
    // zero, so for a positive count the form holds exactly that many panels and controls. A count
    // of zero or less leaves the form with no children.
    DfmObject Generate(int components) {
        DfmObject form = Object("Form1", "TForm1");
        Prop(form, "Left", DfmValue::Integer(192));
        Prop(form, "Top", DfmValue::Integer(107));
        Prop(form, "Width", DfmValue::Integer(1024));
        Prop(form, "Height", DfmValue::Integer(768));
        Prop(form, "Caption", DfmValue::Str("Cadastro de clientes e pedidos"));
        Prop(form, "Color", DfmValue::Identifier("clBtnFace"));
        // The form's font is not bold, so its Font.Style is written as an empty set.
        Font(form, false);
        Prop(form, "OldCreateOrder", DfmValue::Boolean(false));
        Prop(form, "Position", DfmValue::Identifier("poScreenCenter"));
        Prop(form, "OnCreate", DfmValue::Identifier("FormCreate"));
        Prop(form, "PixelsPerInch", DfmValue::Integer(96));
        Prop(form, "TextHeight", DfmValue::Integer(13));
        // The budget lives in a member rather than a parameter, because nested Panel calls spend
        // it as well.
        remaining_ = components;
        while (remaining_ > 0)
            form.children.push_back(Panel(1));
        return form;
    }

  private:
    static DfmObject Object(std::string name, std::string class_name) {
        DfmObject obj;
        obj.name = std::move(name);
        obj.class_name = std::move(class_name);
        return obj;
    }
    // Appends, so properties are written in the order the generator adds them.
    static void Prop(DfmObject& obj, std::string name, DfmValue value) {
        obj.properties.push_back({std::move(name), std::move(value)});
    }

    // Joins count random words with single spaces; a count of 0 gives an empty string.
    std::string Words(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                s += ' ';
            s += kWords[random_.Below(static_cast<int>(std::size(kWords)))];
        }
        return s;
    }

    std::string Name(const char* prefix) {
        // operator[] starts an unseen prefix at 0, so the first "pnl_Dados" becomes "pnl_Dados1"
        // and the next "pnl_Dados2"; names are unique within a generator.
        return std::string(prefix) + std::to_string(++counters_[prefix]);
    }

    void Bounds(DfmObject& obj, int width, int height) {
        // Left lies in [8, 607] and Top in [8, 407]; width and height are taken as given.
        Prop(obj, "Left", DfmValue::Integer(8 + random_.Below(600)));
        Prop(obj, "Top", DfmValue::Integer(8 + random_.Below(400)));
        Prop(obj, "Width", DfmValue::Integer(width));
        Prop(obj, "Height", DfmValue::Integer(height));
    }

    // Writes the five font properties as dotted names on the object itself; bold picks a set
    // holding fsBold over an empty set.
    void Font(DfmObject& obj, bool bold) {
        Prop(obj, "Font.Charset", DfmValue::Identifier("DEFAULT_CHARSET"));
        Prop(obj, "Font.Color", DfmValue::Identifier("clWindowText"));
        Prop(obj, "Font.Height", DfmValue::Integer(-11));
        Prop(obj, "Font.Name", DfmValue::Str("MS Sans Serif"));
        Prop(obj, "Font.Style", bold ? DfmValue::SetOf({"fsBold"}) : DfmValue::SetOf({}));
    }

    // Spends one from the budget, then adds 6 to 11 children. A child becomes a nested panel one
    // time in six when depth is below 4; the top-level panel is depth 1, so the deepest panel is
    // depth 4.
    DfmObject Panel(int depth) {
        --remaining_;
        DfmObject panel = Object(Name("pnl_Dados"), "TPanel");
        Bounds(panel, 400 + random_.Below(200), 120 + random_.Below(200));
        Prop(panel, "Anchors", DfmValue::SetOf({"akLeft", "akTop", "akRight"}));
        Prop(panel, "BevelOuter", DfmValue::Identifier("bvNone"));
        Prop(panel, "TabOrder", DfmValue::Integer(random_.Below(20)));
        const int count = 6 + random_.Below(6);
        // The budget is checked for each child, so the last panel built may get fewer children
        // than count, or none.
        for (int i = 0; i < count && remaining_ > 0; ++i) {
            // The short-circuit draws Below(6) only when depth is below 4, so the deepest panels
            // consume one draw fewer per child.
            if (depth < 4 && random_.Below(6) == 0) {
                panel.children.push_back(Panel(depth + 1));
            } else {
                // The loop index counts nested panels too, so control tab orders skip the
                // positions that panels take.
                panel.children.push_back(Control(i));
            }
        }
        return panel;
    }

    DfmObject Control(int tab_order) {
        --remaining_;
        // Below(8) weights the kinds: labels (0, 1) and edits (2, 3) two in eight each; buttons,
        // combo boxes, memos and grids (7, through default) one in eight each.
        switch (random_.Below(8)) {
            case 0:
            case 1: {
                DfmObject label = Object(Name("lbl_Campo"), "TLabel");
                Bounds(label, 60 + random_.Below(100), 13);
                Prop(label, "Caption", DfmValue::Str(Words(1 + random_.Below(3))));
                Prop(label, "FocusControl",
                     DfmValue::Identifier("edt_Campo" + std::to_string(counters_["lbl_Campo"])));
                // One label in three gets a bold font and ParentFont false.
                if (random_.Below(3) == 0) {
                    Font(label, true);
                    Prop(label, "ParentFont", DfmValue::Boolean(false));
                }
                return label;
            }
            case 2:
            case 3: {
                DfmObject edit = Object(Name("edt_Campo"), "TEdit");
                Bounds(edit, 121, 21);
                Prop(edit, "MaxLength", DfmValue::Integer(40));
                Prop(edit, "TabOrder", DfmValue::Integer(tab_order));
                Prop(edit, "Text", DfmValue::Str(""));
                return edit;
            }
            case 4: {
                DfmObject button = Object(Name("btn_Acao"), "TButton");
                Bounds(button, 75, 25);
                std::string caption = "&";
                caption += Words(1);
                Prop(button, "Caption", DfmValue::Str(std::move(caption)));
                Prop(button, "TabOrder", DfmValue::Integer(tab_order));
                // The handler name follows the button's own name; btn_Acao2 gets btn_Acao2Click.
                Prop(button, "OnClick", DfmValue::Identifier(button.name + "Click"));
                return button;
            }
            case 5: {
                DfmObject combo = Object(Name("cmb_Opcao"), "TComboBox");
                Bounds(combo, 145, 21);
                Prop(combo, "Style", DfmValue::Identifier("csDropDownList"));
                Prop(combo, "ItemHeight", DfmValue::Integer(13));
                Prop(combo, "TabOrder", DfmValue::Integer(tab_order));
                DfmValue items;
                items.type = DfmType::List;
                // Gives 2 to 6 items, each of one or two words.
                const int count = 2 + random_.Below(5);
                for (int i = 0; i < count; ++i)
                    items.list.push_back(DfmValue::Str(Words(1 + random_.Below(2))));
                Prop(combo, "Items.Strings", std::move(items));
                return combo;
            }
            case 6: {
                DfmObject memo = Object(Name("mmo_Observacao"), "TMemo");
                Bounds(memo, 185, 89);
                // A fixed first line, then one line of 12 to 19 random words.
                DfmValue lines;
                lines.type = DfmType::List;
                lines.list.push_back(DfmValue::Str("Observações do cliente:"));
                lines.list.push_back(DfmValue::Str(Words(12 + random_.Below(8))));  // split at 64
                Prop(memo, "Lines.Strings", std::move(lines));
                Prop(memo, "ScrollBars", DfmValue::Identifier("ssVertical"));
                Prop(memo, "TabOrder", DfmValue::Integer(tab_order));
                return memo;
            }
            default: {
                DfmObject grid = Object(Name("DBG_Itens"), "TDBGrid");
                Bounds(grid, 320, 120);
                Prop(grid, "DataSource", DfmValue::Identifier("ds_Itens"));
                Prop(grid, "Options",
                     DfmValue::SetOf({"dgTitles", "dgIndicator", "dgColumnResize", "dgColLines",
                                      "dgRowLines", "dgTabs"}));
                Prop(grid, "TabOrder", DfmValue::Integer(tab_order));
                Prop(grid, "TitleFont.Charset", DfmValue::Identifier("DEFAULT_CHARSET"));
                Prop(grid, "TitleFont.Height", DfmValue::Integer(-11));
                DfmValue columns;
                columns.type = DfmType::Collection;
                // Gives 2 to 5 columns with the same five properties each, Width in [40, 159];
                // FieldName restarts at CAMPO_0 in every grid, so field names repeat across grids.
                const int count = 2 + random_.Below(4);
                for (int i = 0; i < count; ++i) {
                    DfmCollectionItem item;
                    item.properties.push_back({"Expanded", DfmValue::Boolean(false)});
                    item.properties.push_back(
                        {"FieldName", DfmValue::Str("CAMPO_" + std::to_string(i))});
                    item.properties.push_back({"Title.Caption", DfmValue::Str(Words(1))});
                    item.properties.push_back(
                        {"Width", DfmValue::Integer(40 + random_.Below(120))});
                    item.properties.push_back({"Visible", DfmValue::Boolean(true)});
                    columns.items.push_back(std::move(item));
                }
                Prop(grid, "Columns", std::move(columns));
                return grid;
            }
        }
    }

    // Shared by every method, so the order of calls fixes the generated output.
    Random random_;
    // Per-prefix name counters; they live as long as the generator, so a new FormGenerator
    // restarts numbering at 1.
    std::map<std::string, int> counters_;
    // Components still to create; Generate sets it, and Panel and Control count it down.
    int remaining_ = 0;
};

// Generates and writes the text for each size once per process and keeps it in a function-local
// map, so every benchmark of one size reads the same string and generation stays out of timed
// loops. std::map never moves its elements on insertion, so the returned references stay valid.
const std::string& GeneratedText(int components) {
    static std::map<int, std::string> cache;
    auto it = cache.find(components);
    if (it == cache.end()) {
        it = cache.emplace(components, vcl::WriteTextForm(FormGenerator().Generate(components)))
                 .first;
    }
    return it->second;
}

void BM_TextRead(benchmark::State& state) {
    // The text is fetched before the loop, so the first benchmark of a size pays for generation
    // outside its measured iterations.
    const std::string& text = GeneratedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vcl::FormFile file = vcl::ReadTextForm(text, "bench.dfm");
        benchmark::DoNotOptimize(file);
    }
    // Throughput counts bytes of text form per iteration: for 3 iterations over 2,000,000 bytes,
    // 6,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TextWrite(benchmark::State& state) {
    const std::string& text = GeneratedText(static_cast<int>(state.range(0)));
    // Parsed once outside the loop, so only WriteFormFile is timed; bytes reported are the input
    // text's length, not the output's.
    const vcl::FormFile file = vcl::ReadTextForm(text, "bench.dfm");
    for (auto _ : state) {
        std::string out = vcl::WriteFormFile(file);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TextReadWrite(benchmark::State& state) {
    const std::string& text = GeneratedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration parses and writes again, timing the whole round trip.
        std::string out = vcl::WriteFormFile(vcl::ReadTextForm(text, "bench.dfm"));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Streamed, as "zorv dfm convert" does it.
void BM_TextToBinary(benchmark::State& state) {
    const std::string& text = GeneratedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The same true goes to WriteBinaryForm in the tree-based benchmark, so both binary paths
        // produce the same bytes, which the text fuzz target checks.
        std::string out = vcl::ConvertTextToBinary(text, "bench.dfm", true);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Through the tree, as a program that edits the form does it.
void BM_TextToBinaryViaTree(benchmark::State& state) {
    const std::string& text = GeneratedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The temporary FormFile lives until the end of the full expression, so its root stays
        // valid while WriteBinaryForm runs.
        std::string out = vcl::WriteBinaryForm(vcl::ReadTextForm(text, "bench.dfm").root, true);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_BinaryToText(benchmark::State& state) {
    const std::string& text = GeneratedText(static_cast<int>(state.range(0)));
    // The binary input is built once before timing; the loop times reading the binary form and
    // writing text.
    const std::string binary = vcl::WriteBinaryForm(vcl::ReadTextForm(text, "b").root, true);
    for (auto _ : state) {
        std::string out = vcl::WriteTextForm(vcl::ReadBinaryForm(binary, "bench.dfm").root);
        benchmark::DoNotOptimize(out);
    }
    // Throughput here counts binary bytes, unlike the other benchmarks, which count text bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * binary.size()));
}

// Each benchmark runs at 10,000 and 100,000 components and reports milliseconds; all six share the
// two cached texts.
BENCHMARK(BM_TextRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReadWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToBinary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToBinaryViaTree)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryToText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The two command modes are checked before Google Benchmark sees the arguments; any other argument
// list, including a mode with the wrong count, goes on to the benchmarks.
int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
            // std::stoi throws on a non-numeric or out-of-range N, which the catch below reports
            // with exit code 2. The text written is the same one the benchmarks time.
            rtl::WriteFileAtomic(argv[3], GeneratedText(std::stoi(argv[2])));
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "--convert") == 0) {
            // Plain file I/O, as the converter it is compared with does it
            // ("zorv dfm convert" adds a flushed, atomic replace of OUT).
            const vcl::MappedFormFile input(argv[2]);
            // A view into the mapped file, valid while input lives, which covers the whole
            // conversion.
            const std::string_view bytes = input.Bytes();
            // The format is detected from content, not from the file name: text goes to binary by
            // the streamed path, and anything else is read as binary and written as text.
            const std::string out =
                vcl::DetectFormFileFormat(bytes) == vcl::FormFileFormat::Text
                    ? vcl::ConvertTextToBinary(bytes, argv[2], true)
                    : vcl::WriteTextForm(vcl::ReadBinaryForm(bytes, argv[2]).root);
            std::FILE* file = std::fopen(argv[3], "wb");
            // The checks chain with ||, so each step runs only after the one before succeeded, and
            // any failure ends with exit code 2.
            if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
                std::fclose(file) != 0) {
                std::fprintf(stderr, "bench_dfm: cannot write %s\n", argv[3]);
                return 2;
            }
            return 0;
        }
    } catch (const std::exception& e) {
        // Read, convert and argument errors all end here with the same exit code as a failed
        // write.
        std::fprintf(stderr, "bench_dfm: %s\n", e.what());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows; anything left over is reported and ends the run with
    // exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
