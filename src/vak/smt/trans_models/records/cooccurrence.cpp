// CoOccurrence: the three 32-bit counts of a rule and its operation table.
#include <cmath>
#include <typeinfo>

#include "shared/interrupt_hold.h"
#include "shared/machine_args.h"
#include "vak/smt/trans_models/records/held.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/raw_methods.h"
#include "vak/smt/trans_models/records/records_construct.h"

namespace vak::records::binding {

namespace {

// Used by to_str only when the object's exact C++ type is CoOccurrence; other types are labelled
// from their Python type's module and name.
constexpr const char* kFullName = "vak.smt.trans_models.records.CoOccurrence";

// A failure inside an operation that passes none to its caller: reported as
// ignored on standard error, naming the operation.
void report_ignored(py::error_already_set& error, const char* operation) {
    if (keep_interrupt(error)) return;  // taken after the operation, not reported
    error.restore();
    py::str context(operation);
    PyErr_WriteUnraisable(context.ptr());
}

// A zero divisor gives 0.0 rather than an infinity or NaN. Otherwise the quotient is computed in
// float and then widened, so cooc 1 over divisor 3 yields 0.3333333432674408, not the double 1/3.
double divided(float cooc, float divisor) {
    if (divisor == 0.0f) return 0.0;
    const float quotient = cooc / divisor;  // single-precision division, as the fields are held
    return static_cast<double>(quotient);
}

// Stores a count as under "storing a value": float conversion, then 32 bits.
float stored(py::handle value) { return machine_args::to_float(value); }

}  // namespace

// Builds a new instance of the registered class and puts a freshly constructed CoOccurrence in its
// value slot, so __init__ never runs. state().cooccurrence must already be set by
// bind_cooccurrence.
py::object new_cooccurrence(float src, float trg, float cooc) {
    // What the class call does, without its argument handling.
    PyTypeObject* type = state().cooccurrence;
    py::object object = new_simple_instance(type, true);
    auto* instance = reinterpret_cast<py::detail::instance*>(object.ptr());
    // The type info is looked up once and then kept in a function-local static.
    static const py::detail::type_info* info = py::detail::get_type_info(typeid(CoOccurrence));
    py::detail::value_and_holder v_h(instance, info, 0, 0);
    v_h.value_ptr() = new CoOccurrence(src, trg, cooc);
    init_unregistered(v_h);
    return object;
}

// Fast path: when the exact registered type has a simple layout and a constructed value, the
// pointer is read straight from the holder. Subclasses, other layouts and wrong types all go to
// cooccurrence_value, which is given the error format.
CoOccurrence& cooccurrence_of(py::handle counts) {
    if (Py_TYPE(counts.ptr()) == state().cooccurrence) {
        auto* instance = reinterpret_cast<py::detail::instance*>(counts.ptr());
        if (instance->simple_layout && instance->simple_value_holder[0] != nullptr) {
            return *static_cast<CoOccurrence*>(instance->simple_value_holder[0]);
        }
    }
    return cooccurrence_value(counts.ptr(), "Expected vak.smt.trans_models.records.CoOccurrence, got %.200s");
}

// egfp is cooc/src and fgep is cooc/trg. For example, src 4, trg 2 and cooc 1 give 0.25 and 0.5,
// and a zero count gives 0.
double CoOccurrence::calcEGFP() { return divided(cooc, src); }
double CoOccurrence::calcFGEP() { return divided(cooc, trg); }

// Swaps src and trg and keeps cooc. The result is always the base class, even when called on a
// subclass instance.
py::object CoOccurrence::getReversed() { return new_cooccurrence(trg, src, cooc); }

// Each count is widened, rounded and narrowed back to float, so the stored value is the nearest
// float to the rounded decimal. Failures are reported through report_ignored instead of being
// raised, and a bad digits argument leaves all three counts unchanged.
void CoOccurrence::round(py::handle digits_object) {
    try {
        const auto digits = static_cast<int>(machine_args::to_int64(digits_object));
        src = static_cast<float>(round_digits(static_cast<double>(src), digits));
        trg = static_cast<float>(round_digits(static_cast<double>(trg), digits));
        cooc = static_cast<float>(round_digits(static_cast<double>(cooc), digits));
    } catch (py::error_already_set& error) {
        report_ignored(error, "vak.smt.trans_models.records.CoOccurrence.round");
    }
}

// Only truthy arguments replace a count, so None, 0 or 0.0 leave that count as it was. Counts are
// set in order, so a failure converting trg leaves an already updated src in place, and the error
// is reported rather than raised.
void CoOccurrence::setCounts(py::handle new_src, py::handle new_trg, py::handle new_cooc) {
    try {
        if (machine_args::truth(new_src)) src = stored(new_src);
        if (machine_args::truth(new_trg)) trg = stored(new_trg);
        if (machine_args::truth(new_cooc)) cooc = stored(new_cooc);
    } catch (py::error_already_set& error) {
        report_ignored(error, "vak.smt.trans_models.records.CoOccurrence.setCounts");
    }
}

py::object CoOccurrence::to_str(py::handle margin_object) {
    const float margin = machine_args::to_float(margin_object);
    std::string out;
    if (typeid(*this) == typeid(CoOccurrence)) {
        out = kFullName;  // a plain object: its class is CoOccurrence itself
    } else {
        py::object self = py::cast(this, py::return_value_policy::reference);
        // Held: looking up __module__ may run a metaclass's code, which may
        // give the object another class and so release this one.
        const py::object type = held(reinterpret_cast<PyObject*>(Py_TYPE(self.ptr())));
        out += Utf8(py::str(type.attr("__module__"))).view();
        out.push_back('.');
        out += Utf8(py::str(type.attr("__name__"))).view();
    }
    // Output looks like "<name>(src = ..., trg = ..., cooc = ...)", each count written by
    // append_count with the given margin. A formatting error raises.
    const float values[3] = {src, trg, cooc};
    const char* labels[3] = {"(src = ", ", trg = ", ", cooc = "};
    for (int i = 0; i < 3; ++i) {
        out += labels[i];
        if (NumberError error = append_count(out, values[i], margin); error != NumberError::kNone) {
            raise_number_error(error, {});
        }
    }
    out.push_back(')');
    return make_str(out);
}

namespace {

// Default for every omitted __init__ argument. Created in bind_cooccurrence, and its reference is
// released so it lives as long as the process.
PyObject* g_zero = nullptr;

// __init__(self, src=0, trg=0, cooc=0): stores the counts in the object
// __new__ made; a second call is ignored.
PyObject* cooccurrence_init(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return raw_call([&]() -> py::object {
        CoOccurrence& counts =
            cooccurrence_value(self, "descriptor '__init__' requires a 'CoOccurrence' object but received a '%.200s'");
        // awaiting_init is cleared only after a successful call, so any later __init__ returns
        // None and keeps the counts.
        if (!counts.awaiting_init) return py::none();
        static const char* const kNames[] = {"src", "trg", "cooc"};
        PyObject* values[3] = {g_zero, g_zero, g_zero};
        if (!match_arguments("__init__", kNames, 3, args, nargs, kwnames, values)) throw py::error_already_set();
        // All three values are converted before any is stored. A conversion failure therefore
        // leaves the object unchanged and still awaiting init.
        const float src = stored(values[0]);
        const float trg = stored(values[1]);
        const float cooc = stored(values[2]);
        counts.src = src;
        counts.trg = trg;
        counts.cooc = cooc;
        counts.awaiting_init = false;
        return py::none();
    });
}

// The docstring's first line is the signature text the interpreter reads for introspection.
PyMethodDef g_init_def = {"__init__", as_cfunction<&cooccurrence_init>(), METH_FASTCALL | METH_KEYWORDS,
                          "__init__($self, /, src=0, trg=0, cooc=0)\n--\n\n"};

}  // namespace

void bind_cooccurrence(py::module_& m) {
    using Alias = PyCoOccurrence<CoOccurrence>;
    py::class_<CoOccurrence, Alias> cls(m, "CoOccurrence");
    // Must be set before anything calls new_cooccurrence or cooccurrence_of, since both compare
    // against or instantiate this type.
    state().cooccurrence = reinterpret_cast<PyTypeObject*>(cls.ptr());
    g_zero = py::int_(0).release().ptr();
    install_new(state().cooccurrence);
    install_subclass_check(state().cooccurrence);
    install_method(state().cooccurrence, &g_init_def);
    // Replaces the type's init slot after __init__ is installed as a method, so calling the class
    // and calling __init__ both run cooccurrence_init.
    state().cooccurrence->tp_init = &init_slot<&cooccurrence_init, false>;

    // Counts read as the 32-bit value widened; assignment stores through the
    // float conversion; deleting one is refused.
    py::object property = py::module_::import("builtins").attr("property");
    // Used for every count property, so deleting src, trg or cooc raises NotImplementedError.
    auto deleter = py::cpp_function([](py::handle) {
        PyErr_SetString(PyExc_NotImplementedError, "__del__");
        throw py::error_already_set();
    });
    // Reads widen the stored float. For example, assigning 0.1 reads back as 0.10000000149011612.
    cls.attr("src") = property(py::cpp_function([](CoOccurrence& c) { return static_cast<double>(c.src); }),
                               py::cpp_function([](CoOccurrence& c, py::handle v) { c.src = stored(v); }), deleter);
    cls.attr("trg") = property(py::cpp_function([](CoOccurrence& c) { return static_cast<double>(c.trg); }),
                               py::cpp_function([](CoOccurrence& c, py::handle v) { c.trg = stored(v); }), deleter);
    cls.attr("cooc") = property(py::cpp_function([](CoOccurrence& c) { return static_cast<double>(c.cooc); }),
                                py::cpp_function([](CoOccurrence& c, py::handle v) { c.cooc = stored(v); }), deleter);
    // These properties make virtual calls, so a subclass's override is used. The methods below
    // name CoOccurrence:: explicitly and always run the base versions.
    cls.attr("egfp") = property(py::cpp_function([](CoOccurrence& c) { return c.calcEGFP(); }));
    cls.attr("fgep") = property(py::cpp_function([](CoOccurrence& c) { return c.calcFGEP(); }));

    cls.def("calcEGFP", [](CoOccurrence& c) { return c.CoOccurrence::calcEGFP(); });
    cls.def("calcFGEP", [](CoOccurrence& c) { return c.CoOccurrence::calcFGEP(); });
    cls.def("getReversed", [](CoOccurrence& c) { return c.CoOccurrence::getReversed(); });
    cls.def(
        "setCounts",
        [](CoOccurrence& c, py::handle src, py::handle trg, py::handle cooc) {
            c.CoOccurrence::setCounts(src, trg, cooc);
        },
        py::arg("src") = py::none(), py::arg("trg") = py::none(), py::arg("cooc") = py::none());
    cls.def(
        "to_str", [](CoOccurrence& c, py::handle margin) { return c.CoOccurrence::to_str(margin); },
        py::arg("margin") = 0);
    // Calls to_str virtually with margin 0, unlike the to_str method, which always runs the base
    // version.
    cls.def("__str__", [](CoOccurrence& c) { return c.to_str(py::int_(0)); });
}

}  // namespace vak::records::binding
