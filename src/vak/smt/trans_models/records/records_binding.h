// The record classes of vak.smt.trans_models.records as the binding holds
// them, and the helpers its files share. Not part of the plain core: this
// header uses Python.
//
// Operation tables are C++ virtual functions in the slot order of each
// class; the trampolines let a script subclass's method of the same name
// replace an entry for every call made through the object (also from C++),
// while the methods bound on each class make qualified calls, so
// `CoOccurrence.to_str(obj)` runs this class's own behaviour.
//   CoOccurrence:   calcEGFP, calcFGEP, getReversed, round (internal), setCounts, to_str
//   Record:         fixOrder, getAlignMap, getAlignMapRev, getReversed
//   TravatarRecord: Record's four (fixOrder and getReversed replaced), then
//                   getReversed, loadLine, syncTags, to_str
// Fields hold Python objects (text, dict, set, CoOccurrence, or None) and
// are type-tested by the properties that scripts assign through.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <vector>

#include "shared/machine_args.h"
#include "vak/smt/trans_models/records/record_lines.h"

namespace vak::records::binding {

namespace py = pybind11;

class CoOccurrence {
public:
    CoOccurrence() = default;
    CoOccurrence(float src_count, float trg_count, float cooc_count)
        : src(src_count), trg(trg_count), cooc(cooc_count) {}
    virtual ~CoOccurrence() = default;

    float src = 0.0f;
    float trg = 0.0f;
    float cooc = 0.0f;
    // Made by the class's __new__ and not yet given the constructor's
    // arguments: the first __init__ stores them, a later one is ignored.
    bool awaiting_init = false;

    virtual double calcEGFP();                                                   // slot 0
    virtual double calcFGEP();                                                   // slot 1
    virtual py::object getReversed();                                            // slot 2
    void round(py::handle digits);                                               // slot 3, internal
    virtual void setCounts(py::handle src, py::handle trg, py::handle cooc);     // slot 4
    virtual py::object to_str(py::handle margin);                                // slot 5

    Counts counts() const { return Counts{src, trg, cooc}; }
};

class Record {
public:
    // src and trg the empty text, counts a new CoOccurrence of 0, data None;
    // features and aligns as below.
    Record();
    virtual ~Record() = default;

    py::object src;
    py::object trg;
    py::object counts;
    py::object data;
    // The features dict and the aligns set start unset and are made when
    // first read, so a record that reads a line at once never makes the
    // ones the line replaces, and every record shows its initial values
    // whenever it is looked at. Read through features() and aligns();
    // assigning stores here directly.
    py::object held_features;
    py::object held_aligns;
    py::object& features();
    py::object& aligns();
    // The record's own Python object, borrowed: that object owns this one.
    // Records are left out of pybind11's table of instances (see
    // init_unregistered); an alias enters it on its first override lookup.
    PyObject* python_object = nullptr;

    virtual bool fixOrder();                 // slot 0
    virtual py::object getAlignMap();        // slot 1
    virtual py::object getAlignMapRev();     // slot 2
    virtual py::object getReversed();        // slot 3

    // The cycle collector's view of the fields: a field may hold the record
    // itself (`r.data = [r]`), so the record visits every object it holds
    // and, when the collector breaks a cycle, lets go of them (each field
    // then holds None).
    virtual int traverse(visitproc visit, void* arg);
    virtual void clear();
};

class TravatarRecord : public Record {
public:
    py::object delim;

    int traverse(visitproc visit, void* arg) override;
    void clear() override;
    bool fixOrder() override;
    py::object getReversed() override;
    virtual void loadLine(py::handle line, py::handle delim);
    virtual void syncTags(py::handle sync);
    virtual py::object to_str(py::handle s);
};

template <class Base>
class PyCoOccurrence : public Base {
public:
    using Base::Base;
    // An override's relative frequency is converted as float() converts a
    // number: TypeError for a result that is not a number, OverflowError for
    // an integer beyond the double range.
    double calcEGFP() override {
        if (py::object result = override_result("calcEGFP")) return machine_args::to_double(result);
        return Base::calcEGFP();
    }
    double calcFGEP() override {
        if (py::object result = override_result("calcFGEP")) return machine_args::to_double(result);
        return Base::calcFGEP();
    }
    py::object getReversed() override { PYBIND11_OVERRIDE(py::object, Base, getReversed, ); }
    void setCounts(py::handle src, py::handle trg, py::handle cooc) override {
        PYBIND11_OVERRIDE(void, Base, setCounts, src, trg, cooc);
    }
    py::object to_str(py::handle margin) override { PYBIND11_OVERRIDE(py::object, Base, to_str, margin); }

private:
    // The result of the script's method `name`, or a null object when the
    // class has none.
    py::object override_result(const char* name) {
        py::function override = py::get_override(static_cast<const Base*>(this), name);
        if (!override) return py::object();
        return override();
    }
};

void register_late(Record& record);

template <class Base>
class PyRecord : public Base {
public:
    using Base::Base;
    bool fixOrder() override {
        findable();
        // A redefinition's answer counts by its truth, as an `if` would take it.
        py::function override = py::get_override(static_cast<const Base*>(this), "fixOrder");
        if (override) return py::bool_(override()).cast<bool>();
        return Base::fixOrder();
    }
    py::object getAlignMap() override {
        findable();
        PYBIND11_OVERRIDE(py::object, Base, getAlignMap, );
    }
    py::object getAlignMapRev() override {
        findable();
        PYBIND11_OVERRIDE(py::object, Base, getAlignMapRev, );
    }
    py::object getReversed() override {
        findable();
        PYBIND11_OVERRIDE(py::object, Base, getReversed, );
    }

protected:
    // The override lookup finds the Python object through pybind11's table.
    void findable() {
        if (this->python_object != nullptr) register_late(*this);
    }
};

class PyTravatarRecord : public PyRecord<TravatarRecord> {
public:
    void loadLine(py::handle line, py::handle delim) override {
        findable();
        PYBIND11_OVERRIDE(void, TravatarRecord, loadLine, line, delim);
    }
    void syncTags(py::handle sync) override {
        findable();
        PYBIND11_OVERRIDE(void, TravatarRecord, syncTags, sync);
    }
    py::object to_str(py::handle s) override {
        findable();
        PYBIND11_OVERRIDE(py::object, TravatarRecord, to_str, s);
    }
};

// ---- shared state and helpers ----------------------------------------------

// Types and globals made at load.
struct ModuleState {
    PyObject* globals = nullptr;           // the module's dict (the module lives for the process)
    PyTypeObject* cooccurrence = nullptr;
    PyTypeObject* record = nullptr;
    PyTypeObject* travatar = nullptr;
    PyTypeObject* moses = nullptr;
    PyObject* moses_load_line = nullptr;   // MosesRecord.loadLine as bound at load (held)
};
ModuleState& state();

// The UTF-8 bytes of a text object: the object's own for ASCII text, else a
// temporary encoding (surrogates pass through) held by this object.
class Utf8 {
public:
    explicit Utf8(py::handle text);
    // For splitting a line into fields (split_line): a text of one byte per
    // character (Latin-1) is also taken as its own characters when no byte
    // is 0x80-0xA0 (C1 controls, no-break space) and `allow_latin1` holds.
    // Then every white space of the text is an ASCII byte and no byte run
    // reads as a UTF-8 white space, so split_line finds the fields a UTF-8
    // view gives; only fields of ASCII bytes may be read as UTF-8 (see
    // latin1()).
    struct LineFields {};
    Utf8(py::handle text, LineFields, bool allow_latin1);
    std::string_view view() const { return view_; }
    // The view is the text's own characters, one byte each.
    bool per_char() const { return per_char_; }
    // The view is Latin-1, not UTF-8 (the text has characters beyond ASCII).
    bool latin1() const { return latin1_; }

private:
    py::object holder_;
    std::string_view view_;
    bool per_char_ = false;
    bool latin1_ = false;
};

// Splits `line` (a text object) into `fields` with split_line, at `delim`
// (null: the default delimiter) and returns the bytes the fields view.
// Source and target are the only fields that may be read from Latin-1; a
// line with other such fields is split again from its UTF-8. Raises the
// interpreter's error of a line that does not split.
Utf8 split_record_line(py::handle line, const Utf8* delim, std::vector<std::string_view>& fields);

// fields[index], or the IndexError "list index out of range" of a line with
// too few fields.
std::string_view field_at(const std::vector<std::string_view>& fields, std::size_t index);

// A new text object of UTF-8 bytes (surrogates pass through).
py::str make_str(std::string_view text);

// The part of `text` (a text object whose bytes `bytes` are) that `piece`,
// a view into those bytes, covers: copied from the object's own characters,
// without decoding.
py::str slice_of(py::handle text, const Utf8& bytes, std::string_view piece);

// A piece of a line being written: a text object, or (`text` null) UTF-8 bytes.
struct TextPiece {
    PyObject* text;
    std::string_view bytes;
};

// The text object of `pieces` one after another, written straight into the
// new object's own characters (no UTF-8 round trip of the text objects).
py::str join_text(const TextPiece* pieces, std::size_t count);

// The same as make_str, but short texts come from a cache of interned
// objects (feature keys, alignment points).
py::str cached_str(std::string_view text);

// Number as the interpreter's integer or float.
py::object number_object(const Number& number);

// Raises the interpreter's exception for a core error.
[[noreturn]] void raise_read_error(const ReadError& error);
[[noreturn]] void raise_number_error(NumberError error, std::string_view text);

// Text of a feature value as "%s" prints it (int and float exactly as the
// interpreter, anything else through str()).
void append_value_text(std::string& out, py::handle value);

// Sorted points of a set joined by " " (sorted() and " ".join for anything
// but text elements, raising as they do).
void append_sorted_points(std::string& out, py::handle aligns);

// A module global looked up at the time of use (math, crossver, logging, ...).
py::object global(const char* name);

// Module functions the classes call (defined in functions.cpp).
py::object align_set(std::string_view field);
py::object rev_align_set(py::handle aligns);
py::object align_map(py::handle aligns, bool reverse);
py::object travatar_features(std::string_view field);
void append_str_travatar_features(std::string& out, py::handle features);
py::object str_moses_features(py::handle features);
void append_str_moses_features(std::string& out, py::handle features);
// The interned texts "fgep", "fgel", "egfp", "egfl" (borrowed, kept for the process).
PyObject* score_key(int index);
py::object travatar_terms(py::handle symbols);
py::object travatar_symbols(py::handle rule, bool hiero);
py::object base_split(py::handle phrase);
py::object fix_order_strings_object(py::handle src, py::handle trg);

// The new record's features of a reversal, w being `terms`.
py::dict reversed_features(py::handle features, Py_ssize_t terms);

// Class bindings (each file binds one class or group).
void bind_cooccurrence(py::module_& m);
void bind_record(py::module_& m);
void bind_moses(py::module_& m);
void bind_travatar(py::module_& m);
void bind_functions_part1(py::module_& m);
void bind_functions_part2(py::module_& m);

// Typed field assignment of Record (exact text, dict, set; CoOccurrence).
void set_record_field(Record& record, int field, py::handle value);
enum RecordField { kSrc, kTrg, kFeatures, kCounts, kAligns, kData };

// The CoOccurrence of a record's counts field, or TypeError when None.
CoOccurrence& counts_of(Record& record);
py::object new_cooccurrence(float src, float trg, float cooc);
// The C++ object of a CoOccurrence (or of a class derived from it).
CoOccurrence& cooccurrence_of(py::handle counts);

}  // namespace vak::records::binding
