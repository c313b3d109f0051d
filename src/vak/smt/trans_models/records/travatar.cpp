// TravatarRecord: the tree-to-string record, its line reader and writer,
// renumbering, reversal and tag synchronisation.
#include <iterator>
#include <optional>
#include <vector>

#include "shared/argcheck.h"
#include "shared/machine_args.h"
#include "vak/smt/trans_models/records/held.h"
#include "vak/smt/trans_models/records/record_symbols.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/records_construct.h"
#include "vak/smt/trans_models/records/raw_methods.h"
#include "vak/smt/trans_models/records/scratch.h"

namespace vak::records::binding {

namespace {

// Accepts None or an object whose type is exactly str; the final argument of require_exact is what
// lets None pass.
void require_text_or_none(py::handle value, const char* name) {
    argcheck::require_exact(value, &PyUnicode_Type, name, true);
}

// Defaults made once at load; kept for the life of the process.
PyObject* g_empty = nullptr;
// Both defaults are set by install_raw_methods and never released, so the raw methods may hand
// them out as borrowed argument values.
PyObject* g_default_delim = nullptr;
PyObject* g_default_sep = nullptr;

// The %.200s in the message is filled with the type name of a `self` that is not a TravatarRecord.
TravatarRecord& travatar_of(PyObject* self) {
    return travatar_value(self, "descriptor requires a 'TravatarRecord' object but received a '%.200s'");
}

// __init__(self, line='', delim='|||'): __new__ made the record; this reads
// the line through the operation table (a subclass's loadLine included).
PyObject* travatar_init(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // `delim` is checked and stored before the line is read. That way a None or empty line, which
    // loadLine returns on at once, still leaves the new delimiter on the record. A line that is
    // not exactly str goes through crossver.to_str first.
    return raw_call([&]() -> py::object {
        static const char* const kNames[] = {"line", "delim"};
        PyObject* values[2] = {g_empty, g_default_delim};
        if (!match_arguments("__init__", kNames, 2, args, nargs, kwnames, values)) throw py::error_already_set();
        py::handle line(values[0]);
        py::handle delim(values[1]);
        auto& record = travatar_of(self);
        require_text_or_none(delim, "delim");
        record.delim = py::reinterpret_borrow<py::object>(delim);
        py::object text = PyUnicode_CheckExact(line.ptr()) ? py::reinterpret_borrow<py::object>(line)
                                                           : global("crossver").attr("to_str")(line);
        record.loadLine(text, delim);
        return py::none();
    });
}

PyObject* travatar_to_str(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return raw_call([&]() -> py::object {
        static const char* const kNames[] = {"s"};
        PyObject* values[1] = {g_default_sep};
        if (!match_arguments("to_str", kNames, 1, args, nargs, kwnames, values)) throw py::error_already_set();
        // The qualified call runs this class's to_str even when a subclass overrides it, as
        // Python's `TravatarRecord.to_str(obj)` would.
        return travatar_of(self).TravatarRecord::to_str(values[0]);
    });
}

// The double cast passes the fastcall signature through the PyCFunction slot. The "--" line in the
// docstring gives the method its __text_signature__.
PyMethodDef g_init_def = {"__init__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&travatar_init)),
                          METH_FASTCALL | METH_KEYWORDS, "__init__($self, /, line='', delim='|||')\n--\n\n"};
PyMethodDef g_to_str_def = {"to_str", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&travatar_to_str)),
                            METH_FASTCALL | METH_KEYWORDS, "to_str($self, /, s=' ||| ')\n--\n\n"};

// Must run before either raw method is called, because their defaults are read from these globals.
void install_raw_methods(PyTypeObject* type) {
    g_empty = py::str("").release().ptr();
    g_default_delim = py::str("|||").release().ptr();
    g_default_sep = py::str(" ||| ").release().ptr();
    for (PyMethodDef* def : {&g_init_def, &g_to_str_def}) install_method(type, def);
}

}  // namespace

// Fields by position: 0 source, 1 target, 2 features, 3 counts, 4 alignment points. The sides are
// slices of `line` over the same UTF-8 text the fields point into.
void TravatarRecord::loadLine(py::handle line, py::handle delim_object) {
    if (line.is_none()) return;
    if (!PyUnicode_Check(line.ptr())) argcheck::raise_incorrect_type("line", "str", line);
    if (PyUnicode_GET_LENGTH(line.ptr()) == 0) return;
    std::optional<Utf8> delim_text;
    if (!delim_object.is_none()) delim_text.emplace(delim_object);
    Scratch<std::vector<std::string_view>> fields_scratch;
    auto& fields = *fields_scratch;
    const Utf8 text = split_record_line(line, delim_text ? &*delim_text : nullptr, fields);
    auto field = [&](std::size_t index) { return field_at(fields, index); };
    ReadError error;
    src = slice_of(line, text, strip(field(0)));
    trg = slice_of(line, text, strip(field(1)));
    // A counts field that does not read raises only after src, trg and the features have already
    // been replaced.
    held_features = travatar_features(field(2));
    const std::string_view counts_field = field(3);
    Scratch<std::vector<Number>> numbers_scratch;
    auto& numbers = *numbers_scratch;
    if (!read_counts(counts_field, numbers, error)) raise_read_error(error);
    // Counts change only when the field holds exactly three numbers; any other count leaves them
    // as they were. The first number goes last: with "5 2 3", setCounts gets (2, 3, 5).
    if (numbers.size() == 3) {
        // Held while a script's setCounts runs: it may assign the field.
        const py::object counts_object = held(counts);
        CoOccurrence& target = counts_of(*this);
        // A plain CoOccurrence gets its three fields written directly. A subclass instance goes
        // through setCounts so that its override runs.
        if (Py_TYPE(counts_object.ptr()) == state().cooccurrence) {
            Counts values = target.counts();
            set_counts(values, &numbers[1], &numbers[2], &numbers[0]);
            target.src = values.src;
            target.trg = values.trg;
            target.cooc = values.cooc;
        } else {
            target.setCounts(number_object(numbers[1]), number_object(numbers[2]), number_object(numbers[0]));
        }
    }
    held_aligns = align_set(field(4));
}

// Features, counts and points are written one after another into a single buffer, and their end
// offsets mark the slices. The result is src s trg s features s counts s points; with s=' ||| '
// that is "a ||| b ||| f ||| c ||| 0-1".
py::object TravatarRecord::to_str(py::handle s) {
    if (!PyUnicode_Check(s.ptr())) argcheck::raise_incorrect_type("s", "str", s);
    Scratch<std::string> fields_scratch;  // features, counts and points, one after another
    auto& fields = *fields_scratch;
    append_str_travatar_features(fields, features());
    const std::size_t features_end = fields.size();
    CoOccurrence& count_fields = counts_of(*this);
    append_travatar_counts(fields, count_fields.counts());
    const std::size_t counts_end = fields.size();
    append_sorted_points(fields, aligns());
    if (!PyUnicode_Check(src.ptr()) || !PyUnicode_Check(trg.ptr())) {
        // Gives the TypeError that str.join raises: item 0 when src is not a str, otherwise item 1
        // for trg.
        PyErr_Format(PyExc_TypeError, "sequence item %d: expected str instance, %.80s found",
                     PyUnicode_Check(src.ptr()) ? 1 : 0,
                     Py_TYPE((PyUnicode_Check(src.ptr()) ? trg : src).ptr())->tp_name);
        throw py::error_already_set();
    }
    const std::string_view written(fields);
    const TextPiece pieces[] = {{src.ptr(), {}},
                                {s.ptr(), {}},
                                {trg.ptr(), {}},
                                {s.ptr(), {}},
                                {nullptr, written.substr(0, features_end)},
                                {s.ptr(), {}},
                                {nullptr, written.substr(features_end, counts_end - features_end)},
                                {s.ptr(), {}},
                                {nullptr, written.substr(counts_end)}};
    return join_text(pieces, std::size(pieces));
}

// The result reports only whether the source side changed; a change to the target alone returns
// false.
bool TravatarRecord::fixOrder() {
    py::object pair = fix_order_strings_object(held(src), held(trg));
    py::object new_src = pair[py::int_(0)];
    py::object new_trg = pair[py::int_(1)];
    const bool changed = !new_src.equal(src);
    src = new_src;
    trg = new_trg;
    return changed;
}

// The new record is made before features are checked, so a None features raises after one instance
// has been created. An exact TravatarRecord counts its terms directly; a subclass goes through its
// srcTerms attribute, so an override is honoured.
py::object TravatarRecord::getReversed() {
    py::object self = object_of(*this);
    py::object made = py::handle(reinterpret_cast<PyObject*>(state().travatar))();
    if (features().is_none()) {
        PyErr_SetString(PyExc_TypeError, "argument of type 'NoneType' is not iterable");
        throw py::error_already_set();
    }
    Py_ssize_t terms = 0;
    if (Py_TYPE(self.ptr()) == state().travatar) {
        terms = py::len(travatar_terms(held(src)));
    } else {
        terms = py::len(self.attr("srcTerms"));
    }
    fill_reversed(*this, made.cast<Record&>(), terms);
    return made;
}

void TravatarRecord::syncTags(py::handle sync) {
    const bool label_from_source = machine_args::truth(sync);
    // Raises the AttributeError that calling split on None would give.
    if (src.is_none() || trg.is_none()) argcheck::raise_none_attribute("split");
    std::string new_src(Utf8(src).view());
    std::string new_trg(Utf8(trg).view());
    const std::string old_src = new_src;
    const std::string old_trg = new_trg;
    ReadError error;
    if (!sync_record_tags(new_src, new_trg, label_from_source, error)) raise_read_error(error);
    // Each side is replaced only when its text changed, so an unchanged side keeps its object. A
    // new target is interned.
    if (new_trg != old_trg) {
        py::str text = make_str(new_trg);
        PyObject* interned = text.release().ptr();
        PyUnicode_InternInPlace(&interned);
        trg = py::reinterpret_steal<py::object>(interned);
    }
    if (new_src != old_src) src = make_str(new_src);
}

// Visits delim in addition to the fields Record traverses; clear() drops the same field before
// Record::clear.
int TravatarRecord::traverse(visitproc visit, void* arg) {
    Py_VISIT(delim.ptr());
    return Record::traverse(visit, arg);
}

void TravatarRecord::clear() {
    delim = py::none();
    Record::clear();
}

void bind_travatar(py::module_& m) {
    py::class_<TravatarRecord, Record, PyTravatarRecord> cls(m, "TravatarRecord", py::custom_type_setup(&setup_record_gc));
    state().travatar = reinterpret_cast<PyTypeObject*>(cls.ptr());
    // The explicit assignment keeps records_new in place even if class creation gave this type
    // some other tp_new.
    state().travatar->tp_new = state().record->tp_new;  // inherited already; records_new, as every record's
    install_raw_methods(state().travatar);
    // Replaces pybind11's __init__ with travatar_init, which reads its arguments straight from the
    // vector call.
    state().travatar->tp_init = &init_slot<&travatar_init, false>;
    // Each binding calls the qualified member, so Python calls reach this class's code.
    // travatar_init calls loadLine virtually, so it reaches a subclass's override.
    cls.def("fixOrder", [](TravatarRecord& r) { return r.TravatarRecord::fixOrder(); });
    cls.def("getReversed", [](TravatarRecord& r) { return r.TravatarRecord::getReversed(); });
    cls.def(
        "loadLine",
        [](TravatarRecord& r, py::handle line, py::handle delim) {
            // Checked here as well, so a bad line or delim raises the argument-type error before
            // any field of the record changes.
            require_text_or_none(line, "line");
            require_text_or_none(delim, "delim");
            r.TravatarRecord::loadLine(line, delim);
        },
        py::arg("line"), py::arg("delim") = py::str("|||"));
    cls.def(
        "syncTags", [](TravatarRecord& r, py::handle sync) { r.TravatarRecord::syncTags(sync); },
        py::arg("sync") = false);
    cls.def_static(
        "fixOrderStrings",
        [](py::handle src, py::handle trg) {
            require_text_or_none(src, "src");
            require_text_or_none(trg, "trg");
            // The static form takes None or exact str on both sides and returns the pair from
            // fix_order_strings_object, the same pair fixOrder uses.
            return fix_order_strings_object(src, trg);
        },
        py::arg("src"), py::arg("trg"));
    cls.def_static(
        "getSymbols", [](py::handle rule, py::handle hiero) { return travatar_symbols(rule, machine_args::truth(hiero)); },
        py::arg("rule"), py::arg("hiero") = false);
    cls.def_static("getTerms", &travatar_terms, py::arg("symbols"));
}

}  // namespace vak::records::binding
