// zorv align and zorv props: the package's alignment rules and the designer's
// property reads on a form file, in the headless IDE with the package loaded.

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/zorv/Commands.h"
#include "apps/zorv/HeadlessSession.h"
#include "apps/zorv/Printers.h"
#include "apps/zorv/TextOutput.h"
#include "host/HeadlessIde.h"
#include "host/Installation.h"
#include "ide/U_Funcoes_IOTA.h"
#include "package/VURIDAZa_1.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/TypInfo.h"
#include "tools/layout/U_ZORV_Align.h"

namespace zorv_cli {

namespace {

namespace fs = std::filesystem;
using U_ZORV_Align::TF_ZORV_Align;

// The palette's twelve buttons, by the name a command line gives them.
const std::map<std::string, std::function<void(TF_ZORV_Align&)>>& Rules() {
    using namespace U_ZORV_Align;
    // The map is a function-local static, built once on the first call. Its keys are lower case,
    // and RunAlign lowercases the user's rule before the lookup, so "Left" finds "left". Each
    // entry calls one palette method on the TF_ZORV_Align it is given.
    static const std::map<std::string, std::function<void(TF_ZORV_Align&)>> rules{
        {"left", [](TF_ZORV_Align& a) { a.PR_Iguala_Propriedade("Left"); }},
        {"top", [](TF_ZORV_Align& a) { a.PR_Iguala_Propriedade("Top"); }},
        {"right", [](TF_ZORV_Align& a) { a.PR_Alinha_Extremos(taExtr_H_Comps); }},
        {"bottom", [](TF_ZORV_Align& a) { a.PR_Alinha_Extremos(taExtr_V_Comps); }},
        {"hcenter", [](TF_ZORV_Align& a) { a.PR_Aplica_Regra(taCent_H_Comps); }},
        {"vcenter", [](TF_ZORV_Align& a) { a.PR_Aplica_Regra(taCent_V_Comps); }},
        {"hwindow", [](TF_ZORV_Align& a) { a.PR_Centraliza_Window(taCent_H_Window); }},
        {"vwindow", [](TF_ZORV_Align& a) { a.PR_Centraliza_Window(taCent_V_Window); }},
        {"hspace", [](TF_ZORV_Align& a) { a.PR_Ajusta_Espacamento(taAjust_H_Comps); }},
        {"vspace", [](TF_ZORV_Align& a) { a.PR_Ajusta_Espacamento(taAjust_V_Comps); }},
        {"width", [](TF_ZORV_Align& a) { a.PR_Iguala_Propriedade("Width"); }},
        {"height", [](TF_ZORV_Align& a) { a.PR_Iguala_Propriedade("Height"); }},
    };
    return rules;
}

// Splits on commas, trims each piece and drops empty ones. For example, " a, ,b," gives {"a","b"}.
// On the last piece find returns npos, and substr clamps the oversized count to the end of the
// string, so that piece is taken whole.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        std::string name = rtl::Trim(list.substr(start, comma - start));
        if (!name.empty())
            names.push_back(std::move(name));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

using Session = HeadlessSession;

struct AlignOptions {
    std::string rule;
    std::string form;
    std::string select;
    std::string output;
};

// The rule and the names are checked before the session starts, so bad usage never starts the IDE
// or opens the form.
void RunAlign(const AlignOptions& options, const Context& context) {
    const auto rule = Rules().find(rtl::LowerCase(options.rule));
    if (rule == Rules().end())
        throw UsageError(fmt::format("unknown rule '{}'", options.rule));
    const std::vector<std::string> names = SplitNames(options.select);
    if (names.empty())
        throw UsageError("--select needs at least one component name");
    Session session(context, options.form);
    // Components throws a UsageError for the first name that is not on the form, so the rule never
    // runs on part of a selection.
    auto components = session.Components(names);
    // Select gets false for the first component and true for every later one, in --select order;
    // the option's help makes the first component the reference.
    for (std::size_t i = 0; i < components.size(); ++i)
        components[i]->Select(i > 0);
    // The palette is built with a null owner just for this call, and the chosen rule is run on it.
    // The form is saved only afterwards, to --output or in place when that option is empty.
    TF_ZORV_Align palette(nullptr);
    rule->second(palette);
    // The file keeps its own format (text or binary) and line endings.
    session.Editor().SaveTo(
        options.output.empty() ? fs::path(options.form) : fs::path(options.output), true);
}

struct PropsOptions {
    std::string form;
    std::string names;
    std::string props;
    bool json = false;
};

// Integers become JSON numbers, booleans the literals true or false, and strings are quoted by
// JsonString. Any other kind, such as an empty Variant, becomes null.
std::string JsonValue(const rtl::Variant& value) {
    switch (value.kind()) {
        case rtl::Variant::Kind::Integer:
            return std::to_string(value.AsInteger());
        case rtl::Variant::Kind::Boolean:
            return value.AsBoolean() ? "true" : "false";
        case rtl::Variant::Kind::String:
            return JsonString(value.AsString());
        default:
            return "null";
    }
}

// Both lists are checked before the session starts. A missing name or property later aborts the
// command before anything is printed, because the output is written only at the end.
void RunProps(const PropsOptions& options, const Context& context) {
    const std::vector<std::string> names = SplitNames(options.names);
    const std::vector<std::string> props = SplitNames(options.props);
    if (names.empty() || props.empty())
        throw UsageError("props needs component names and property names");
    Session session(context, options.form);
    auto components = session.Components(names);
    std::string out;
    // The JSON path reads the live component through GetTComponent and TryGetPropValue to get
    // typed values. The text path in PropsText uses the designer's GetPropValueByName strings
    // instead. Example output: [{"name":"Button1","Left":8}].
    if (options.json) {
        out += '[';
        for (std::size_t i = 0; i < components.size(); ++i) {
            rtl::TComponent* live = U_Funcoes_IOTA::GetTComponent(components[i]);
            // Every object after the first starts with a comma. Keys follow names[i], which lines
            // up with components[i] because Components returns its results in name order.
            out += (i ? ",{\"name\":" : "{\"name\":") + JsonString(names[i]);
            for (const std::string& prop : props) {
                rtl::Variant value;
                if (!rtl::TryGetPropValue(live, prop, value))
                    throw UsageError(
                        fmt::format("{}: {} has no property {}", options.form, names[i], prop));
                out += "," + JsonString(prop) + ":" + JsonValue(value);
            }
            out += '}';
        }
        out += "]\n";
        std::fputs(out.c_str(), stdout);
        return;
    }
    std::fputs(PropsText(options.form, names, components, props).c_str(), stdout);
}

}  // namespace

// Each subcommand's options live in a shared_ptr captured by its callback, so the parsed values
// are still there when CLI11 runs the callback.
void AddDesignerCommands(CLI::App& app, Context& context) {
    auto align_options = std::make_shared<AlignOptions>();
    CLI::App* align = app.add_subcommand(
        "align", "Apply an alignment rule of the palette to components of a form file");
    align
        ->add_option("RULE", align_options->rule,
                     "left top right bottom hcenter vcenter hwindow vwindow hspace vspace width "
                     "height")
        ->required();
    align->add_option("FORM", align_options->form, "Form file (.dfm)")->required();
    align
        ->add_option("--select", align_options->select,
                     "Components in selection order, comma-separated (the first is the reference)")
        ->required();
    align->add_option("-o,--output", align_options->output,
                      "Write the form file here instead of in place");
    align->callback([align_options, &context] { RunAlign(*align_options, context); });

    auto props_options = std::make_shared<PropsOptions>();
    CLI::App* props = app.add_subcommand(
        "props",
        "Print properties of components of a form file (name, then values, tab-separated)");
    props->add_option("FORM", props_options->form, "Form file (.dfm)")->required();
    props->add_option("NAMES", props_options->names, "Component names, comma-separated")
        ->required();
    props->add_option("PROPS", props_options->props, "Property names, comma-separated")->required();
    props->add_flag("--json", props_options->json,
                    "One JSON array of objects, values typed (numbers, true/false, strings)");
    props->callback([props_options, &context] { RunProps(*props_options, context); });
}

}  // namespace zorv_cli
