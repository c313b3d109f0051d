// Vocab: the two word enumerations of a parallel corpus and its loader.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "shared/argcheck.h"
#include "shared/interrupt_hold.h"
#include "vak/common/vocab/string_enumerator.h"
#include "vak/common/vocab/vocab_text.h"
#include "vak/smt/align/word_models/align_types.h"

namespace vak::align {

namespace {

using vocab::StringEnumerator;

// Python ints of word ids, made once per id and shared by every list of a
// load: a corpus has far fewer distinct ids than tokens.
class IdObjects {
public:
    ~IdObjects() {
        for (PyObject* object : objects_) Py_XDECREF(object);
    }
    PyObject* get(StringEnumerator::Id id) {
        const auto index = static_cast<std::size_t>(id);
        if (index >= objects_.size()) objects_.resize(index + 1, nullptr);
        PyObject*& slot = objects_[index];
        if (slot == nullptr) {
            slot = PyLong_FromLong(id);
            if (slot == nullptr) throw py::error_already_set();
        }
        Py_INCREF(slot);
        return slot;
    }
    py::list list_of(const std::vector<StringEnumerator::Id>& ids) {
        PyObject* list = PyList_New(static_cast<Py_ssize_t>(ids.size()));
        if (list == nullptr) throw py::error_already_set();
        py::list result = py::reinterpret_steal<py::list>(list);
        for (std::size_t k = 0; k < ids.size(); ++k) PyList_SET_ITEM(list, static_cast<Py_ssize_t>(k), get(ids[k]));
        return result;
    }

private:
    std::vector<PyObject*> objects_;
};

// Replaces the pending UnicodeDecodeError of a line by one whose reason also
// names the file and the line number, so that the user can find the bytes.
[[noreturn]] void raise_decode_error_at(py::handle path, std::size_t line_number) {
    py::error_already_set error;
    py::object value = error.value();
    py::object reason = py::str("{} (file '{}', line {})")
                            .format(value.attr("reason"), path, line_number);
    py::object replaced = py::reinterpret_borrow<py::object>(PyExc_UnicodeDecodeError)(
        value.attr("encoding"), value.attr("object"), value.attr("start"), value.attr("end"), reason);
    PyErr_SetObject(PyExc_UnicodeDecodeError, replaced.ptr());
    throw py::error_already_set();
}

// The UTF-8 text of a corpus line. A line of bytes (the target side, read
// as bytes so that it ends at LF alone, as the source side does) is decoded
// as strict UTF-8; its decoding error names the file and the line.
std::string_view line_text(py::handle line, py::object& storage, py::handle path, std::size_t line_number) {
    if (PyUnicode_Check(line.ptr())) return vocab::utf8_of(line, storage);
    if (PyBytes_Check(line.ptr())) {
        PyObject* text = PyUnicode_FromEncodedObject(line.ptr(), "utf-8", "strict");
        if (text == nullptr) {
            if (PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) raise_decode_error_at(path, line_number);
            throw py::error_already_set();
        }
        py::object decoded = py::reinterpret_steal<py::object>(text);
        std::string_view view = vocab::utf8_of(decoded, storage);
        if (!storage) storage = decoded;  // keeps the UTF-8 cache of `decoded` alive
        return view;
    }
    vak::argcheck::raise_expected("str", line);
}

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Calls `word` for every word of a line: the pieces between single spaces
// (word mode) or every character (character mode), after removing line
// feeds, and nothing else, from both ends.
template <class Word>
void split_line(std::string_view line, bool character_based, Word&& word) {
    while (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (character_based) {
        while (!line.empty()) {
            const std::size_t n = std::min(utf8_length(static_cast<unsigned char>(line.front())), line.size());
            word(line.substr(0, n));
            line.remove_prefix(n);
        }
        return;
    }
    for (;;) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) {
            word(line);
            return;
        }
        word(line.substr(0, space));
        line.remove_prefix(space + 1);
    }
}

}  // namespace

Vocab::Vocab() { Vocab::init(); }

Vocab::~Vocab() = default;

void Vocab::init() {
    run_reporting_ignored("vak.smt.align.word_models.Vocab.init", [&] {
        py::object type = string_enumerator_type();
        src = type();
        trg = type();
    });
}

Held<vocab::StringEnumerator> Vocab::words_of(const py::object& enumerator) {
    if (enumerator.is_none()) vak::argcheck::raise_none_attribute("str2id");
    return Held<vocab::StringEnumerator>(enumerator);
}

py::object Vocab::ids_pair_to_str_pair(py::handle src_ids, py::handle trg_ids, bool character_based) {
    const std::string_view glue = character_based ? std::string_view() : std::string_view(" ");
    auto join = [&](py::handle ids, const StringEnumerator& words, std::size_t first) {
        py::object sequence = py::reinterpret_steal<py::object>(PySequence_Fast(ids.ptr(), "id sequence expected"));
        if (!sequence) throw py::error_already_set();
        std::string text;
        const Py_ssize_t n = PySequence_Fast_GET_SIZE(sequence.ptr());
        for (Py_ssize_t k = static_cast<Py_ssize_t>(first); k < n; ++k) {
            PyObject* item = PySequence_Fast_GET_ITEM(sequence.ptr(), k);
            if (!PyLong_Check(item)) raise_error(PyExc_TypeError, "an integer is required");
            const long long id = PyLong_AsLongLong(item);
            if (id == -1 && PyErr_Occurred()) throw py::error_already_set();
            if (id < 0 || static_cast<unsigned long long>(id) >= words.size()) {
                raise_error(PyExc_IndexError, "id out of range: " + std::to_string(id));
            }
            if (k > static_cast<Py_ssize_t>(first)) text += glue;
            text += words.word_of(static_cast<StringEnumerator::Id>(id));
        }
        return vocab::str_of(text);
    };
    // Position 0 of a source id list is the empty word the loader put there.
    const Held<StringEnumerator> src_enum = src_words();
    const Held<StringEnumerator> trg_enum = trg_words();
    py::str source = join(src_ids, *src_enum, 1);
    py::str target = join(trg_ids, *trg_enum, 0);
    return py::make_tuple(source, target);
}

py::object Vocab::load_sent_pairs(py::handle src_path, py::handle trg_path, bool character_based) {
    vak::argcheck::require_exact(src_path, &PyUnicode_Type, "src_path");
    vak::argcheck::require_exact(trg_path, &PyUnicode_Type, "trg_path");
    log_info(AlignModule::word_models,
             concat("loading files: ", src_path) + py::str(" ") + py::str(trg_path));
    py::object null_symbol = module_attr(AlignModule::word_models, "NULL_SYMBOL");
    if (!PyUnicode_Check(null_symbol.ptr())) vak::argcheck::raise_expected("str", null_symbol);
    const Held<StringEnumerator> src_held = src_words();
    const Held<StringEnumerator> trg_held = trg_words();
    StringEnumerator& src_enum = *src_held;
    StringEnumerator& trg_enum = *trg_held;
    py::object null_storage;
    const StringEnumerator::Id null_id = src_enum.append(vocab::utf8_of(null_symbol, null_storage));

    py::object reader = module_attr(AlignModule::word_models, "progress").attr("FileReader")(src_path, "loading");
    // The target is read as bytes: a text stream would also end a line at a
    // lone CR, and line k of one side would no longer meet line k of the
    // other. Both sides now end lines at LF alone.
    py::object target = module_attr(AlignModule::word_models, "files").attr("open")(trg_path, "rb");
    // Whatever ends the load, the target file is closed here (the reader
    // closes itself at its end or when released).
    struct CloseTarget {
        py::object& file;
        ~CloseTarget() {
            py::error_scope keep_error;
            try {
                file.attr("close")();
            } catch (...) {
                drop_exception_keeping_interrupt();
            }
        }
    } close_target{target};

    // Tens of thousands of new lists and tuples, none of which can form a
    // cycle: the cyclic garbage collector would scan them again and again
    // while they are made, so it pauses until the load ends.
    struct PauseCycleCollector {
#if PY_VERSION_HEX >= 0x030A0000
        int was_enabled = PyGC_Disable();
        ~PauseCycleCollector() {
            if (was_enabled) PyGC_Enable();
        }
#endif
    } pause_collector;

    py::iterator src_lines = py::iter(reader);
    py::iterator trg_lines = py::iter(target);
    IdObjects ids_as_ints;
    py::list pairs;
    std::vector<StringEnumerator::Id> ids;
    // Pairs are taken up to the end of the shorter side; a side that still
    // has a line then is reported once, since a truncated or wrong file would
    // otherwise train silently on a misaligned corpus. Only a line actually
    // read counts: a failure to read the target's next line (a damaged gzip
    // stream shows only at its end) stops the load like any read error.
    bool sides_differ = false;
    std::size_t line_number = 0;
    for (;;) {
        py::object src_line = py::reinterpret_steal<py::object>(PyIter_Next(src_lines.ptr()));
        if (!src_line) {
            if (!PyErr_Occurred()) {
                py::object extra = py::reinterpret_steal<py::object>(PyIter_Next(trg_lines.ptr()));
                sides_differ = static_cast<bool>(extra);
            }
            break;
        }
        py::object trg_line = py::reinterpret_steal<py::object>(PyIter_Next(trg_lines.ptr()));
        if (!trg_line) {
            sides_differ = !PyErr_Occurred();
            break;
        }

        py::object storage;
        ids.clear();
        ids.push_back(null_id);
        ++line_number;
        split_line(line_text(src_line, storage, src_path, line_number), character_based,
                   [&](std::string_view word) { ids.push_back(src_enum.str2id(word)); });
        py::list src_ids = ids_as_ints.list_of(ids);
        const auto src_len = static_cast<std::int32_t>(ids.size());

        ids.clear();
        split_line(line_text(trg_line, storage, trg_path, line_number), character_based,
                   [&](std::string_view word) { ids.push_back(trg_enum.str2id(word)); });
        py::list trg_ids = ids_as_ints.list_of(ids);
        const auto trg_len = static_cast<std::int32_t>(ids.size());

        pairs.append(py::make_tuple(src_ids, trg_ids));
        max_len_src = std::max(max_len_src, src_len);
        max_len_trg = std::max(max_len_trg, trg_len);
    }
    if (PyErr_Occurred()) throw py::error_already_set();
    if (sides_differ) {
        log_warning(AlignModule::word_models,
                    py::str("source and target have different numbers of lines: pairs are taken up to line {}")
                        .format(py::len(pairs)));
    }
    return pairs;
}

}  // namespace vak::align
