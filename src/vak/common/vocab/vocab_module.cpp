// vak.common.vocab: StringEnumerator, the dense string-to-id map of the
// alignment vocabularies.
//
// The Python type holds a vak::vocab::StringEnumerator directly, so another
// extension module can take the C++ object from a Python one with
// `obj.cast<vak::vocab::StringEnumerator&>()` (after importing this module)
// and map words without a Python call per word.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "shared/argcheck.h"
#include "shared/construct_on_new.h"
#include "vak/common/vocab/string_enumerator.h"
#include "vak/common/vocab/vocab_text.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;
using vak::vocab::StringEnumerator;

namespace {

// Rejects a non-str `word` with a TypeError. The returned view may point into `storage`, so the
// caller must keep `storage` alive for as long as it reads the view.
std::string_view word_arg(py::handle word, py::object& storage) {
    if (!PyUnicode_Check(word.ptr())) vak::argcheck::raise_incorrect_type("word", "str", word);
    return vak::vocab::utf8_of(word, storage);
}

StringEnumerator::Id str2id(StringEnumerator& self, py::handle word) {
    // Declared in this frame so that the encoded bytes outlive the `self.str2id` call that reads
    // the view.
    py::object storage;
    return self.str2id(word_arg(word, storage));
}

// Each item goes through `str2id`, so a repeated word keeps its first id: ["a", "b", "a"] gives
// ids 0, 1, 0 and a size of 2. A non-str item raises part way through, and the items before it
// stay registered.
void append_all(StringEnumerator& self, py::handle words) {
    for (py::handle word : py::iter(words)) str2id(self, word);
}

py::str id2str(const StringEnumerator& self, py::handle id) {
    if (!PyLong_Check(id.ptr())) vak::argcheck::raise_incorrect_type("id", "int", id);
    int overflow = 0;
    long long value = PyLong_AsLongLongAndOverflow(id.ptr(), &overflow);
    // A nonzero `overflow` catches ints beyond long long. The negative and `>= size()` checks come
    // before the narrowing cast, so `word_of`, which does no checking, only ever sees `0 <= id <
    // size()`. With 3 entries, both 3 and -1 raise IndexError; there is no negative indexing as on
    // a Python list.
    if (overflow != 0 || value < 0 || static_cast<unsigned long long>(value) >= self.size()) {
        throw py::index_error("id out of range: " + py::repr(id).cast<std::string>());
    }
    return vak::vocab::str_of(self.word_of(static_cast<StringEnumerator::Id>(value)));
}

// List position equals id, because ids are dense and in insertion order. `__iter__` walks this
// list, not the live map.
py::list words(const StringEnumerator& self) {
    py::list out(self.size());
    for (std::size_t id = 0; id < self.size(); ++id) {
        out[id] = vak::vocab::str_of(self.word_of(static_cast<StringEnumerator::Id>(id)));
    }
    return out;
}

}  // namespace

PYBIND11_MODULE(vocab, m, py::mod_gil_not_used()) {
    vak::instance_base_guard::install();
    m.doc() = "Dense string-to-id enumeration";

    py::class_<StringEnumerator> cls(m, "StringEnumerator",
                                     "Dense string-to-id map: ids 0, 1, 2, ... in order of first "
                                     "insertion; a string already present keeps its id.");
    // An object made by `__new__` is already an empty map.
    vak::construct_on_new::install(cls);
    cls.def("__init__",
             [](py::detail::value_and_holder& v_h, py::object words) {
                 StringEnumerator* self = vak::construct_on_new::value_for_init<StringEnumerator>(v_h);
                 // With `words` left as None, the object keeps the empty map it was given at
                 // allocation.
                 if (!words.is_none()) append_all(*self, words);
             },
             py::detail::is_new_style_constructor(), py::arg("words") = py::none(),
             "Optionally registers the strings of an iterable, in order.")
        .def("append", &str2id, py::arg("word"),
             "Register a string; returns its id (the existing id when already present).")
        .def("str2id", &str2id, py::arg("word"),
             "The id of a string, registering it with the next id when absent.")
        .def("id2str", &id2str, py::arg("id"), "The string of an id; IndexError when out of range.")
        .def("__len__", &StringEnumerator::size)
        .def("__contains__",
             [](const StringEnumerator& self, py::handle word) {
                 // A non-str is simply absent here, while `append` and `str2id` raise TypeError
                 // for it.
                 if (!PyUnicode_Check(word.ptr())) return false;
                 py::object storage;
                 return self.contains(vak::vocab::utf8_of(word, storage));
             })
        .def("__iter__", [](const StringEnumerator& self) { return py::iter(words(self)); })
        .def("__repr__",
             [](const StringEnumerator& self) {
                 return "<StringEnumerator with " + std::to_string(self.size()) + " entries>";
             })
        .def("__getstate__", [](const StringEnumerator& self) { return py::make_tuple(words(self)); })
        .def("__setstate__",
             [](py::detail::value_and_holder& v_h, const py::tuple& state) {
                 // The state is the one-element tuple made by `__getstate__`. `clear()` comes
                 // first so that re-registering the saved words, which are unique and in id order,
                 // gives back ids 0..n-1 exactly as saved, even if the object already held
                 // entries.
                 if (state.size() != 1) throw std::runtime_error("invalid StringEnumerator state");
                 StringEnumerator* self = vak::construct_on_new::value_for_init<StringEnumerator>(v_h);
                 self->clear();
                 append_all(*self, state[0]);
             },
             py::detail::is_new_style_constructor());
}
