// Client dataset: load and save of a 100,000-row packet with the text table's
// layout (NM_FORM string 60, NM_COMPONENTE string 60, TX_REFERENTE string 400),
// beside pugixml's own parse and save of the same file. Target: our load +
// save within 2x of pugixml's.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/rtl/Files.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRows = 100000;

const fs::path& Directory() {
    // The directory is created once per process and named by pid. main removes it after all
    // benchmarks have run.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / fmt::format("zorv_bench_cds_{}", ::getpid());
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The packet, written once per run.
const std::string& PacketFile() {
    static const std::string file = [] {
        // The metadata declares the three string fields with widths 60, 60 and 400, followed by an
        // empty PARAMS and then the rows.
        std::string packet =
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS><FIELD attrname=\"NM_FORM\" fieldtype=\"string\" WIDTH=\"60\"/>"
            "<FIELD attrname=\"NM_COMPONENTE\" fieldtype=\"string\" WIDTH=\"60\"/>"
            "<FIELD attrname=\"TX_REFERENTE\" fieldtype=\"string\" WIDTH=\"400\"/></FIELDS>"
            "<PARAMS/></METADATA><ROWDATA>";
        for (int i = 0; i < kRows; ++i) {
            // NM_FORM cycles by i%40, so i=85 gives F_ZORV_Form5. Every row carries character and
            // entity references (&#227;, &amp;, &quot;), so each load has to decode them.
            packet += fmt::format(
                "<ROW NM_FORM=\"F_ZORV_Form{}\" NM_COMPONENTE=\"btn_Component{}.Caption\" "
                "TX_REFERENTE=\"Texto {} do bot&#227;o &amp; sua descri&#231;&#227;o, com "
                "&quot;aspas&quot; e mais algumas palavras\"/>",
                i % 40, i, i);
        }
        packet += "</ROWDATA></DATAPACKET>";
        const fs::path path = Directory() / "text_table.xml";
        rtl::WriteFileAtomic(path, packet);
        // The file is built once per run and its path is kept as a string; every benchmark reads
        // this same file.
        return path.string();
    }();
    return file;
}

// A plain stream write is used here, not WriteFileAtomic, so the dataset's save side is timed
// comparably to pugixml's save_file.
void WritePlain(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SetBytes(benchmark::State& state) {
    // Bytes processed are the input file's size per iteration for every benchmark, so their
    // throughputs compare directly.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(PacketFile())));
}

// pugixml: parse the file into a DOM and save it back unformatted.
void BM_PugixmlLoadSave(benchmark::State& state) {
    const fs::path out = Directory() / "pugi_out.xml";
    for (auto _ : state) {
        pugi::xml_document doc;
        // A failed parse reports the benchmark as an error instead of silently timing an empty
        // document.
        if (!doc.load_file(PacketFile().c_str()))
            state.SkipWithError("parse failed");
        // The empty indent and format_raw write the DOM with no added whitespace.
        doc.save_file(out.c_str(), "", pugi::format_raw);
    }
    SetBytes(state);
}
BENCHMARK(BM_PugixmlLoadSave)->Unit(benchmark::kMillisecond);

// The dataset: open the file (read, decode, parse, build rows) and write the
// packet back.
void BM_CdsLoadSave(benchmark::State& state) {
    const fs::path out = Directory() / "cds_out.xml";
    for (auto _ : state) {
        // A fresh dataset is made each iteration, so Open reads, decodes and parses the file every
        // time.
        db::TClientDataSet cds;
        cds.FileName = PacketFile();
        cds.Open();
        WritePlain(out, cds.SaveToString());
        cds.Close();
    }
    SetBytes(state);
}
BENCHMARK(BM_CdsLoadSave)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoad(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(PacketFile().c_str()));
    }
    SetBytes(state);
}
BENCHMARK(BM_PugixmlLoad)->Unit(benchmark::kMillisecond);

void BM_CdsLoad(benchmark::State& state) {
    for (auto _ : state) {
        db::TClientDataSet cds;
        cds.FileName = PacketFile();
        cds.Open();
        // Using RecordCount keeps the opened rows observed, so the load cannot be optimised away.
        benchmark::DoNotOptimize(cds.RecordCount());
    }
    SetBytes(state);
}
BENCHMARK(BM_CdsLoad)->Unit(benchmark::kMillisecond);

void BM_CdsSaveToString(benchmark::State& state) {
    // The dataset is opened once outside the loop, so only serialisation to a string is timed.
    db::TClientDataSet cds;
    cds.FileName = PacketFile();
    cds.Open();
    for (auto _ : state)
        benchmark::DoNotOptimize(cds.SaveToString());
    SetBytes(state);
}
BENCHMARK(BM_CdsSaveToString)->Unit(benchmark::kMillisecond);

// What the package does: open, change one record, close (atomic write with
// fsync and rename).
void BM_CdsOpenEditClose(benchmark::State& state) {
    const fs::path copy = Directory() / "edited.xml";
    // Edits go to a copy, so the shared packet file stays unchanged for the other benchmarks.
    fs::copy_file(PacketFile(), copy, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        db::TClientDataSet cds;
        cds.FileName = copy.string();
        cds.Open();
        cds.Edit();
        cds.FieldByName("TX_REFERENTE").SetAsString(fmt::format("edit {}", state.iterations()));
        cds.Post();
        // Close is where the changed packet is written back, so each iteration pays for a full
        // load and a full atomic save.
        cds.Close();
    }
    SetBytes(state);
}
BENCHMARK(BM_CdsOpenEditClose)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload keeps a cleanup failure at exit from throwing. Cleanup runs last
    // because every input and output file lives in this directory.
    fs::remove_all(Directory(), ignored);
    return 0;
}
