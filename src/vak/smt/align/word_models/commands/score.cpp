// The score command: rebuilds an IBM Model 2 from the table files that the
// train command wrote, without training, and writes per-pair entropies and/or
// best alignments of a corpus.
#include <string>

#include "shared/standard_output.h"
#include "vak/common/vocab/string_enumerator.h"
#include "vak/smt/align/word_models/commands/functions.h"
#include "vak/smt/align/word_models/commands/input_copies.h"
#include "vak/smt/align/word_models/commands/support.h"
#include "vak/smt/align/word_models/commands/table_readers.h"

namespace vak::align_commands {

namespace {

bool check_score_outputs(py::handle conf) {
    std::vector<py::object> inputs;
    for (const char* key : {"src_path", "trg_path", "trans_path", "align_path"}) {
        inputs.push_back(conf.attr("get")(key));
    }
    bool ok = true;
    std::vector<py::object> outputs;
    for (const char* key : {"save_scores", "decode_align"}) {
        py::object path = conf.attr("get")(key);
        if (!truthy(path)) continue;
        ok = check_output_path(path, inputs) && ok;
        outputs.push_back(path);
    }
    return check_distinct_outputs(outputs) && ok;
}

// Fills the trainer's model from the corpus and the table files: the corpus
// and the translation table's words go into the vocabulary first, so that
// setup sizes the tables to hold every word of both. None, after logging
// why, for a corpus of no sentence pair.
py::object load_model(py::handle conf, py::handle trainer, py::handle character, InputCopies& copies) {
    // The corpus and the translation table are read twice: each side that
    // cannot be (a pipe, a FIFO) is read through a copy, by both readings.
    py::object src_path = copies.readable(conf.attr("get")("src_path"));
    py::object trg_path = copies.readable(conf.attr("get")("trg_path"));
    py::object trans_path = conf.attr("get")("trans_path");
    py::object trans_copy = copies.readable(trans_path);
    trainer.attr("src_path") = src_path;
    trainer.attr("trg_path") = trg_path;

    py::object model = trainer.attr("model");
    py::object vocab = model.attr("vocab");
    py::object sent_pairs = vocab.attr("load_sent_pairs")(src_path, trg_path, character);
    if (holds_no_pair(sent_pairs)) {
        log_empty_corpus(conf);
        return py::none();
    }
    py::object src_words = vocab.attr("src");
    py::object trg_words = vocab.attr("trg");
    auto& src = src_words.cast<vocab::StringEnumerator&>();
    auto& trg = trg_words.cast<vocab::StringEnumerator&>();

    py::module_ files = py::module_::import("vak.common.files");
    with_block(files.attr("open")(trans_copy, "rb"),
               [&](py::object table) { register_table_words(table, src, trg); });

    trainer.attr("setup")();

    py::module_ progress = py::module_::import("vak.common.progress");
    log_at("info", py::str("loading word translation distribution file: {}").format(trans_path));
    // A copy's progress line names the table as the user gave it.
    py::object trans_lines = trans_copy.is(trans_path)
                                 ? progress.attr("view")(trans_copy)
                                 : progress.attr("view")(trans_copy, py::str("reading file '{}'").format(trans_path));
    with_block(trans_lines,
               [&](py::object lines) { read_trans_table(lines, src, trg, model.attr("trans_dist")); });

    py::object align_path = conf.attr("get")("align_path");
    if (!align_path.is_none()) {
        log_at("info", py::str("loading alignment distribution file: {}").format(align_path));
        std::int64_t skipped = 0;
        with_block(progress.attr("view")(align_path),
                   [&](py::object lines) { skipped = read_align_table(lines, model.attr("align_dist")); });
        if (skipped > 0) {
            log_at("warning", py::str("skipped {:,d} line(s) of the alignment table outside the sentence "
                                      "lengths of the scored corpus: {}")
                                  .format(skipped, align_path));
        }
    }
    return sent_pairs;
}

}  // namespace

bool check_test_config(py::handle conf) {
    log_at("debug", "conf => " + py::repr(conf).cast<std::string>());
    if (truthy(conf.attr("get")("save_scores", py::none())) || truthy(conf.attr("get")("decode_align", py::none()))) {
        return true;
    }
    log_at("error", "At least one of following arguments is necessary:");
    log_at("error", "* --save-scores | --scores | -s");
    log_at("error", "* --decode-align | --decode | -d");
    return false;
}

py::object score_word_model(py::handle conf_arg, const py::kwargs& others) {
    py::object conf = make_config(conf_arg, others);
    if (!check_test_config(conf)) return py::bool_(false);
    if (!check_score_outputs(conf)) return py::bool_(false);

    py::object trainer = py::module_::import("vak.smt.align.word_model2").attr("Model2Trainer")(conf, **others);
    py::bool_ character(truthy(conf.attr("get")("character", false)));

    InputCopies copies;
    py::object sent_pairs;
    try {
        sent_pairs = load_model(conf, trainer, character, copies);
    } catch (py::error_already_set& error) {
        // Nothing is written from a model that did not load completely.
        if (!error.matches(PyExc_Exception) && !error.matches(PyExc_KeyboardInterrupt)) throw;
        log_exception(error);
        return py::bool_(false);
    }
    if (sent_pairs.is_none()) return py::bool_(false);

    py::object model = trainer.attr("model");
    bool ok = true;
    py::object save_scores = conf.attr("get")("save_scores");
    if (truthy(save_scores)) {
        ok = write_reported_output([&] { model.attr("calc_and_save_scores")(save_scores, sent_pairs, character); }) && ok;
    }
    py::object decode_align = conf.attr("get")("decode_align");
    if (truthy(decode_align)) {
        ok = write_reported_output([&] { model.attr("decode_and_save_align")(decode_align, sent_pairs, character); }) &&
             ok;
    }
    return py::bool_(ok);
}

py::object score_model(py::object parser, py::object score_func) {
    py::object options = vak::standard_output::parse_command_line(parser);
    py::object conf =
        py::module_::import("vak.common.config").attr("Config")(py::module_::import("builtins").attr("vars")(options));
    py::object result;
    // The switches are set only when an option asks for them; otherwise the
    // environment's VAK_DEBUG and VAK_QUIET stay in force.
    with_block(py::module_::import("vak.common.logging").attr("using_config")(command_loggers()),
               [&](py::object layer) {
        if (truthy(conf.attr("data").attr("debug"))) {
            layer.attr("set_debug")(true);
            layer.attr("set_quiet")(false);
        }
        if (truthy(conf.attr("data").attr("quiet"))) {
            layer.attr("set_quiet")(true);
            layer.attr("set_debug")(false);
        }
        logger().attr("debug")(conf);
        result = score_func(conf);
    });
    exit_when_failed(result);
    return py::none();
}

py::object main_score() { return score_model(create_score_parser(), module_attr("score_word_model")); }

}  // namespace vak::align_commands
