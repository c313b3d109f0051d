// Conversions between the core's UTF-8 and numbers and the interpreter's
// objects, and the one place where core errors become Python exceptions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <charconv>
#include <vector>

#include "shared/module_globals.h"
#include "vak/smt/trans_models/records/held.h"
#include "vak/smt/trans_models/records/records_binding.h"
#include "vak/smt/trans_models/records/scratch.h"

namespace vak::records::binding {

// A function-local static, constructed on the first call.
ModuleState& state() {
    static ModuleState module_state;
    return module_state;
}

// An ASCII str's compact data is already its UTF-8, so it is viewed in place with byte offsets
// equal to character offsets. Any other str is encoded with surrogatepass, and holder_ keeps the
// bytes alive for as long as view_ is used.
Utf8::Utf8(py::handle text) {
    PyObject* obj = text.ptr();
    if (PyUnicode_IS_ASCII(obj)) {
        view_ = std::string_view(static_cast<const char*>(PyUnicode_DATA(obj)),
                                 static_cast<std::size_t>(PyUnicode_GET_LENGTH(obj)));
        per_char_ = true;
        return;
    }
    PyObject* bytes = PyUnicode_AsEncodedString(obj, "utf-8", "surrogatepass");
    if (bytes == nullptr) throw py::error_already_set();
    holder_ = py::reinterpret_steal<py::object>(bytes);
    view_ = std::string_view(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
}

// A one-byte-kind str with no character from 0x80 to 0xA0 is viewed in place as Latin-1 bytes and
// flagged latin1_. That view is not UTF-8, so callers must check latin1(). Anything else takes the
// plain constructor.
Utf8::Utf8(py::handle text, LineFields, bool allow_latin1) {
    PyObject* obj = text.ptr();
    if (allow_latin1 && !PyUnicode_IS_ASCII(obj) && PyUnicode_KIND(obj) == PyUnicode_1BYTE_KIND) {
        const auto* data = static_cast<const unsigned char*>(PyUnicode_DATA(obj));
        const auto size = static_cast<std::size_t>(PyUnicode_GET_LENGTH(obj));
        bool clean = true;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] >= 0x80 && data[i] <= 0xA0) {
                clean = false;
                break;
            }
        }
        if (clean) {
            view_ = std::string_view(reinterpret_cast<const char*>(data), size);
            per_char_ = true;
            latin1_ = true;
            return;
        }
    }
    *this = Utf8(text);
}

namespace {

// Whether every field from `first` on is ASCII (they read the same as UTF-8).
bool ascii_fields(const std::vector<std::string_view>& fields, std::size_t first) {
    // The bitwise OR of a field's bytes is at least 0x80 exactly when one of them is.
    for (std::size_t i = first; i < fields.size(); ++i) {
        unsigned char any = 0;
        for (char c : fields[i]) any |= static_cast<unsigned char>(c);
        if (any >= 0x80) return false;
    }
    return true;
}

}  // namespace

// A null delim splits on whitespace. The Latin-1 view is tried only when the delimiter's own view
// is per character. If any field from index 2 on has a non-ASCII byte, the line is encoded to
// UTF-8 and split again, so only fields 0 and 1 can keep Latin-1 bytes. The returned Utf8 owns the
// buffer that the field views point into.
Utf8 split_record_line(py::handle line, const Utf8* delim, std::vector<std::string_view>& fields) {
    const std::string_view delim_view = delim != nullptr ? delim->view() : std::string_view();
    Utf8 text(line, Utf8::LineFields{}, delim == nullptr || delim->per_char());
    ReadError error;
    if (!split_line(text.view(), delim_view, delim == nullptr, fields, error)) raise_read_error(error);
    if (text.latin1() && !ascii_fields(fields, 2)) {
        text = Utf8(line);
        if (!split_line(text.view(), delim_view, delim == nullptr, fields, error)) raise_read_error(error);
    }
    return text;
}

// Out-of-range access raises the same IndexError as Python list indexing.
std::string_view field_at(const std::vector<std::string_view>& fields, std::size_t index) {
    if (index >= fields.size()) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        throw py::error_already_set();
    }
    return fields[index];
}

// Maps a piece of bytes.view() back to a substring of text. Example: for "é a" in UTF-8, the piece
// "a" starts at byte 3, the two characters before it put it at index 2, and the result is
// text[2:3].
py::str slice_of(py::handle text, const Utf8& bytes, std::string_view piece) {
    const std::string_view whole = bytes.view();
    const auto begin_byte = static_cast<std::size_t>(piece.data() - whole.data());
    Py_ssize_t begin = static_cast<Py_ssize_t>(begin_byte);
    Py_ssize_t size = static_cast<Py_ssize_t>(piece.size());
    if (!bytes.per_char()) {
        begin = static_cast<Py_ssize_t>(char_count(whole.substr(0, begin_byte)));
        size = static_cast<Py_ssize_t>(char_count(piece));
    }
    PyObject* result = PyUnicode_Substring(text.ptr(), begin, begin + size);
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(result);
}

// surrogatepass decoding restores the lone surrogates that Utf8 encodes, so text survives a round
// trip through the core.
py::str make_str(std::string_view text) {
    PyObject* result = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass");
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(result);
}

namespace {

bool is_ascii(std::string_view bytes) {
    unsigned char any = 0;
    for (char c : bytes) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

}  // namespace

// The join makes two passes: the first sums the lengths and finds the widest character, the result
// is allocated once, and the second copies each piece in. ASCII byte pieces are never turned into
// objects.
py::str join_text(const TextPiece* pieces, std::size_t count) {
    // Bytes pieces beyond ASCII become text objects first.
    Scratch<std::vector<py::object>> decoded_scratch;
    auto& decoded = *decoded_scratch;
    Py_ssize_t length = 0;
    // Starting at 127 gives an ASCII result when every piece is ASCII.
    Py_UCS4 max_char = 127;
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* text = pieces[i].text;
        if (text == nullptr && !is_ascii(pieces[i].bytes)) {
            decoded.resize(count);
            decoded[i] = make_str(pieces[i].bytes);
            text = decoded[i].ptr();
        }
        if (text != nullptr) {
            length += PyUnicode_GET_LENGTH(text);
            // A text object's kind is the narrowest that holds its characters,
            // so the widest kind here is the joined text's own.
            max_char = std::max<Py_UCS4>(max_char, PyUnicode_MAX_CHAR_VALUE(text));
        } else {
            length += static_cast<Py_ssize_t>(pieces[i].bytes.size());
        }
    }
    PyObject* result = PyUnicode_New(length, max_char);
    if (result == nullptr) {
        // decoded is emptied on both exits, so no decoded text objects remain in it afterwards.
        decoded.clear();
        throw py::error_already_set();
    }
    py::str joined = py::reinterpret_steal<py::str>(result);
    const int kind = PyUnicode_KIND(result);
    void* data = PyUnicode_DATA(result);
    Py_ssize_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* text = pieces[i].text;
        // decoded is sized only when some piece needed decoding, hence the emptiness test before
        // indexing.
        if (text == nullptr && !decoded.empty() && decoded[i]) text = decoded[i].ptr();
        if (text != nullptr) {
            const Py_ssize_t size = PyUnicode_GET_LENGTH(text);
            if (PyUnicode_KIND(text) == kind) {
                std::memcpy(static_cast<char*>(data) + at * kind, PyUnicode_DATA(text),
                            static_cast<std::size_t>(size) * kind);
            } else {
                for (Py_ssize_t j = 0; j < size; ++j) {
                    PyUnicode_WRITE(kind, data, at + j, PyUnicode_READ(PyUnicode_KIND(text), PyUnicode_DATA(text), j));
                }
            }
            at += size;
        } else {
            const std::string_view bytes = pieces[i].bytes;
            // Byte pieces that reach this branch are ASCII, so each byte is its own code point and
            // can be copied or widened directly.
            if (kind == PyUnicode_1BYTE_KIND) {
                std::memcpy(static_cast<char*>(data) + at, bytes.data(), bytes.size());
            } else {
                for (std::size_t j = 0; j < bytes.size(); ++j) {
                    PyUnicode_WRITE(kind, data, at + static_cast<Py_ssize_t>(j), static_cast<unsigned char>(bytes[j]));
                }
            }
            at += static_cast<Py_ssize_t>(bytes.size());
        }
    }
    decoded.clear();
    return joined;
}

namespace {

// Interned texts of up to 16 ASCII bytes by their bytes: an open-addressing
// table (linear probing) that only grows until it is half full, then stops
// taking new texts. Its objects live for the process.
class TextCache {
public:
    // Probing stops at the first empty slot. The table never passes half full, so an empty slot
    // always exists and the loop always ends.
    PyObject* find(std::string_view text, std::uint64_t hash) const {
        for (std::size_t i = hash & kMask;; i = (i + 1) & kMask) {
            const Slot& slot = slots_[i];
            if (slot.object == nullptr) return nullptr;
            if (slot.hash == hash && slot.size == text.size() && std::memcmp(slot.data, text.data(), text.size()) == 0) {
                return slot.object;
            }
        }
    }
    bool full() const { return used_ >= kSize / 2; }
    void add(PyObject* object, std::uint64_t hash) {
        std::size_t i = hash & kMask;
        while (slots_[i].object != nullptr) i = (i + 1) & kMask;
        // The slot points at the object's own data. That pointer stays valid because the cache
        // never releases the object, and it equals the UTF-8 bytes only because only ASCII objects
        // are added.
        slots_[i] = Slot{hash, static_cast<const char*>(PyUnicode_DATA(object)),
                         static_cast<std::size_t>(PyUnicode_GET_LENGTH(object)), object};
        ++used_;
    }

private:
    // 32768 slots, so at most 16384 texts are ever cached.
    static constexpr std::size_t kSize = 1 << 15;
    static constexpr std::size_t kMask = kSize - 1;
    struct Slot {
        std::uint64_t hash;
        const char* data;
        std::size_t size;
        PyObject* object;
    };
    Slot slots_[kSize] = {};
    std::size_t used_ = 0;
};

inline std::uint64_t text_hash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    // Only the low 15 bits choose a slot, so the final shift folds high bits of the hash down into
    // them.
    return h ^ (h >> 29);
}

}  // namespace

py::str cached_str(std::string_view text) {
    // Feature keys and alignment points repeat across a whole table; one
    // interned object each saves building and hashing them line after line.
    static auto* cache = new TextCache();
    if (text.size() <= 16) {
        const std::uint64_t hash = text_hash(text);
        if (PyObject* found = cache->find(text, hash)) return py::reinterpret_borrow<py::str>(found);
        if (!cache->full()) {
            PyObject* object = make_str(text).release().ptr();
            PyUnicode_InternInPlace(&object);
            // A non-ASCII result is returned without being cached, because its data would not
            // compare equal to the UTF-8 key. Interning may swap in an existing interned object
            // with the same text.
            if (!PyUnicode_IS_ASCII(object)) return py::reinterpret_steal<py::str>(object);
            cache->add(object, hash);  // the cache keeps this reference for the process
            return py::reinterpret_borrow<py::str>(object);
        }
    }
    return make_str(text);
}

py::object number_object(const Number& number) {
    PyObject* result = nullptr;
    if (number.integral) {
        // Values inside ±9.2e18 fit a long long. Outside that range, for example 1e19, the double
        // is converted by PyLong_FromDouble.
        if (number.value > -9.2e18 && number.value < 9.2e18) {
            result = PyLong_FromLongLong(static_cast<long long>(number.value));
        } else {
            result = PyLong_FromDouble(number.value);
        }
    } else {
        result = PyFloat_FromDouble(number.value);
    }
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

void raise_number_error(NumberError error, std::string_view text) {
    switch (error) {
        // The messages match those that float() and int() themselves raise for the same input.
        case NumberError::kNotFloat: {
            py::str piece = make_str(text);
            PyErr_Format(PyExc_ValueError, "could not convert string to float: %R", piece.ptr());
            break;
        }
        case NumberError::kNanToInteger:
            PyErr_SetString(PyExc_ValueError, "cannot convert float NaN to integer");
            break;
        case NumberError::kInfinityToInteger:
            PyErr_SetString(PyExc_OverflowError, "cannot convert float infinity to integer");
            break;
        case NumberError::kPowerOverflow: {
            py::object args = py::make_tuple(34, "Numerical result out of range");
            PyErr_SetObject(PyExc_OverflowError, args.ptr());
            break;
        }
        // The interpreter's error is left as it is. A SystemError is set only if none is pending.
        case NumberError::kInterpreter:
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "number reader failed without an error");
            break;
        case NumberError::kNone:
            PyErr_SetString(PyExc_SystemError, "no number error");
            break;
    }
    throw py::error_already_set();
}

void raise_read_error(const ReadError& error) {
    using Kind = ReadError::Kind;
    switch (error.kind) {
        case Kind::kIndex:
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            break;
        case Kind::kTooManyValues:
            PyErr_SetString(PyExc_ValueError, "too many values to unpack (expected 2)");
            break;
        case Kind::kTooFewValues:
            PyErr_Format(PyExc_ValueError, "not enough values to unpack (expected 2, got %d)", error.count);
            break;
        // raise_number_error always throws, so this case never reaches the next one.
        case Kind::kNumber:
            raise_number_error(error.number, error.text);
        case Kind::kEmptySeparator:
            PyErr_SetString(PyExc_ValueError, "empty separator");
            break;
        case Kind::kInvalidInt:
        case Kind::kIntFallback: {
            // int() itself reads what the core cannot (non-ASCII digits, big
            // values) and raises its own error for the rest.
            py::str piece = make_str(error.text);
            // The text is read again with int() in base 10 so that the exception raised is the
            // interpreter's own. If int() succeeds instead, the mismatch becomes a SystemError.
            PyObject* value = PyLong_FromUnicodeObject(piece.ptr(), 10);
            if (value != nullptr) {
                Py_DECREF(value);
                PyErr_SetString(PyExc_SystemError, "integer read by the interpreter but not by the core");
            }
            break;
        }
        case Kind::kNone:
            PyErr_SetString(PyExc_SystemError, "no read error");
            break;
    }
    throw py::error_already_set();
}

void append_value_text(std::string& out, py::handle value) {
    PyObject* obj = value.ptr();
    // Only exact float and int take the direct paths. Subclasses, and ints beyond long long, are
    // written through str().
    if (PyFloat_CheckExact(obj)) {
        append_float(out, PyFloat_AS_DOUBLE(obj));
        return;
    }
    if (PyLong_CheckExact(obj)) {
        int overflow = 0;
        const long long small = PyLong_AsLongLongAndOverflow(obj, &overflow);
        if (overflow == 0) {
            if (small == -1 && PyErr_Occurred()) throw py::error_already_set();
            // 24 bytes hold any long long in decimal, sign included.
            char buf[24];
            auto result = std::to_chars(buf, buf + sizeof buf, small);
            out.append(buf, static_cast<std::size_t>(result.ptr - buf));
            return;
        }
    }
    py::str text = py::str(value);
    out += Utf8(text).view();
}

// A set whose members are all str is sorted by UTF-8 bytes, which orders text the same way
// sorted() orders code points. Any other container, or a set with a non-str member, is passed to
// sorted() and " ".join instead. An empty set appends nothing.
void append_sorted_points(std::string& out, py::handle aligns_field) {
    const py::object aligns = held(aligns_field);
    PyObject* obj = aligns.ptr();
    Scratch<std::vector<std::string_view>> views_scratch;
    Scratch<std::vector<py::object>> holders_scratch;
    auto& views = *views_scratch;
    auto& holders = *holders_scratch;
    bool all_text = PyAnySet_Check(obj);
    if (all_text) {
        for (py::handle key : aligns) {
            if (!PyUnicode_Check(key.ptr())) {
                all_text = false;
                break;
            }
            if (PyUnicode_IS_ASCII(key.ptr())) {
                views.emplace_back(static_cast<const char*>(PyUnicode_DATA(key.ptr())),
                                   static_cast<std::size_t>(PyUnicode_GET_LENGTH(key.ptr())));
            } else {
                Utf8 text(key);
                // Non-ASCII points are copied into bytes objects, because the Utf8 holder would be
                // gone before the sort reads the views.
                holders.push_back(py::reinterpret_steal<py::object>(
                    PyBytes_FromStringAndSize(text.view().data(), static_cast<Py_ssize_t>(text.view().size()))));
                if (!holders.back()) {
                    holders.clear();
                    throw py::error_already_set();
                }
                views.emplace_back(PyBytes_AS_STRING(holders.back().ptr()),
                                   static_cast<std::size_t>(PyBytes_GET_SIZE(holders.back().ptr())));
            }
        }
    }
    if (!all_text) {
        holders.clear();
        views.clear();
        py::object sorted = py::module_::import("builtins").attr("sorted")(aligns);
        py::object joined = py::str(" ").attr("join")(sorted);
        out += Utf8(joined).view();
        return;
    }
    std::sort(views.begin(), views.end());
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out.append(views[i].data(), views[i].size());
    }
    holders.clear();
}

// The names are read through state().globals at call time, so a rebound attribute is seen.
py::object global(const char* name) { return module_globals::lookup(state().globals, name); }

}  // namespace vak::records::binding
