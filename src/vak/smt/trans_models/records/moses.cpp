// MosesRecord: the phrase-table record, an ordinary interpreter class
// derived from Record (it has an attribute dict, which holds its `delim`),
// whose three methods are bound from here.
#include <iterator>
#include <vector>

#include <optional>

#include "shared/argcheck.h"
#include "shared/machine_args.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/records_construct.h"
#include "vak/smt/trans_models/records/raw_methods.h"
#include "vak/smt/trans_models/records/scratch.h"

namespace vak::records::binding {

namespace {

// The Record of an instance of Record or a class derived from it.
Record& record_of(py::handle self) { return record_value(self.ptr(), "Expected Record, got %.200s"); }

// Compares the exact type, so a subclass of MosesRecord is not plain: its fields and counts are
// then reached through attributes, so that any property or method it overrides runs.
bool is_plain_moses(py::handle self) { return Py_TYPE(self.ptr()) == state().moses; }

// The str's reference is released into `object`, then interned in place, which may swap in an
// existing equal interned string and move the reference onto it. Stealing the result back leaves
// exactly one reference owned by the returned str.
py::str interned(py::str text) {
    PyObject* object = text.release().ptr();
    PyUnicode_InternInPlace(&object);
    return py::reinterpret_steal<py::str>(object);
}

// Assigns a field through Record's typed setter (directly for a plain
// MosesRecord, whose setters are Record's own).
void assign(py::handle self, Record* record, int field, const char* name, py::handle value) {
    // `record` is non-null only for a plain MosesRecord (see moses_load_line). For a subclass the
    // attribute assignment goes through whatever setter it defines.
    if (record != nullptr) {
        set_record_field(*record, field, value);
    } else {
        self.attr(name) = value;
    }
}

// Parses one line into src (field 0), trg (field 1), four scores as `features` (field 2), `aligns`
// (field 3) and counts (field 4). Fields are assigned in that order, so a bad score or count
// raises after src and trg have already changed.
void moses_load_line(py::handle self, py::handle line, py::handle delim) {
    // A false line, such as the default '' of __init__, returns here and leaves every field as it
    // was.
    if (!machine_args::truth(line)) return;
    if (!PyUnicode_Check(line.ptr())) {
        // The interpreter's own failure for text operations on a non-text line.
        py::object fields = line.attr("strip")().attr("split")(delim);
        (void)fields;
        argcheck::raise_expected("unicode", line);
    }
    // Both type checks come before any field is assigned, so a wrong line or delim type leaves the
    // record untouched.
    if (!delim.is_none() && !PyUnicode_Check(delim.ptr())) {
        PyErr_Format(PyExc_TypeError, "must be str or None, not %.200s", Py_TYPE(delim.ptr())->tp_name);
        throw py::error_already_set();
    }
    Record* record = is_plain_moses(self) ? &record_of(self) : nullptr;
    // Built only for a str delim; a None delim reaches split_record_line as a null pointer.
    std::optional<Utf8> delim_text;
    if (!delim.is_none()) delim_text.emplace(delim);
    Scratch<std::vector<std::string_view>> fields_scratch;
    auto& fields = *fields_scratch;
    const Utf8 text = split_record_line(line, delim_text ? &*delim_text : nullptr, fields);
    auto field = [&](std::size_t index) { return field_at(fields, index); };
    ReadError error;
    // slice_of gets both the original line and its text, and each stripped field is interned as
    // the record's str.
    assign(self, record, kSrc, "src", interned(slice_of(line, text, strip(field(0)))));
    assign(self, record, kTrg, "trg", interned(slice_of(line, text, strip(field(1)))));
    // Field 2 must hold four scores; each one goes into `features` under score_key(i).
    Number scores[4];
    if (!read_moses_scores(field(2), scores, error)) raise_read_error(error);
    py::dict features;
    for (int i = 0; i < 4; ++i) {
        // PyDict_SetItem takes its own references, so the temporary number object can be dropped
        // after the call.
        if (PyDict_SetItem(features.ptr(), score_key(i), number_object(scores[i]).ptr()) < 0) {
            throw py::error_already_set();
        }
    }
    // Each load puts in a new dict, replacing the earlier features rather than merging into them.
    assign(self, record, kFeatures, "features", features);
    assign(self, record, kAligns, "aligns", align_set(field(3)));
    Scratch<std::vector<Number>> counts_scratch;
    auto& counts = *counts_scratch;
    if (!read_counts(field(4), counts, error)) raise_read_error(error);
    // Fewer than three counts raises the same error as list indexing would. Extra counts are
    // ignored, since only indexes 0 to 2 are read.
    if (counts.size() < 3) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        throw py::error_already_set();
    }
    // The counts object must already exist; loading updates it in place and never replaces it.
    py::object counts_object = record != nullptr ? record->counts : self.attr("counts");
    // For an exact CoOccurrence the values are written straight into its fields. A subclass or any
    // other object gets setCounts with keywords, so its overrides run. Either way the mapping is
    // the same: "5 7 2" gives src=7, trg=5, cooc=2.
    if (Py_TYPE(counts_object.ptr()) == state().cooccurrence) {
        auto& target = cooccurrence_of(counts_object);
        Counts values = target.counts();
        set_counts(values, &counts[1], &counts[0], &counts[2]);
        target.src = values.src;
        target.trg = values.trg;
        target.cooc = values.cooc;
        // Returning here keeps setCounts from also being called.
        return;
    }
    counts_object.attr("setCounts")(py::arg("src") = number_object(counts[1]),
                                    py::arg("trg") = number_object(counts[0]),
                                    py::arg("cooc") = number_object(counts[2]));
}

// Writes features, sorted alignment points and counts into one buffer, remembering two offsets so
// it can be cut into three pieces. The pieces are joined as src, s, trg, s, features, s, points,
// s, counts. The counts check happens only after features and aligns are written, and before `s`
// and src/trg are checked.
py::object moses_to_str(py::handle self, py::handle s) {
    Record& record = record_of(self);
    Scratch<std::string> out_scratch;
    auto& out = *out_scratch;
    append_str_moses_features(out, record.features());
    const std::size_t features_end = out.size();
    append_sorted_points(out, record.aligns());
    const std::size_t points_end = out.size();
    // None counts raises the missing-attribute error for 'round'.
    if (record.counts.is_none()) argcheck::raise_none_attribute("round");
    append_moses_counts(out, cooccurrence_of(record.counts).counts());
    if (!PyUnicode_Check(s.ptr())) {
        PyErr_Format(PyExc_TypeError, "descriptor 'join' for 'str' objects doesn't apply to a '%.200s' object",
                     Py_TYPE(s.ptr())->tp_name);
        throw py::error_already_set();
    }
    if (!PyUnicode_Check(record.src.ptr()) || !PyUnicode_Check(record.trg.ptr())) {
        // src is reported as item 0 when it is not a str; otherwise trg is reported as item 1.
        const bool src_ok = PyUnicode_Check(record.src.ptr());
        PyErr_Format(PyExc_TypeError, "sequence item %d: expected str instance, %.80s found", src_ok ? 1 : 0,
                     Py_TYPE((src_ok ? record.trg : record.src).ptr())->tp_name);
        throw py::error_already_set();
    }
    const std::string_view fields(out);
    // A piece with a null object is a slice of `out`, which stays alive until join_text returns.
    const TextPiece pieces[] = {{record.src.ptr(), {}},
                                {s.ptr(), {}},
                                {record.trg.ptr(), {}},
                                {s.ptr(), {}},
                                {nullptr, fields.substr(0, features_end)},
                                {s.ptr(), {}},
                                {nullptr, fields.substr(features_end, points_end - features_end)},
                                {s.ptr(), {}},
                                {nullptr, fields.substr(points_end)}};
    return join_text(pieces, std::size(pieces));
}

}  // namespace

namespace {

// These are set once in bind_moses and never released: the defaults for line, delim and sep, plus
// the interned names used for lookup and assignment.
PyObject* g_empty = nullptr;
PyObject* g_default_delim = nullptr;
PyObject* g_default_sep = nullptr;
PyObject* g_load_line_name = nullptr;
PyObject* g_delim_name = nullptr;

// The methods are bound through PyInstanceMethod, so the instance arrives as the first positional
// argument. A call with no arguments raises TypeError.
PyObject* self_of(PyObject* const* args, Py_ssize_t nargs, const char* function) {
    if (nargs < 1) {
        PyErr_Format(PyExc_TypeError, "%s() missing required argument 'self'", function);
        throw py::error_already_set();
    }
    return args[0];
}

// __init__(self, line='', delim='|||')
PyObject* moses_init(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return raw_call([&]() -> py::object {
        PyObject* self = self_of(args, nargs, "__init__");
        static const char* const kNames[] = {"line", "delim"};
        // The defaults are borrowed; match_arguments replaces them with the borrowed arguments it
        // matches.
        PyObject* values[2] = {g_empty, g_default_delim};
        if (!match_arguments("__init__", kNames, 2, args + 1, nargs - 1, kwnames, values)) {
            throw py::error_already_set();
        }
        // Only the type check matters here; a non-Record self raises before delim is set.
        record_value(self, "descriptor '__init__' requires a 'Record' object but received a '%.200s'");
        // delim is stored before loading, so an overriding loadLine can read self.delim.
        if (PyObject_SetAttr(self, g_delim_name, values[1]) < 0) throw py::error_already_set();
        // The lookup is skipped entirely for subclasses. The returned reference is borrowed, and a
        // missing key returns null without setting an error.
        PyObject* found = is_plain_moses(self) ? PyDict_GetItemWithError(Py_TYPE(self)->tp_dict, g_load_line_name)
                                               : nullptr;
        if (found == nullptr && PyErr_Occurred()) throw py::error_already_set();
        // The pointer comparison is reliable because bind_moses keeps the original loadLine alive.
        // If a script replaced it, the class attribute is called instead.
        if (found != nullptr && found == state().moses_load_line) {
            moses_load_line(self, values[0], values[1]);
        } else {
            py::handle(self).attr("loadLine")(py::handle(values[0]), py::handle(values[1]));
        }
        return py::none();
    });
}

// loadLine(self, line, delim='|||')
PyObject* moses_load_line_raw(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return raw_call([&]() -> py::object {
        PyObject* self = self_of(args, nargs, "loadLine");
        static const char* const kNames[] = {"line", "delim"};
        // A null here makes `line` required.
        PyObject* values[2] = {nullptr, g_default_delim};
        if (!match_arguments("loadLine", kNames, 2, args + 1, nargs - 1, kwnames, values)) {
            throw py::error_already_set();
        }
        moses_load_line(self, values[0], values[1]);
        return py::none();
    });
}

// to_str(self, s=' ||| ')
PyObject* moses_to_str_raw(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return raw_call([&]() -> py::object {
        PyObject* self = self_of(args, nargs, "to_str");
        static const char* const kNames[] = {"s"};
        PyObject* values[1] = {g_default_sep};
        if (!match_arguments("to_str", kNames, 1, args + 1, nargs - 1, kwnames, values)) {
            throw py::error_already_set();
        }
        return moses_to_str(self, values[0]);
    });
}

PyMethodDef g_moses_methods[] = {
    // The docs hold only the signature, so that inspect.signature shows the
    // defaults and __doc__ stays None.
    {"__init__", as_cfunction<&moses_init>(), METH_FASTCALL | METH_KEYWORDS,
     "__init__(self, line='', delim='|||')\n--\n\n"},
    {"loadLine", as_cfunction<&moses_load_line_raw>(), METH_FASTCALL | METH_KEYWORDS,
     "loadLine(self, line, delim='|||')\n--\n\n"},
    {"to_str", as_cfunction<&moses_to_str_raw>(), METH_FASTCALL | METH_KEYWORDS, "to_str(self, s=' ||| ')\n--\n\n"},
};

// A function of `def` that binds as a method (the first argument is self).
py::object method_of(PyMethodDef* def, py::handle module_name) {
    // With a null self the function only wraps `def`; the module name becomes its __module__.
    py::object function = py::reinterpret_steal<py::object>(PyCFunction_NewEx(def, nullptr, module_name.ptr()));
    if (!function) throw py::error_already_set();
    // The wrapper binds the instance on attribute access, which is what puts self into args[0].
    py::object method = py::reinterpret_steal<py::object>(PyInstanceMethod_New(function.ptr()));
    if (!method) throw py::error_already_set();
    return method;
}

}  // namespace

// Creates MosesRecord as an ordinary class by calling type with Record as its base. bind_record
// must have run first, because state().record is read here.
void bind_moses(py::module_& m) {
    // Each constant is released from its pybind11 owner, so it stays alive for the process.
    g_empty = py::str("").release().ptr();
    g_default_delim = py::str("|||").release().ptr();
    g_default_sep = py::str(" ||| ").release().ptr();
    g_load_line_name = PyUnicode_InternFromString("loadLine");
    g_delim_name = PyUnicode_InternFromString("delim");
    py::handle record_type(reinterpret_cast<PyObject*>(state().record));
    py::object module_name = m.attr("__name__");
    py::dict ns;
    ns["__module__"] = module_name;
    ns["__qualname__"] = "MosesRecord";
    ns["__doc__"] = py::none();
    // Each method goes into the namespace under its ml_name, so the class gets __init__, loadLine
    // and to_str.
    for (PyMethodDef& def : g_moses_methods) ns[def.ml_name] = method_of(&def, module_name);
    // Held for the process: a script may replace the class attribute, and
    // the test of moses_init must never match another object at its address.
    state().moses_load_line = py::object(ns["loadLine"]).release().ptr();
    py::object type = py::module_::import("builtins").attr("type");
    py::object cls = type("MosesRecord", py::make_tuple(record_type), ns);
    state().moses = reinterpret_cast<PyTypeObject*>(cls.ptr());
    // The slot is replaced after the class is made, so construction goes straight to moses_init.
    // It uses self_in_args because moses_init reads self from args[0].
    state().moses->tp_init = &init_slot<&moses_init, true>;
    m.attr("MosesRecord") = cls;
}

}  // namespace vak::records::binding
