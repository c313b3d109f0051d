// The train command: Model 1 then Model 2 training on one Model2Trainer, then
// the translation table, alignment table, per-pair entropies and best
// alignments.
#include "vak/smt/align/word_models/commands/functions.h"

#include <climits>

#include "shared/machine_args.h"
#include "shared/standard_output.h"
#include "vak/smt/align/word_models/align_types.h"
#include "vak/smt/align/word_models/commands/support.h"

namespace vak::align_commands {

namespace {

// A setting the caller left out takes the command line's default; a setting
// given as None stays None.
py::object setting(py::handle conf, const char* key, const char* default_constant) {
    if (conf.attr("__contains__")(key).cast<bool>()) return conf.attr("data").attr(key);
    return module_attr(default_constant);
}

// The iteration limit as the 32-bit signed integer the training loops take,
// converted like the package's other machine integers (a float is cut
// toward zero).
py::int_ to_int32(py::handle value) {
    const py::object index = vak::machine_args::integer_of(value);
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || number < INT_MIN || number > INT_MAX) {
        // Raised as a Python error, so that the training block logs it like
        // any other failure of the run.
        const std::string message = "iteration limit out of the 32-bit range: " + py::repr(value).cast<std::string>();
        PyErr_SetString(PyExc_ValueError, message.c_str());
        throw py::error_already_set();
    }
    return py::int_(number);
}

// Whether the model lacks its translation or alignment table. A model of
// ours is asked directly: fetching its translation table through the property
// would tell the table writer that the table may have been changed in place,
// and cost it its shortcut.
bool table_missing(py::handle model, const char* name) {
    if (py::isinstance<vak::align::Model>(model)) {
        const auto& fields = model.cast<const vak::align::Model&>();
        return (std::string(name) == "trans_dist" ? fields.trans_dist : fields.align_dist).is_none();
    }
    return model.attr(name).is_none();
}

bool check_train_outputs(py::handle conf) {
    const std::vector<py::object> inputs{conf.attr("get")("src_path"), conf.attr("get")("trg_path")};
    std::vector<py::object> outputs{conf.attr("get")("save_trans_path")};
    bool ok = check_output_path(outputs.front(), inputs);
    for (const char* key : {"save_align_path", "save_scores", "decode_align"}) {
        py::object path = conf.attr("get")(key);
        if (!truthy(path)) continue;
        ok = check_output_path(path, inputs) && ok;
        outputs.push_back(path);
    }
    return check_distinct_outputs(outputs) && ok;
}

}  // namespace

bool check_train_config(py::handle conf) {
    log_at("debug", "conf => " + py::repr(conf).cast<std::string>());
    return true;
}

py::object train_word_models(py::handle conf_arg, const py::kwargs& others) {
    py::object conf = make_config(conf_arg, others);
    if (!check_train_config(conf)) return py::bool_(false);
    if (!check_train_outputs(conf)) return py::bool_(false);

    py::object trainer_class = py::module_::import("vak.smt.align.word_model2").attr("Model2Trainer");
    py::object model1_trainer_class = py::module_::import("vak.smt.align.word_model1").attr("Model1Trainer");
    py::object trainer = trainer_class(conf, **others);
    py::bool_ character(truthy(conf.attr("get")("character", false)));

    bool failed = false;
    try {
        model1_trainer_class.attr("train")(trainer, to_int32(setting(conf, "iteration_limit", "ITERATION_LIMIT")));
        trainer_class.attr("train")(trainer, to_int32(setting(conf, "iteration_limit", "ITERATION_LIMIT")));
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_KeyboardInterrupt)) {
            log_at("warning", "interuppted by keyboard");
            log_at("info", "forcing to dump alignments and scores");
        } else if (error.matches(PyExc_Exception)) {
            // Set-up (or the first entropy) fails on a corpus of no pair;
            // the cause is told plainly, and there is nothing to write.
            if (holds_no_pair(trainer.attr("sent_pairs"))) {
                log_empty_corpus(conf);
                return py::bool_(false);
            }
            log_exception(error);
            failed = true;
        } else {
            throw;
        }
    }

    // A run that never set its model up has nothing to save: leave every
    // output file as it was.
    py::object model = trainer.attr("model");
    if (table_missing(model, "trans_dist") || table_missing(model, "align_dist")) {
        log_at("error", "nothing is written: training stopped before the model was set up");
        return py::bool_(false);
    }

    log_at("info", "----");
    failed |= !write_output([&] {
        trainer.attr("save_trans_dist")(conf.attr("data").attr("save_trans_path"), setting(conf, "threshold", "THRESHOLD"),
                                        setting(conf, "nbest", "NBEST"));
    });
    py::object save_align_path = conf.attr("get")("save_align_path");
    if (truthy(save_align_path)) {
        failed |= !write_output(
            [&] { trainer.attr("save_align_dist")(save_align_path, setting(conf, "threshold", "THRESHOLD")); });
    }
    py::object save_scores = conf.attr("get")("save_scores");
    if (truthy(save_scores)) {
        failed |= !write_reported_output([&] {
            model.attr("calc_and_save_scores")(save_scores, trainer.attr("sent_pairs"), character);
        });
    }
    py::object decode_align = conf.attr("get")("decode_align");
    if (truthy(decode_align)) {
        failed |= !write_reported_output([&] {
            model.attr("decode_and_save_align")(decode_align, trainer.attr("sent_pairs"), character);
        });
    }
    log_at("info", "----");
    return py::bool_(!failed);
}

py::object train_model(py::object parser, py::object train_func) {
    py::object options = vak::standard_output::parse_command_line(parser);
    py::object conf = py::module_::import("vak.common.config").attr("Config")(py::module_::import("builtins").attr("vars")(options));
    py::object block = py::module_::import("vak.common.logging")
                           .attr("using_config")(command_loggers(), py::arg("debug") = options.attr("debug"),
                                                 py::arg("quiet") = options.attr("quiet"));
    py::object result;
    with_block(block, [&](py::object) {
        py::object dprint = module_attr("dprint");
        dprint(options);
        dprint(conf);
        result = train_func(conf);
    });
    exit_when_failed(result);
    return py::none();
}

py::object main_train() {
    return train_model(create_train_parser(), module_attr("train_word_models"));
}

}  // namespace vak::align_commands
