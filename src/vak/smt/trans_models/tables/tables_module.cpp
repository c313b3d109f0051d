// vak.smt.trans_models.tables: a whole rule table in double-array tries.
//
// Table is a plain C type (fixed fields, no instance dictionary; a Python
// subclass gets one). Its overridable operations (format_src_key,
// line2tracks, tracks2line) are reached through `dispatch`: the table's own
// C++ runs unless the object's class redefines the method at script level.
// The tries are da_trie.Trie objects; the loader, the track encoding and the
// lookups work on their C++ cores, never through Python per key or track.
//
// This file makes the module: the types, the MosesTable and TravatarTable
// flavours and the module's names. The rest lives beside it:
//   tables_type.cpp      the Table type, its constructor and methods
//   tables_loader.cpp    the three loading passes
//   tables_source.cpp    the file they read (a pipe's bytes copied once)
//   tables_lookups.cpp   the lazy lookups (find, __find_key)
//   tables_dispatch.cpp  the overridable operations
//   tables_support.cpp   errors, argument parsing, module globals
#include <Python.h>

#include <pybind11/pybind11.h>

#include "shared/capi.h"
#include "shared/module_entry.h"
#include "vak/data_structs/da_trie/da_trie_capi.h"
#include "vak/smt/trans_models/tables/tables_binding.h"

namespace py = pybind11;

namespace vak::tables {
namespace {

// MosesTable(table_path, **options) / TravatarTable(...): Table with the
// record class looked up on the records module at each construction.
template <const char* RecordName>
PyObject* flavour_init(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return entry([&] {
        if (nargs < 1) raise(PyExc_TypeError, "__init__() needs self");
        PyObject* self = args[0];
        if (!PyObject_TypeCheck(self, g_table_type)) raise(PyExc_TypeError, "__init__() needs a Table object");
        static const char* const kNames[] = {"table_path"};
        py::dict options;
        PyObject* v[1];
        parse_args("__init__", kNames, 1, 1, args + 1, nargs - 1, kwnames, v, options.ptr());
        py::object records = module_global("records");
        py::object record_class = steal(PyObject_GetAttrString(records.ptr(), RecordName));
        py::tuple call_args = py::make_tuple(py::reinterpret_borrow<py::object>(v[0]), record_class);
        if (table_init(self, call_args.ptr(), options.ptr()) < 0) fail();
        return py::none();
    });
}

constexpr char kMosesRecord[] = "MosesRecord";
constexpr char kTravatarRecord[] = "TravatarRecord";

PyMethodDef g_moses_init = {"__init__", FAST(flavour_init<kMosesRecord>), METH_FASTCALL | METH_KEYWORDS, nullptr};
PyMethodDef g_travatar_init = {"__init__", FAST(flavour_init<kTravatarRecord>), METH_FASTCALL | METH_KEYWORDS,
                               nullptr};

PyTypeObject* make_flavour(py::module_& m, const char* name, PyMethodDef* init, const char* doc) {
    py::object module_name = m.attr("__name__");
    py::object function = steal(PyCFunction_NewEx(init, nullptr, module_name.ptr()));
    py::object method = steal(PyInstanceMethod_New(function.ptr()));
    py::dict ns;
    ns["__module__"] = module_name;
    ns["__qualname__"] = name;
    ns["__init__"] = method;
    ns["__doc__"] = py::str(doc);
    py::object type = py::module_::import("builtins").attr("type");
    py::object cls = type(name, py::make_tuple(py::handle(reinterpret_cast<PyObject*>(g_table_type))), ns);
    m.attr(name) = cls;
    return reinterpret_cast<PyTypeObject*>(cls.release().ptr());
}

PyTypeObject* make_type(PyType_Spec* spec) {
    return reinterpret_cast<PyTypeObject*>(steal(PyType_FromSpec(spec)).release().ptr());
}

}  // namespace
}  // namespace vak::tables

VAK_MODULE(tables, "Rule tables held in double-array tries, searched by fields, source and target", m) {
    using namespace vak::tables;
    g_globals = Py_NewRef(m.attr("__dict__").ptr());
    // 1. Table
    g_table_type = make_type(&g_table_spec);
    g_find_type = make_type(&g_lookup_spec);
    g_find_key_type = g_find_type;
    // A lookup has a generator's next, send, throw and close: it is one.
    py::module_::import("collections.abc").attr("Generator").attr("register")(
        py::handle(reinterpret_cast<PyObject*>(g_find_type)));
    g_walker_type = make_type(&g_walker_spec);
    m.attr("Table") = py::handle(reinterpret_cast<PyObject*>(g_table_type));
    const char* op_names[kOpCount] = {"format_src_key", "line2tracks", "tracks2line"};
    PyCFunction own[kOpCount] = {FAST(m_format_src_key), FAST(m_line2tracks), FAST(m_tracks2line)};
    for (int i = 0; i < kOpCount; ++i) {
        g_op_names[i] = PyUnicode_InternFromString(op_names[i]);
        g_own[i] = own[i];
    }
    // 2. the trie layer
    m.attr("da_trie") = py::module_::import(vak::da_trie::kModuleName);
    g_api = vak::capi::bind_as<const vak::da_trie::TrieApi*>(vak::da_trie::kModuleName, "Trie",
                                                             vak::da_trie::kTrieApiSignature);
    // 3. package modules
    m.attr("logging") = py::module_::import("vak.common.logging");
    m.attr("progress") = py::module_::import("vak.common.progress");
    m.attr("records") = py::module_::import("vak.smt.trans_models.records");
    // 4. source-key types
    py::list key_types;
    for (const char* k : {"src", "src_hiero", "src_symbols", "src_tree"}) key_types.append(py::str(k));
    m.attr("key_types") = key_types;
    // 5. flavours
    g_moses_type = make_flavour(m, "MosesTable", &g_moses_init,
                                "MosesTable(table_path, **options): a phrase table of records.MosesRecord");
    g_travatar_type = make_flavour(m, "TravatarTable", &g_travatar_init,
                                   "TravatarTable(table_path, **options): a tree-to-string rule table of "
                                   "records.TravatarRecord");
}
