// Record: the typed fields of one rule-table line, its alignment maps, its
// side views and the reversal of its direction.
#include "shared/argcheck.h"
#include "vak/smt/trans_models/records/records_binding.h"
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

Record::Record()
    : src(empty_text()),
      trg(empty_text()),
      features(new_dict()),
      counts(new_cooccurrence(0.0f, 0.0f, 0.0f)),
      aligns(new_set()),
      data(py::none()) {}

Record::Record(Bare)
    : src(empty_text()), trg(empty_text()), counts(new_cooccurrence(0.0f, 0.0f, 0.0f)), data(py::none()) {}

void Record::fill_defaults() {
    if (!features) features = new_dict();
    if (!aligns) aligns = new_set();
}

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
            record.features = py::reinterpret_borrow<py::object>(value);
            return;
        case kAligns:
            if (!none && !PySet_CheckExact(obj)) argcheck::raise_expected("set", value);
            record.aligns = py::reinterpret_borrow<py::object>(value);
            return;
        case kCounts:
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

void register_late(Record& record) {
    auto* instance = reinterpret_cast<py::detail::instance*>(record.python_object);
    static const py::detail::type_info* info = py::detail::get_type_info(typeid(Record));
    auto v_h = instance->simple_layout ? py::detail::value_and_holder(instance, info, 0, 0)
                                       : instance->get_value_and_holder(info);
    if (v_h.instance_registered()) return;
    py::detail::register_instance(instance, v_h.value_ptr(), v_h.type);
    v_h.set_instance_registered();
}

py::object object_of(Record& record) {
    if (record.python_object != nullptr) return py::reinterpret_borrow<py::object>(record.python_object);
    return py::cast(&record, py::return_value_policy::reference);
}

CoOccurrence& counts_of(Record& record) {
    if (record.counts.is_none()) argcheck::raise_expected("vak.smt.trans_models.records.CoOccurrence", record.counts);
    return cooccurrence_of(record.counts);
}

bool Record::fixOrder() { return false; }
py::object Record::getAlignMap() { return align_map(aligns, false); }
py::object Record::getAlignMapRev() { return align_map(aligns, true); }

namespace {

// The counts' reversal through their operation table; an override must
// give a CoOccurrence or None.
py::object reversed_counts(Record& record) {
    py::object result = counts_of(record).getReversed();
    if (!result.is_none() && !PyObject_TypeCheck(result.ptr(), state().cooccurrence)) {
        PyErr_Format(PyExc_TypeError, "Cannot convert %.200s to %.200s", Py_TYPE(result.ptr())->tp_name,
                     state().cooccurrence->tp_name);
        throw py::error_already_set();
    }
    return result;
}

}  // namespace

void fill_reversed(Record& old_record, Record& reversed, Py_ssize_t terms) {
    py::object counts = reversed_counts(old_record);
    py::object aligns = rev_align_set(old_record.aligns);
    py::dict features = reversed_features(old_record.features, terms);
    reversed.src = old_record.trg;
    reversed.trg = old_record.src;
    reversed.counts = counts;
    reversed.aligns = aligns;
    reversed.features = features;
}

py::object Record::getReversed() {
    py::object self = object_of(*this);
    py::handle type(reinterpret_cast<PyObject*>(Py_TYPE(self.ptr())));
    py::object made = type();
    if (!PyObject_TypeCheck(made.ptr(), state().record)) {
        PyErr_Format(PyExc_TypeError, "Cannot convert %.200s to %.200s", Py_TYPE(made.ptr())->tp_name,
                     state().record->tp_name);
        throw py::error_already_set();
    }
    if (features.is_none()) {
        PyErr_SetString(PyExc_TypeError, "argument of type 'NoneType' is not iterable");
        throw py::error_already_set();
    }
    const Py_ssize_t terms = py::len(self.attr("srcTerms"));
    fill_reversed(*this, made.cast<Record&>(), terms);
    return made;
}

namespace {

// getSymbols / getTerms looked up on the record (the classes' own static
// functions directly when the record's class is one of them).
py::object side_view(Record& record, const py::object& side, bool symbols) {
    py::object self = object_of(record);
    PyTypeObject* type = Py_TYPE(self.ptr());
    if (type == state().record) return base_split(side);
    if (type == state().travatar) return symbols ? travatar_symbols(side, false) : travatar_terms(side);
    return self.attr(symbols ? "getSymbols" : "getTerms")(side);
}

}  // namespace

py::object src_symbols_of(Record& r) { return side_view(r, r.src, true); }
py::object trg_symbols_of(Record& r) { return side_view(r, r.trg, true); }
py::object src_terms_of(Record& r) { return side_view(r, r.src, false); }
py::object trg_terms_of(Record& r) { return side_view(r, r.trg, false); }

void bind_record(py::module_& m) {
    using Alias = PyRecord<Record>;
    py::class_<Record, Alias> cls(m, "Record");
    state().record = reinterpret_cast<PyTypeObject*>(cls.ptr());
    // Arguments are accepted and ignored, so that subclasses can have their own.
    cls.def(
        "__init__",
        [](py::detail::value_and_holder& v_h, const py::args&, const py::kwargs&) {
            construct_in<Record, Alias>(v_h);
        },
        py::detail::is_new_style_constructor());
    guard_second_init<1>(cls, py::detail::get_type_info(typeid(Record)));

    py::object property = py::module_::import("builtins").attr("property");
    auto field_property = [&](const char* name, int field, py::object (*get)(Record&)) {
        cls.attr(name) = property(
            py::cpp_function(get),
            py::cpp_function([field](Record& r, py::handle value) { set_record_field(r, field, value); }),
            py::cpp_function([field](Record& r) { set_record_field(r, field, py::none()); }));
    };
    field_property("src", kSrc, [](Record& r) { return r.src; });
    field_property("trg", kTrg, [](Record& r) { return r.trg; });
    field_property("features", kFeatures, [](Record& r) { return r.features; });
    field_property("counts", kCounts, [](Record& r) { return r.counts; });
    field_property("aligns", kAligns, [](Record& r) { return r.aligns; });
    field_property("data", kData, [](Record& r) { return r.data; });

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
    cls.def_static("getTerms", &base_split, py::arg("phrase"));
    cls.def_static("getSymbols", &base_split, py::arg("phrase"));
}

}  // namespace vak::records::binding
