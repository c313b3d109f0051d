// The overridable operations of a table (format_src_key, line2tracks,
// tracks2line): the table's own C++ runs unless the object's class redefines
// the method at script level.
#include <string>
#include <string_view>

#include "shared/argcheck.h"
#include "vak/smt/trans_models/tables/tables_binding.h"

namespace vak::tables {

// g_op_names holds the attribute name of each Op, which override_of looks up. g_own holds the C
// function behind each bound builtin, which is compared so the table's own method is not mistaken
// for a redefinition.
PyObject* g_op_names[kOpCount];
PyCFunction g_own[kOpCount];

// Matches the exact types only, so any subclass returns false even when it redefines nothing. For
// such objects, override_of goes on to the attribute lookup.
bool own_class(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    return type == g_table_type || type == g_moses_type || type == g_travatar_type;
}

namespace {

// A script-level redefinition of operation `op`, or None when the table's
// own C++ runs.
py::object override_of(PyObject* self, Op op) {
    if (own_class(self)) return py::none();
    // A builtin bound to this same object whose C function is g_own[op] is the inherited C++
    // method, so it counts as no override and None is returned.
    py::object attr = steal(PyObject_GetAttr(self, g_op_names[op]));
    if (PyCFunction_Check(attr.ptr()) && PyCFunction_GET_SELF(attr.ptr()) == self &&
        PyCFunction_GET_FUNCTION(attr.ptr()) == g_own[op]) {
        return py::none();
    }
    return attr;
}

// A redefinition's result must be text or None.
py::object checked_text(py::object result) {
    // Results that are neither None nor str raise here, so callers only ever convert text with
    // utf8.
    if (result.ptr() != Py_None && !PyUnicode_Check(result.ptr())) argcheck::raise_expected("str", result);
    return result;
}

py::object call_override(const py::object& method, PyObject* arg) {
    return checked_text(steal(PyObject_CallOneArg(method.ptr(), arg)));
}

}  // namespace

// kSrc returns src itself. kHiero and kSymbols join the strings of getSymbols(src, hiero=...) with
// single spaces, e.g. ["a", "b"] gives "a b". Any other kind gives None.
py::object own_format_src_key(PyObject* self, PyObject* src) {
    TableObject* t = as_table(self);
    switch (t->key_kind) {
        case KeyKind::kSrc:
            return py::reinterpret_borrow<py::object>(src);
        case KeyKind::kHiero:
        case KeyKind::kSymbols: {
            // The attribute lookup may run a metaclass's code, which may
            // initialise the table again: the key type and record class are
            // the ones of the call.
            const bool hiero = t->key_kind == KeyKind::kHiero;
            py::object record_class = py::reinterpret_borrow<py::object>(t->record_class);
            py::object get_symbols = steal(PyObject_GetAttrString(record_class.ptr(), "getSymbols"));
            py::tuple call_args = py::make_tuple(py::reinterpret_borrow<py::object>(src));
            py::dict kwargs;
            kwargs["hiero"] = py::bool_(hiero);
            py::object symbols = steal(PyObject_Call(get_symbols.ptr(), call_args.ptr(), kwargs.ptr()));
            py::str space(" ");
            return steal(PyUnicode_Join(space.ptr(), symbols.ptr()));
        }
        default:
            return py::none();
    }
}

py::object own_line2tracks(PyObject* self, PyObject* line) {
    // None is refused here, before utf8 would be given a non-str.
    if (line == Py_None) raise_none_split();
    std::string out;
    line_tracks(core_of(as_table(self)->field_dict), utf8(line), out);
    return text(out);
}

py::object own_tracks2line(PyObject* self, PyObject* tracks) {
    if (tracks == Py_None) raise_none_split();
    std::string out;
    TrackError error;
    // tracks_line reports failure through `error`, which raise_track_error turns into the Python
    // exception.
    if (!tracks_line(core_of(as_table(self)->field_dict), utf8(tracks), out, &error)) raise_track_error(error);
    return text(out);
}

// True when line2tracks would run the table's own C++ rather than a script-level redefinition.
bool own_line2tracks_runs(PyObject* self) { return override_of(self, kLine2Tracks).is_none(); }

py::object format_src_key(PyObject* self, PyObject* src) {
    py::object method = override_of(self, kFormatSrcKey);
    return method.is_none() ? own_format_src_key(self, src) : call_override(method, src);
}

py::object line2tracks(PyObject* self, PyObject* line) {
    py::object method = override_of(self, kLine2Tracks);
    return method.is_none() ? own_line2tracks(self, line) : call_override(method, line);
}

py::object tracks2line(PyObject* self, PyObject* tracks) {
    py::object method = override_of(self, kTracks2Line);
    return method.is_none() ? own_tracks2line(self, tracks) : call_override(method, tracks);
}

// Returns false only when an override returns None. On the own path, `holder` stays untouched. On
// the override path it receives the override's result.
bool line2tracks_bytes(PyObject* self, std::string_view line, std::string& out, py::object* holder) {
    py::object method = override_of(self, kLine2Tracks);
    if (method.is_none()) {
        line_tracks(core_of(as_table(self)->field_dict), line, out);
        return true;
    }
    py::object arg = text(line);
    *holder = call_override(method, arg.ptr());
    if (holder->is_none()) return false;
    out.assign(utf8(holder->ptr()));
    return true;
}

// A failure of the table's own decoding raises instead of returning false. Only an override
// returning None gives false.
bool tracks2line_bytes(PyObject* self, std::string_view tracks, std::string& out) {
    py::object method = override_of(self, kTracks2Line);
    if (method.is_none()) {
        TrackError error;
        if (!tracks_line(core_of(as_table(self)->field_dict), tracks, out, &error)) raise_track_error(error);
        return true;
    }
    py::object arg = text(tracks);
    py::object result = call_override(method, arg.ptr());
    if (result.is_none()) return false;
    out.assign(utf8(result.ptr()));
    return true;
}

bool src_key_bytes(PyObject* self, std::string_view src, std::string& out) {
    // For an exact class with kSrc keys, format_src_key would return its argument, so the bytes
    // are copied without the round trip through str. Any other case calls format_src_key so that
    // an override sees the text.
    if (as_table(self)->key_kind == KeyKind::kSrc && own_class(self)) {
        out.assign(src);
        return true;
    }
    py::object arg = text(src);
    py::object key = format_src_key(self, arg.ptr());
    if (key.is_none()) return false;
    out.assign(utf8(key.ptr()));
    return true;
}

}  // namespace vak::tables
