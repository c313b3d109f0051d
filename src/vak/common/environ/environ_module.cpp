// vak.common.environ: the process-wide stack of environment-variable layers.
//
// The layer logic is StackHolder (stack_holder.{h,cpp}, in the shared library
// so that vak.common.logging can derive from it); this file is the binding:
// module state, argument conventions of the Python surface, and the C-level
// table of the class.
#include <pybind11/pybind11.h>

#include "shared/argcheck.h"
#include "shared/c_entry.h"
#include "shared/capi.h"
#include "vak/common/environ/environ_capi.h"
#include "vak/common/environ/stack_holder.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;
using vak::environ::holder_of;
using vak::environ::StackHolder;
using PyStackHolder = vak::environ::StackHolderOverrides<StackHolder>;

namespace {

// ------------------------------------------------------------ module functions

py::object get_env(py::object key, py::object default_value, py::object system) {
    // Looked up on every call, so the result always reflects whatever list the module's env_stack
    // holds at that moment.
    py::list env_stack = vak::environ::environ_global("env_stack");
    // Newest layer first: a layer overrides everything below it, whatever
    // the order in which the layers were written.
    for (Py_ssize_t i = py::len(env_stack) - 1; i >= 0; --i) {
        py::object layer = env_stack[i];
        // With layers [{'A': '1'}, {'A': '2'}], i starts at 1 and returns '2' without looking at
        // the older layer.
        if (layer.contains(key)) return layer[key];
    }
    // The process environment is consulted only when no layer has the key. With system false the
    // default is returned even if os.environ holds the key.
    if (py::bool_(system)) {
        py::object env = vak::environ::environ_global("os").attr("environ");
        if (env.contains(key)) return env[key];
    }
    return default_value;
}

// Accepts Class either as the single positional argument or as a keyword. Every other keyword
// becomes a variable of the new holder.
py::object push(py::args args, py::kwargs kwargs) {
    if (py::len(args) > 1) {
        PyErr_Format(PyExc_TypeError, "push() takes at most 1 positional argument (%zd given)",
                     py::len(args));
        throw py::error_already_set();
    }
    // Read from the module at call time, so replacing the module's StackHolder changes the class
    // that push creates by default.
    py::object holder_class = vak::environ::environ_global("StackHolder");
    py::str class_key("Class");
    if (kwargs.contains(class_key)) {
        if (py::len(args) == 1) {
            // Giving Class both ways is refused with the interpreter's usual duplicate-argument
            // wording.
            throw py::type_error("push() got multiple values for argument 'Class'");
        }
        holder_class = kwargs[class_key];
    } else if (py::len(args) == 1) {
        holder_class = args[0];
    }
    py::object holder = holder_class();
    py::object set_method = holder.attr("set");
    // `set` is looked up on the instance, so a subclass's own set is the one called. Values are
    // passed through str, e.g. push(DEBUG=1) calls set('DEBUG', '1').
    for (auto item : kwargs) {
        if (py::str(item.first).equal(class_key)) continue;
        set_method(item.first, py::str(item.second));
    }
    return holder;
}

// ------------------------------------------------------------ C-level table

PyObject* capi_clear(PyObject* self, int skip_override) {
    // Per the table's contract (environ_capi.h), the body's result comes back as a new reference,
    // or as null with the error set.
    return vak::c_entry::new_reference([&] {
        auto& holder = vak::environ::holder_of(self);
        // The qualified call runs StackHolder's own body; the unqualified one dispatches virtually
        // through the override layer.
        if (skip_override) {
            holder.StackHolder::clear();
        } else {
            holder.clear();
        }
        return py::none();
    });
}

PyObject* capi_get(PyObject* self, PyObject* key, int skip_override,
                   const vak::environ::StackHolderGetOptionalArgs* optional) {
    return vak::c_entry::new_reference([&] {
        auto& holder = vak::environ::holder_of(self);
        // n counts the optional arguments given. A null record or n of 0 leaves the empty text,
        // while {1, x} makes x the default.
        py::object default_value = py::str("");
        if (optional != nullptr && optional->n > 0) {
            // Borrowed: the caller keeps its own reference for the whole call.
            default_value = py::reinterpret_borrow<py::object>(optional->default_value);
        }
        py::object key_object = py::reinterpret_borrow<py::object>(key);
        return skip_override ? holder.StackHolder::get(key_object, default_value)
                             : holder.get(key_object, default_value);
    });
}

PyObject* capi_set(PyObject* self, PyObject* key, PyObject* value, int skip_override) {
    return vak::c_entry::new_reference([&] {
        auto& holder = vak::environ::holder_of(self);
        py::object key_object = py::reinterpret_borrow<py::object>(key);
        py::object value_object = py::reinterpret_borrow<py::object>(value);
        if (skip_override) {
            holder.StackHolder::set(key_object, value_object);
        } else {
            holder.set(key_object, value_object);
        }
        return py::none();
    });
}

PyObject* capi_unset(PyObject* self, PyObject* key, int skip_override) {
    return vak::c_entry::new_reference([&] {
        auto& holder = vak::environ::holder_of(self);
        py::object key_object = py::reinterpret_borrow<py::object>(key);
        if (skip_override) {
            holder.StackHolder::unset(key_object);
        } else {
            holder.unset(key_object);
        }
        return py::none();
    });
}

// `type` stays null until define_stack_holder has run.
vak::environ::StackHolderApi g_stack_holder_api{nullptr, capi_clear, capi_get, capi_set,
                                                capi_unset};

// ------------------------------------------------------------ class binding

constexpr const char* kGetDoc = R"(Get configuration

:param key: name of variable
:param default: default variable
:return: configured value
)";

constexpr const char* kSetDoc = R"(Set new configuration

:param key: name of variable
:param value: value of variable (must be string)
)";

// PyStackHolder is the trampoline, so Python subclasses can redefine the virtual operations.
void define_stack_holder(py::module_& m) {
    py::class_<StackHolder, PyStackHolder> cls(m, "StackHolder");
    cls.def(py::init<>());
    // pybind11 constructs the C++ object once; the initialiser proper runs
    // on every __init__ call, so a second call opens a fresh layer.
    py::object construct = cls.attr("__init__");
    // pybind11's __init__ is kept in `construct` and called first. The replacement then runs
    // initialize with affect_system truth-tested, true by default.
    py::setattr(cls, "__init__",
                py::cpp_function(
                    [construct](py::object self, py::object affect_system) {
                        construct(self);
                        bool flag = py::bool_(affect_system);
                        vak::environ::holder_of(self).initialize(flag);
                    },
                    py::name("_initialize"), py::is_method(cls), py::arg("affect_system") = true));

    {
        // Only docstrings defined inside this block lose pybind11's generated signature line, so
        // get and set show kGetDoc and kSetDoc alone; the options revert at the block's end.
        py::options options;
        options.disable_function_signatures();
        cls.def(
            "get",
            [](py::handle self, py::object key, py::object default_value) {
                // The qualified call runs StackHolder's body directly, never the virtual dispatch
                // that the C table uses when skip_override is clear.
                return holder_of(self).StackHolder::get(std::move(key), std::move(default_value));
            },
            py::arg("key"), py::arg("default") = py::str(""), kGetDoc);
        cls.def(
            "set",
            [](py::handle self, py::object key, py::object value) {
                holder_of(self).StackHolder::set(std::move(key), std::move(value));
            },
            py::arg("key"), py::arg("value"), kSetDoc);
    }
    // key is positional-only for unset, unlike get and set.
    cls.def(
        "unset",
        [](py::handle self, py::object key) { holder_of(self).StackHolder::unset(std::move(key)); },
        py::arg("key"), py::pos_only());
    cls.def("clear", [](py::handle self) { holder_of(self).StackHolder::clear(); });
    // Returning self lets `with StackHolder() as h` bind the holder.
    cls.def("__enter__", [](py::object self) {
        holder_of(self).enter();
        return self;
    });
    // The exception arguments are ignored, and returning None never suppresses an exception raised
    // inside the block.
    cls.def(
        "__exit__",
        [](py::handle self, py::object, py::object, py::object) { holder_of(self).exit(); },
        py::arg("exception_type"), py::arg("exception_value"), py::arg("traceback"));
    // Exposed as a bool by comparing the stored value with 0.
    cls.def_property_readonly(
        "affect_system", [](py::handle self) { return holder_of(self).affect_system != 0; });
    cls.def_property_readonly("level", [](py::handle self) { return holder_of(self).level; });

    vak::environ::install_finalizer(cls);
    // Set before publishing below, so consumers of the table never see a null type.
    g_stack_holder_api.type = reinterpret_cast<PyTypeObject*>(cls.ptr());
}

}  // namespace

PYBIND11_MODULE(environ, m) {
    vak::instance_base_guard::install();
    m.doc() = "Stack of environment-variable layers";
    m.attr("os") = py::module_::import("os");
    // Starts empty; get_env and push read this list through the module at each call.
    m.attr("env_stack") = py::list();
    m.attr("logger") = py::module_::import("logging").attr("getLogger")("vak.common.environ");
    vak::environ::bind_environ_module(m);

    // Defaults: missing keys give None, and os.environ is consulted unless system is false.
    m.def("get_env", &get_env, py::arg("key"), py::arg("default") = py::none(),
          py::arg("system") = true);
    m.def("push", &push);
    m.def(
        "_safe_debug_print", [](py::object msg) { vak::environ::safe_debug_print(msg); },
        py::arg("msg"));
    define_stack_holder(m);
    // Must follow define_stack_holder so the table's type entry is already filled.
    vak::capi::publish_ptr(m, "StackHolder", &g_stack_holder_api,
                           vak::environ::kStackHolderApiSignature);
}
