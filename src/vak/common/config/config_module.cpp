// vak.common.config: Config and ConfigData, the settings object of the
// commands.
//
// A Config owns one ConfigData, `data`, whose instance attributes are the
// settings: `conf.data.threshold` reads a key and `conf.data.lineCount = n`
// creates or replaces one. The Config itself is the mapping view of the same
// values (`conf["key"]`, `"%(tmpdir)s/split" % conf`, `"{a}".format_map(conf)`)
// and carries the operations with defaults: `get` and `setdefault` treat a key
// that holds None as unset, `has` asks only whether the keys are there.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <string>

#include "shared/construct_on_new.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace {

// The attributes live in the instance dictionary (dynamic_attr), so attribute
// access needs no code of ours and `vars(conf.data)` is the settings dict.
struct ConfigData {};

// An object made by `Config.__new__` is already an empty configuration: its
// `data` exists from the start (ConfigData is bound before Config is).
struct Config {
    // Each Config gets its own ConfigData, so two Configs never share settings unless one is
    // assigned the other's data.
    py::object data = py::cast(ConfigData{});
};

// Returns the instance dictionary itself, not a copy, so every write through it changes the
// attributes of `data`; every operation below depends on this.
py::dict values_of_data(py::handle data) { return py::reinterpret_borrow<py::dict>(data.attr("__dict__")); }
py::dict values_of(const Config& conf) { return values_of_data(conf.data); }

// Checked on the write paths (`__setitem__`, `setdefault` and `pairs_of`); keyword arguments and
// JSON object keys are always str already.
void require_text_key(py::handle key) {
    if (!PyUnicode_Check(key.ptr())) {
        throw py::type_error(std::string("configuration keys must be str, not ") + Py_TYPE(key.ptr())->tp_name);
    }
}

// The key/value pairs of anything a configuration is built or updated from:
// another Config, a ConfigData, a mapping, or an iterable of pairs.
py::dict pairs_of(py::handle source) {
    // The copies for Config and ConfigData matter when the source is the target, as in
    // `conf.update(conf)`; without them the merge would iterate the dict it writes into.
    py::dict out;
    if (py::isinstance<Config>(source)) {
        out = values_of(source.cast<const Config&>()).attr("copy")();
    } else if (py::isinstance<ConfigData>(source)) {
        out = values_of_data(source).attr("copy")();
    } else {
        // Other sources go through dict(), so a mapping or an iterable of pairs is accepted, and
        // any other object raises dict's own error.
        out = py::dict(py::reinterpret_borrow<py::object>(source));
    }
    // All keys are checked before the caller merges anything, so one non-str key leaves the target
    // unchanged.
    for (auto item : out) require_text_key(item.first);
    return out;
}

// The one optional positional argument of the constructor and of update.
py::handle base_of(const py::args& args, const char* what) {
    // For example, `Config({}, {})` raises "Config expected at most 1 positional argument, got 2".
    if (args.size() > 1) {
        throw py::type_error(std::string(what) + " expected at most 1 positional argument, got " +
                             std::to_string(args.size()));
    }
    // None stands for "no base", so `Config(None)` is the same as `Config()`.
    return args.size() == 1 ? args[0] : py::handle(Py_None);
}

// The base is applied first and keywords after it, so `Config({"a": 1}, a=2)` ends with a=2.
void merge(py::dict values, py::handle base, const py::kwargs& kwargs) {
    if (!base.is_none()) {
        for (auto item : pairs_of(base)) values[item.first] = item.second;
    }
    for (auto item : kwargs) values[item.first] = item.second;
}

// The result is shallow: the new Config has its own ConfigData, but the values themselves are
// shared with the source.
Config make_config(py::handle base, const py::kwargs& kwargs) {
    Config conf;
    merge(values_of(conf), base, kwargs);
    return conf;
}

// The constructor and the unpickling fill the Config that `__new__` made.
void fill_config(py::detail::value_and_holder& v_h, py::handle base, const py::kwargs& kwargs) {
    // Reuses the Config that `__new__` already made. A fresh ConfigData replaces its data, so a
    // second `__init__` or `__setstate__` starts empty instead of merging over the old settings.
    Config* conf = vak::construct_on_new::value_for_init<Config>(v_h);
    conf->data = py::cast(ConfigData{});
    merge(values_of(*conf), base, kwargs);
}

// A missing key and a key holding None both count as unset. GetItemWithError separates a true miss
// from a lookup failure, such as an unhashable key, which is re-raised.
bool is_set(const py::dict& values, py::handle key) {
    PyObject* value = PyDict_GetItemWithError(values.ptr(), key.ptr());
    if (value == nullptr && PyErr_Occurred()) throw py::error_already_set();
    return value != nullptr && value != Py_None;
}

// A single str counts as one key and is not iterated character by character. Any other iterable
// needs all its keys present, and an empty one gives True.
bool has(const Config& conf, py::handle keys) {
    py::dict values = values_of(conf);
    if (PyUnicode_Check(keys.ptr())) return values.contains(keys);
    for (py::handle key : py::iter(keys)) {
        if (!values.contains(key)) return false;
    }
    return true;
}

// With {"a": None}, `get("a", 5)` returns 5, while `conf["a"]` returns None.
py::object get(const Config& conf, py::handle key, py::object default_value) {
    py::dict values = values_of(conf);
    if (!is_set(values, key)) return default_value;
    return values[key];
}

// A None value is replaced as well: {"a": None} with `setdefault("a", 3)` stores 3. The value is
// read back after the possible store, so the result is always what the key now holds.
py::object setdefault(const Config& conf, py::handle key, py::object value) {
    require_text_key(key);
    py::dict values = values_of(conf);
    if (!is_set(values, key)) values[key] = value;
    return values[key];
}

// The type check comes before the clear, so JSON that is not an object raises ValueError and
// leaves the old settings in place even with replace.
void load_json(const Config& conf, const std::string& text, bool replace) {
    py::object loaded = py::module_::import("json").attr("loads")(text);
    if (!py::isinstance<py::dict>(loaded)) {
        throw py::value_error("the JSON text of a configuration must hold an object, not " +
                              std::string(Py_TYPE(loaded.ptr())->tp_name));
    }
    py::dict values = values_of(conf);
    if (replace) values.clear();
    for (auto item : py::reinterpret_borrow<py::dict>(loaded)) values[item.first] = item.second;
}

// Keywords go straight to json.dumps, so a value it cannot serialise raises json's own error.
py::object to_json(const Config& conf, const py::kwargs& kwargs) {
    return py::module_::import("json").attr("dumps")(values_of(conf), **kwargs);
}

// The readable form for debug logs: one "key = value" line per setting.
std::string readable(const Config& conf) {
    // Keys are padded to the longest one; with keys "a" and "tmpdir" the width is 6, and the line
    // for "a" reads "  a      = 1".
    py::dict values = values_of(conf);
    if (values.empty()) return "Config: (empty)";
    std::size_t width = 0;
    for (auto item : values) width = std::max(width, py::str(item.first).cast<std::string>().size());
    std::string out = "Config:";
    for (auto item : values) {
        std::string key = py::str(item.first).cast<std::string>();
        out += "\n  " + key + std::string(width - key.size(), ' ') + " = " +
               py::repr(item.second).cast<std::string>();
    }
    return out;
}

// Equality holds only against another Config or a plain dict with equal values. Anything else, a
// ConfigData included, gives False rather than NotImplemented.
bool equal_values(const Config& conf, py::handle other) {
    if (py::isinstance<Config>(other)) return values_of(conf).equal(values_of(other.cast<const Config&>()));
    if (py::isinstance<py::dict>(other)) return values_of(conf).equal(other);
    return false;
}

}  // namespace

PYBIND11_MODULE(config, m, py::mod_gil_not_used()) {
    vak::instance_base_guard::install();
    m.doc() = "Settings objects of the commands";

    // dynamic_attr gives each instance the `__dict__` that values_of_data hands out as the
    // settings dict.
    py::class_<ConfigData> data_class(m, "ConfigData", py::dynamic_attr(),
                                      "The settings of a Config as attributes.");
    vak::construct_on_new::install(data_class);
    data_class
        .def("__init__",
             [](py::detail::value_and_holder& v_h) { vak::construct_on_new::value_for_init<ConfigData>(v_h); },
             py::detail::is_new_style_constructor())
        .def("__repr__",
             [](py::handle self) {
                 // Gives, in insertion order, for example `ConfigData(a=1, b='x')`.
                 std::string out = "ConfigData(";
                 bool first = true;
                 for (auto item : values_of_data(self)) {
                     if (!first) out += ", ";
                     first = false;
                     out += py::str(item.first).cast<std::string>() + "=" + py::repr(item.second).cast<std::string>();
                 }
                 return out + ")";
             })
        .def("__eq__",
             [](py::handle self, py::handle other) {
                 // Compares only with another ConfigData; a Config or a dict with the same values
                 // is unequal.
                 return py::isinstance<ConfigData>(other) && values_of_data(self).equal(values_of_data(other));
             })
        .def("__contains__", [](py::handle self, py::handle key) { return values_of_data(self).contains(key); });

    // Config has no dynamic_attr, so settings are never attributes of the Config itself, only of
    // its `data`.
    py::class_<Config> config_class(m, "Config",
                                    "Settings: built from nothing, a mapping or another Config, with keyword "
                                    "overrides; values are attributes of `data` and items of the Config.");
    vak::construct_on_new::install(config_class);
    config_class
        .def("__init__",
             [](py::detail::value_and_holder& v_h, const py::args& args, const py::kwargs& kwargs) {
                 // base_of runs first, so too many positional arguments raise before fill_config
                 // replaces `data`.
                 fill_config(v_h, base_of(args, "Config"), kwargs);
             },
             py::detail::is_new_style_constructor())
        .def_property_readonly("data", [](const Config& conf) { return conf.data; })
        .def("update",
             [](const Config& conf, const py::args& args, const py::kwargs& kwargs) {
                 // Unlike the constructor, update merges into the existing settings, following the
                 // same base-then-keywords order.
                 merge(values_of(conf), base_of(args, "update"), kwargs);
             },
             "Add or replace settings from a mapping, a Config and/or keywords; later ones win.")
        .def("has", &has, py::arg("keys"),
             "True when every key of the list is present (a single str counts as one key).")
        .def("get", &get, py::arg("key"), py::arg("default") = py::none(),
             "The value of the key, or the default when it is unset or None.")
        .def("setdefault", &setdefault, py::arg("key"), py::arg("value") = py::none(),
             "Store the value when the key is unset or None; returns the value now stored.")
        .def("load_json", &load_json, py::arg("text"), py::arg("replace") = true,
             "Read settings from JSON text (an object). With replace, the old settings are "
             "dropped first; otherwise the loaded ones are merged over them.")
        .def("to_json", &to_json, "The settings as JSON text; keywords go to json.dumps (e.g. indent=4).")
        .def("copy", [](const Config& conf) { return make_config(values_of(conf), py::kwargs()); })
        .def("keys", [](const Config& conf) { return values_of(conf).attr("keys")(); })
        .def("values", [](const Config& conf) { return values_of(conf).attr("values")(); })
        .def("items", [](const Config& conf) { return values_of(conf).attr("items")(); })
        .def("__getitem__", [](const Config& conf, py::handle key) -> py::object {
            // Unlike `get`, this treats a stored None as present; a missing key raises KeyError
            // carrying that key.
            py::dict values = values_of(conf);
            PyObject* value = PyDict_GetItemWithError(values.ptr(), key.ptr());
            if (value == nullptr) {
                if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key.ptr());
                throw py::error_already_set();
            }
            return py::reinterpret_borrow<py::object>(value);
        })
        .def("__setitem__", [](const Config& conf, py::handle key, py::object value) {
            // Same str-only rule as the other write paths, so `conf[1] = x` raises TypeError.
            require_text_key(key);
            values_of(conf)[key] = value;
        })
        .def("__delitem__", [](const Config& conf, py::handle key) { values_of(conf).attr("__delitem__")(key); })
        .def("__contains__", [](const Config& conf, py::handle key) { return values_of(conf).contains(key); })
        .def("__iter__", [](const Config& conf) { return py::iter(values_of(conf)); })
        .def("__len__", [](const Config& conf) { return values_of(conf).size(); })
        .def("__eq__", &equal_values)
        .def("__str__", &readable)
        .def("__repr__",
             [](const Config& conf) { return "Config(" + py::repr(values_of(conf)).cast<std::string>() + ")"; })
        .def("__getstate__", [](const Config& conf) { return py::make_tuple(values_of(conf).attr("copy")()); })
        .def("__setstate__",
             [](py::detail::value_and_holder& v_h, const py::tuple& state) {
                 // The state is the one-element tuple from `__getstate__`. Its dict goes through
                 // the same fill path as the constructor, so keys are checked again on unpickling.
                 if (state.size() != 1) throw std::runtime_error("invalid Config state");
                 fill_config(v_h, state[0], py::kwargs());
             },
             py::detail::is_new_style_constructor());
}
