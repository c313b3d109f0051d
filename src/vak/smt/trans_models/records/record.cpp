// Record: the typed fields of one rule-table line, its alignment maps, its
// side views and the reversal of its direction.
#include "shared/argcheck.h"
#include "vak/smt/trans_models/records/held.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/raw_methods.h"
#include "vak/smt/trans_models/records/records_construct.h"

namespace vak::records::binding {

namespace {

py::object empty_text() { return py::reinterpret_steal<py::object>(PyUnicode_New(0, 0)); }

py::object new_dict() {
    PyObject* dict = PyDict_New();
    if (dict == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(dict);
}

py::object new_set() {
    PyObject* set = PySet_New(nullptr);
    if (set == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(set);
}

}  // namespace

// src and trg start as empty str, counts as a zeroed CoOccurrence and data as None. features and
// aligns start null and are created on first access.
Record::Record() : src(empty_text()), trg(empty_text()), counts(new_cooccurrence(0.0f, 0.0f, 0.0f)), data(py::none()) {}

// The dict is created only when the field is null. A field set to None stays None and is returned
// as None.
py::object& Record::features() {
    if (!held_features) held_features = new_dict();
    return held_features;
}

py::object& Record::aligns() {
    if (!held_aligns) held_aligns = new_set();
    return held_aligns;
}

// The collector must see all six fields. A new field needs adding both here and in clear.
int Record::traverse(visitproc visit, void* arg) {
    for (const py::object* field : {&src, &trg, &counts, &data, &held_features, &held_aligns}) {
        Py_VISIT(field->ptr());
    }
    return 0;
}

void Record::clear() {
    // Each field holds None before its old value is released, so whatever
    // that release runs sees no freed object.
    for (py::object* field : {&src, &trg, &counts, &data, &held_features, &held_aligns}) *field = py::none();
}

// src and trg accept only an exact str, features only an exact dict, and aligns only an exact set.
// counts accepts CoOccurrence or a subclass of it. Any other field number goes to data without a
// check, and None is accepted by every branch.
void set_record_field(Record& record, int field, py::handle value) {
    PyObject* obj = value.ptr();
    const bool none = obj == Py_None;
    switch (field) {
        case kSrc:
        case kTrg:
            if (!none && !PyUnicode_CheckExact(obj)) argcheck::raise_expected("unicode", value);
            (field == kSrc ? record.src : record.trg) = py::reinterpret_borrow<py::object>(value);
            return;
        case kFeatures:
            if (!none && !PyDict_CheckExact(obj)) argcheck::raise_expected("dict", value);
            record.held_features = py::reinterpret_borrow<py::object>(value);
            return;
        case kAligns:
            if (!none && !PySet_CheckExact(obj)) argcheck::raise_expected("set", value);
            record.held_aligns = py::reinterpret_borrow<py::object>(value);
            return;
        case kCounts:
            // PyObject_TypeCheck admits subclasses, unlike the exact checks above.
            if (!none && !PyObject_TypeCheck(obj, state().cooccurrence)) {
                PyErr_Format(PyExc_TypeError, "Cannot convert %.200s to %.200s", Py_TYPE(obj)->tp_name,
                             state().cooccurrence->tp_name);
                throw py::error_already_set();
            }
            record.counts = py::reinterpret_borrow<py::object>(value);
            return;
        default:
            record.data = py::reinterpret_borrow<py::object>(value);
            return;
    }
}

// None counts raises the expected-type error; any other value must already be a CoOccurrence, as
// set_record_field enforces.
CoOccurrence& counts_of(Record& record) {
    if (record.counts.is_none()) argcheck::raise_expected("vak.smt.trans_models.records.CoOccurrence", record.counts);
    return cooccurrence_of(record.counts);
}

bool Record::fixOrder() { return false; }
// aligns() creates an empty set if the field is null, which gives an empty map.
py::object Record::getAlignMap() { return align_map(aligns(), false); }
py::object Record::getAlignMapRev() { return align_map(aligns(), true); }

namespace {

// The counts' reversal through their operation table; an override must
// give a CoOccurrence or None.
py::object reversed_counts(Record& record) {
    // Held while a script's getReversed runs: it may assign the field.
    const py::object counts = held(record.counts);
    // counts_of re-reads the field, but the held copy keeps the counts object alive while
    // getReversed runs.
    py::object result = counts_of(record).getReversed();
    if (!result.is_none() && !PyObject_TypeCheck(result.ptr(), state().cooccurrence)) {
        PyErr_Format(PyExc_TypeError, "Cannot convert %.200s to %.200s", Py_TYPE(result.ptr())->tp_name,
                     state().cooccurrence->tp_name);
        throw py::error_already_set();
    }
    return result;
}

}  // namespace

// All three derived values are computed before any field of `reversed` is assigned, so a failure
// leaves it unchanged. src and trg swap, and the swapped fields share the same str objects.
void fill_reversed(Record& old_record, Record& reversed, Py_ssize_t terms) {
    py::object counts = reversed_counts(old_record);
    py::object aligns = rev_align_set(old_record.aligns());
    py::dict features = reversed_features(old_record.features(), terms);
    reversed.src = old_record.trg;
    reversed.trg = old_record.src;
    reversed.counts = counts;
    reversed.held_aligns = aligns;
    reversed.held_features = features;
}

// Makes a new instance of self's own type called with no arguments, so a subclass's __init__ must
// accept none. The source term count comes from the srcTerms property, so a subclass's getTerms
// decides it.
py::object Record::getReversed() {
    py::object self = object_of(*this);
    py::handle type(reinterpret_cast<PyObject*>(Py_TYPE(self.ptr())));
    py::object made = type();
    if (!PyObject_TypeCheck(made.ptr(), state().record)) {
        PyErr_Format(PyExc_TypeError, "Cannot convert %.200s to %.200s", Py_TYPE(made.ptr())->tp_name,
                     state().record->tp_name);
        throw py::error_already_set();
    }
    // The message is the one `in` raises on None; it is checked after the new instance is made.
    if (features().is_none()) {
        PyErr_SetString(PyExc_TypeError, "argument of type 'NoneType' is not iterable");
        throw py::error_already_set();
    }
    const Py_ssize_t terms = py::len(self.attr("srcTerms"));
    fill_reversed(*this, made.cast<Record&>(), terms);
    return made;
}

namespace {

// getSymbols / getTerms looked up on the record (the classes' own static
// functions directly when the record's class is one of them). The side is
// held: the lookup and the rule may run a script's code that assigns it.
py::object side_view(Record& record, py::object side, bool symbols) {
    py::object self = object_of(record);
    PyTypeObject* type = Py_TYPE(self.ptr());
    // Exact-type tests: a subclass of Record or of the travatar class goes through attribute
    // lookup, so its own getSymbols or getTerms runs.
    if (type == state().record) return base_split(side);
    if (type == state().travatar) return symbols ? travatar_symbols(side, false) : travatar_terms(side);
    return self.attr(symbols ? "getSymbols" : "getTerms")(side);
}

}  // namespace

// Passing the field by value takes a reference, which holds the side while side_view runs.
py::object src_symbols_of(Record& r) { return side_view(r, r.src, true); }
py::object trg_symbols_of(Record& r) { return side_view(r, r.trg, true); }
py::object src_terms_of(Record& r) { return side_view(r, r.src, false); }
py::object trg_terms_of(Record& r) { return side_view(r, r.trg, false); }

namespace {

// __init__(self, *args, **kwargs): __new__ made the record; the arguments
// are accepted and ignored, so that subclasses can have their own.
PyObject* record_init(PyObject* self, PyObject* const*, Py_ssize_t, PyObject*) {
    // Only checks that self is a Record; the arguments are never read.
    return raw_call([&]() -> py::object {
        record_value(self, "descriptor '__init__' requires a 'Record' object but received a '%.200s'");
        return py::none();
    });
}

// install_method keeps a pointer to this definition, so it lives for the process.
PyMethodDef g_init_def = {"__init__", as_cfunction<&record_init>(), METH_FASTCALL | METH_KEYWORDS,
                          "__init__($self, /, *args, **kwargs)\n--\n\n"};

}  // namespace

// The __init__ descriptor serves explicit calls, and tp_init serves construction. It passes self
// separately (self_in_args false) because record_init takes it as its first parameter.
void bind_record(py::module_& m) {
    using Alias = PyRecord<Record>;
    py::class_<Record, Alias> cls(m, "Record", py::custom_type_setup(&setup_record_gc));
    state().record = reinterpret_cast<PyTypeObject*>(cls.ptr());
    install_new(state().record);
    install_subclass_check(state().record);
    install_method(state().record, &g_init_def);
    state().record->tp_init = &init_slot<&record_init, false>;

    py::object property = py::module_::import("builtins").attr("property");
    // Every field is a property whose setter goes through set_record_field. The deleter sets None,
    // so `del r.src` leaves src as None rather than removing it.
    auto field_property = [&](const char* name, int field, py::object (*get)(Record&)) {
        cls.attr(name) = property(
            py::cpp_function(get),
            py::cpp_function([field](Record& r, py::handle value) { set_record_field(r, field, value); }),
            py::cpp_function([field](Record& r) { set_record_field(r, field, py::none()); }));
    };
    field_property("src", kSrc, [](Record& r) { return r.src; });
    field_property("trg", kTrg, [](Record& r) { return r.trg; });
    field_property("features", kFeatures, [](Record& r) { return r.features(); });
    field_property("counts", kCounts, [](Record& r) { return r.counts; });
    field_property("aligns", kAligns, [](Record& r) { return r.aligns(); });
    field_property("data", kData, [](Record& r) { return r.data; });

    // The qualified calls run Record's own bodies without virtual dispatch.
    cls.def("fixOrder", [](Record& r) { return r.Record::fixOrder(); });
    cls.def("getAlignMap", [](Record& r) { return r.Record::getAlignMap(); });
    cls.def("getAlignMapRev", [](Record& r) { return r.Record::getAlignMapRev(); });
    cls.def("getReversed", [](Record& r) { return r.Record::getReversed(); });
    cls.attr("alignMap") = property(py::cpp_function([](Record& r) { return r.getAlignMap(); }));
    cls.attr("alignMapRev") = property(py::cpp_function([](Record& r) { return r.getAlignMapRev(); }));

    cls.def("getSrcSymbols", &src_symbols_of);
    cls.def("getTrgSymbols", &trg_symbols_of);
    cls.def("getSrcTerms", &src_terms_of);
    cls.def("getTrgTerms", &trg_terms_of);
    cls.attr("src_symbols") = property(py::cpp_function(&src_symbols_of));
    cls.attr("trgSymbols") = property(py::cpp_function(&trg_symbols_of));
    cls.attr("srcTerms") = property(py::cpp_function(&src_terms_of));
    cls.attr("trgTerms") = property(py::cpp_function(&trg_terms_of));
    // Both static functions are base_split, the same function side_view calls directly for an
    // exact Record.
    cls.def_static("getTerms", &base_split, py::arg("phrase"));
    cls.def_static("getSymbols", &base_split, py::arg("phrase"));
}

}  // namespace vak::records::binding
