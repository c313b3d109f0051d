// Option parsers of the train and score commands: the platform's argparse
// with its default settings (automatic -h/--help, unambiguous prefixes of
// long options, exit status 2 on a bad command line). The destination names
// are the configuration keys the commands read.
#include "vak/smt/align/word_models/commands/functions.h"

#include "vak/smt/align/word_models/commands/support.h"

namespace vak::align_commands {

namespace {

constexpr const char* kSrcHelp = "file containing source-side lines of parallel text";
constexpr const char* kTrgHelp = "file containing target-side lines of parallel text";
constexpr const char* kScoresHelp = "output file to save entropy of each alignment";
constexpr const char* kDecodeHelp = "output file to save decoded alignment each alignment";
constexpr const char* kCharacterHelp = "chacacter based alignment mode";
constexpr const char* kDebugHelp = "debug mode";
constexpr const char* kQuietHelp = "not showing staging log";

// No program name is given, so argparse takes the name from sys.argv[0] for the usage and error
// lines.
py::object new_parser() { return py::module_::import("argparse").attr("ArgumentParser")(); }

void add_corpus_positionals(py::object& parser) {
    // The metavar only changes how the argument shows in usage and help. The value is still stored
    // under src_path, the key the score command reads.
    parser.attr("add_argument")("src_path", py::arg("metavar") = "src_path (in)", py::arg("help") = kSrcHelp);
    parser.attr("add_argument")("trg_path", py::arg("help") = kTrgHelp);
}

void add_output_options(py::object& parser) {
    // The first long spelling fixes the destination, so --scores and -s also fill save_scores.
    // When none of them is given, the value is None, which check_test_config treats as no output.
    parser.attr("add_argument")("--save-scores", "--scores", "-s", py::arg("help") = kScoresHelp);
    parser.attr("add_argument")("--decode-align", "--decode", "-d", py::arg("help") = kDecodeHelp);
}

void add_flags(py::object& parser) {
    // store_true stores False when the flag is absent, so both parsers always produce the
    // character, debug and quiet keys.
    parser.attr("add_argument")("--character", "-c", py::arg("action") = "store_true",
                                py::arg("help") = kCharacterHelp);
    parser.attr("add_argument")("--debug", "-D", py::arg("action") = "store_true", py::arg("help") = kDebugHelp);
    parser.attr("add_argument")("--quiet", "-q", py::arg("action") = "store_true", py::arg("help") = kQuietHelp);
}

}  // namespace

// Defaults of --iteration-limit, --threshold and --nbest are the module
// constants ITERATION_LIMIT, THRESHOLD and NBEST as they are at this call.
py::object create_train_parser() {
    py::object builtins = py::module_::import("builtins");
    py::object parser = new_parser();
    add_corpus_positionals(parser);
    parser.attr("add_argument")("save_trans_path", py::arg("help") = "output file to save translation probabilities");
    // nargs "?" makes this positional optional; when it is left out, the value is None.
    parser.attr("add_argument")("save_align_path", py::arg("nargs") = "?",
                                py::arg("help") = "output file to save alignment probabilities");
    add_output_options(parser);
    // Stored as iteration_limit. argparse converts a value given on the command line with int, so
    // -I 5 gives 5, but it takes the module default as it is, because it applies the type only to
    // string defaults.
    parser.attr("add_argument")("--iteration-limit", "-I", py::arg("type") = builtins.attr("int"),
                                py::arg("default") = module_attr("ITERATION_LIMIT"),
                                py::arg("help") = "maximum iteration number of EM algorithm (default: %(default)s)");
    parser.attr("add_argument")("--threshold", "-t", py::arg("type") = builtins.attr("float"),
                                py::arg("default") = module_attr("THRESHOLD"),
                                py::arg("help") = "threshold of translation distribution to save");
    parser.attr("add_argument")("--nbest", "-n", py::arg("type") = builtins.attr("int"),
                                py::arg("default") = module_attr("NBEST"),
                                py::arg("help") = "limit number of records to save, taking top-n of \"p(trg|src)\"");
    add_flags(parser);
    return parser;
}

py::object create_score_parser() {
    py::object parser = new_parser();
    add_corpus_positionals(parser);
    // Unlike the train parser, this one adds no iteration, threshold or nbest options, so a score
    // configuration holds none of those keys.
    parser.attr("add_argument")("trans_path", py::arg("help") = "path to load trained translation probabilities");
    parser.attr("add_argument")("align_path", py::arg("nargs") = "?",
                                py::arg("help") = "path to load trained alignment probabilities");
    add_output_options(parser);
    add_flags(parser);
    return parser;
}

}  // namespace vak::align_commands
