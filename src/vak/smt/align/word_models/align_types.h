// The alignment class hierarchy shared by vak.smt.align.word_models,
// word_model1 and word_model2 (and the train/score commands): Vocab, Model
// and Trainer here; Model1/Model1Trainer and Model2/Model2Trainer derive from
// them in their own headers.
//
// Operation tables are C++ virtual functions, in the slot order of each
// class. A call through the object (`trainer.setup()`) reaches the object's
// class, including a Python subclass's override through the trampolines of
// the binding modules; a call by class is a qualified call
// (`trainer.Model1Trainer::train(limit)`), which reaches that class's own
// entry whatever the object's class. All of this runs with the GIL held; the
// long numerical loops release it themselves.
//
// Every call keeps its own references to the objects it reads (Held below)
// for as long as it reads them: a log handler, a Python override, an
// `__index__` or another thread may replace a field in the middle of a call,
// and the replaced object then serves the next call, not this one. Loops
// run without the GIL read only arrays and buffers that the call holds.
//
// Fields hold Python objects (None where the table says "or None"):
//   Vocab:   src, trg          StringEnumerator
//            max_len_src       longest source id list (the empty word included)
//            max_len_trg       longest target id list
//   Model:   vocab             Vocab
//            trans_dist        float64 [source id][target id]: t(t | s)
//            align_dist        float64 [l-1][m-1][j][i]: a(i | j, l, m)
//   Trainer: model, src_path, trg_path, sent_pairs (list of (src ids, trg ids)),
//            character_based, count_cooc_src2trg, count_align_trg2src
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shared/initialised_caster.h"
#include "vak/smt/align/core/corpus_plan.h"
#include "vak/smt/align/word_models/align_runtime.h"

namespace vak::align {

namespace py = pybind11;

// The object of a field taken for the length of a call, with its C++ value.
template <class T>
class __attribute__((visibility("hidden"))) Held {
public:
    explicit Held(py::object object) : object_(std::move(object)), value_(&object_.template cast<T&>()) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }
    const py::object& object() const { return object_; }

private:
    py::object object_;
    T* value_;
};

class VAK_ALIGN_API Vocab {
public:
    // Creation: both enumerators None and both lengths 0, then Vocab's init.
    Vocab();
    virtual ~Vocab();

    py::object src = py::none();
    py::object trg = py::none();
    std::int32_t max_len_src = 0;
    std::int32_t max_len_trg = 0;

    // slot 0: two new empty StringEnumerators; failures are reported as ignored.
    virtual void init();
    // slot 1: the words of the ids joined by " " (nothing in character mode);
    // the source text leaves out position 0, the empty word.
    virtual py::object ids_pair_to_str_pair(py::handle src_ids, py::handle trg_ids, bool character_based);
    // slot 2: reads the parallel corpus into a new list of (src ids, trg ids).
    virtual py::object load_sent_pairs(py::handle src_path, py::handle trg_path, bool character_based);

    // The enumerators of `src` and `trg` (of a field's object taken
    // earlier); AttributeError for None.
    Held<vocab::StringEnumerator> src_words() const { return words_of(src); }
    Held<vocab::StringEnumerator> trg_words() const { return words_of(trg); }
    static Held<vocab::StringEnumerator> words_of(const py::object& enumerator);
};

class VAK_ALIGN_API Model {
public:
    // Creation: debug-prints "base model cinit", then Model's own init.
    Model();
    virtual ~Model();

    py::object vocab = py::none();
    py::object trans_dist = py::none();
    py::object align_dist = py::none();

    virtual void init();                                                                 // slot 0
    virtual double calc_pair_entropy(py::handle src_sent, py::handle trg_sent, bool normalize);  // slot 1
    virtual double calc_entropy(py::handle sent_pairs);                                 // slot 2
    virtual void calc_and_save_scores(py::handle out_path, py::handle sent_pairs, bool character_based);   // 3
    virtual void decode_and_save_align(py::handle out_path, py::handle sent_pairs, bool character_based);  // 4
    virtual void save_align_dist(py::handle out_path, py::handle threshold);                               // 5
    virtual void save_trans_dist(py::handle out_path, py::handle threshold, py::handle nbest);             // 6

    // Not part of the operation table: which numerical kernel computes this
    // class's own calc_pair_entropy, so that whole-corpus loops can run
    // without a call per pair. A Python override of calc_pair_entropy is
    // always called pair by pair instead.
    enum class PairEntropy { none, model1, model2 };
    virtual PairEntropy pair_entropy_kernel() const { return PairEntropy::none; }

    // The vocabulary; AttributeError for None.
    Held<Vocab> vocab_ref() const;
    // The cell plan of a corpus for a rows x cols translation table, kept
    // between calls while the corpus and the shape stay the same.
    std::shared_ptr<const CellPlan> plan_for(Corpus corpus, std::int64_t rows, std::int64_t cols);
    // The kept plan when it is the one plan_for would give, else null.
    std::shared_ptr<const CellPlan> kept_plan(const Corpus& corpus, std::int64_t rows, std::int64_t cols) const;

    // True when the object's calc_pair_entropy is the kernel's (no Python
    // override), so corpus loops may compute it without a call per pair.
    bool uses_kernel() const;

    // Per-pair entropies (NaN for a pair with an empty side) by the kernel,
    // for the pairs before the first one that fails to convert; that
    // failure goes to `pending`. Returns the plan (its corpus says which
    // pairs have an empty side).
    std::shared_ptr<const CellPlan> kernel_entropies(py::handle sent_pairs, ProgressSteps& progress,
                                                     std::vector<double>& values,
                                                     std::optional<py::error_already_set>& pending);

    // Rows of the translation table known to hold 0 in every cell that no
    // pair of `plan` reaches, because a maximisation step over that plan
    // wrote them: later steps rewrite only the reachable cells of such rows.
    // Kept per table object (a weak reference, so a new table is never taken
    // for the old one); another table or plan starts with no row known. The
    // flags are shared with the caller, which writes them without the GIL:
    // starting anew gives a new vector and leaves the caller's alone. While
    // anything besides the model reaches the table, the flags are the
    // caller's alone and nothing is kept: whoever holds the table may write
    // to it after the step, also through a handle dropped since.
    std::shared_ptr<std::vector<std::uint8_t>> clean_rows_for(const py::object& table, const Table2& view,
                                                              const std::shared_ptr<const CellPlan>& plan);
    void forget_clean_rows();
    // The flags of `clean_rows_for` while they still hold for `table` (the
    // caller's reference to the model's translation table, viewed as
    // `view`), with the plan they were set for; null otherwise. A row
    // flagged holds 0 outside the plan's cells of that row.
    std::shared_ptr<const std::vector<std::uint8_t>> known_clean_rows(const py::object& table, const Table2& view,
                                                                     std::shared_ptr<const CellPlan>& plan) const;

private:
    std::shared_ptr<const CellPlan> plan_;
    py::object clean_table_;  // weak reference
    const void* clean_data_ = nullptr;
    std::shared_ptr<const CellPlan> clean_plan_;
    std::shared_ptr<std::vector<std::uint8_t>> clean_rows_;
};

// A weak reference to `object`, and whether `weak` refers to `object`.
VAK_ALIGN_API py::object weak_reference(py::handle object);
VAK_ALIGN_API bool refers_to(const py::object& weak, py::handle object);

// What a trainer remembers of the count table its last expectation step
// filled, so that the next step can clear and reuse it and the maximisation
// step can walk only the cells it filled. Its visibility is stated, as for
// the classes above: it is a field of Trainer, which the other modules'
// trainers derive from, and it holds a pybind11 handle.
struct VAK_ALIGN_API CountTableState {
    py::object array;  // weak reference to the table
    std::shared_ptr<const CellPlan> plan;
};

// The maximisation of an alignment table with every check made and the
// arrays held: run() rewrites the table and raises nothing, so a step that
// re-estimates both tables checks both before it changes either.
struct VAK_ALIGN_API AlignMaximisation {
    py::object counts_ref, align_ref;
    Table4 counts, align;
    std::shared_ptr<const CellPlan> plan;  // the rows the last expectation step reached; null: every row
    void run() const;
};

class VAK_ALIGN_API Trainer {
public:
    // What an expectation step that stops before its end leaves in the count
    // tables: the counts of the pairs it did (`expect_step` called on its
    // own), or the counts of the previous step, untouched (a step of the
    // training loops, whose tables then all belong to the finished steps).
    enum class UnfinishedCounts { partial, previous };

    Trainer();
    virtual ~Trainer();

    // __init__(conf, **others): runs after the object exists, so `init`
    // reaches the object's class.
    void construct(py::handle conf, const py::kwargs& others);

    py::object model = py::none();
    py::object src_path = py::none();
    py::object trg_path = py::none();
    py::object sent_pairs = py::none();
    bool character_based = false;
    py::object count_cooc_src2trg = py::none();
    py::object count_align_trg2src = py::none();

    virtual void init();                                                             // slot 0
    virtual void init_trans_dist();                                                  // slot 1
    virtual void init_align_dist();                                                  // slot 2
    virtual void expect_step();                                                      // slot 3
    virtual void maximize_step();                                                    // slot 4
    virtual void save_align_dist(py::handle out_path, py::handle threshold);         // slot 5
    virtual void save_trans_dist(py::handle out_path, py::handle threshold, py::handle nbest);  // slot 6
    virtual void setup();                                                            // slot 7
    virtual void train(std::int32_t iteration_limit);                                // slot 8
    virtual void train_step();                                                       // slot 9

    // The model; AttributeError for None.
    Held<Model> model_ref() const;

    // A count table as its property hands it to Python. Whoever holds it may
    // write to any cell of it, then or later (through a handle dropped since),
    // so the table is no longer known to be zero outside the cells of the
    // last expectation step: the next maximisation reads all of it, and the
    // next expectation step makes a new table rather than clear this one.
    py::object count_cooc_handed_out();
    py::object count_align_handed_out();

protected:
    // The table that takes the counts of an expectation step: the previous
    // step's table when nothing but this trainer holds it (`stale` is then
    // the plan whose cells it holds), a new table of zeros otherwise.
    struct CountTarget {
        py::object table;
        std::shared_ptr<const CellPlan> stale;
    };
    static CountTarget count_target(const py::object& field, const std::vector<std::int64_t>& shape,
                                    const CountTableState& state);
    // Lets go of the table in `field` that a new `target` replaces, so that
    // its memory is free before the new one is written. Call it once the new
    // table's views are made, when nothing can fail before the counts are
    // stored.
    static void release_replaced(py::object& field, const CountTarget& target);
    // Puts the filled `table` into `field`, remembering `plan` as its cells.
    static void keep_counts(py::object& field, CountTableState& state, py::object table,
                            const std::shared_ptr<const CellPlan>& plan);
    // The maximisation of each table from its count table. Either runs to
    // its end once it has started to write: a Ctrl-C waits for it.
    void maximize_translation_table();
    void maximize_alignment_table();
    AlignMaximisation prepare_alignment_maximisation();
    // A maximisation step, its log line included, as one piece: a Ctrl-C
    // meanwhile is taken once `body` has re-estimated the tables, so that an
    // interrupted training loop never leaves counts newer than its tables.
    static void run_maximisation(AlignModule module, const std::function<void()>& body);

    CountTableState cooc_state_;
    CountTableState align_state_;
};

// The table files, shared by the model's writers (model layout) and the
// trainer's (trainer layout, with the count tables; a count table of None
// prints counts of 0.00). The caller holds `model`. Failures raise.
VAK_ALIGN_API void write_trans_table(Model& model, py::handle out_path, py::handle threshold, py::handle nbest,
                                     TableLayout layout, py::object counts);
VAK_ALIGN_API void write_align_table(Model& model, py::handle out_path, py::handle threshold, TableLayout layout,
                                     py::object counts);

// The machine-integer argument of `train`: any object with an integer
// conversion (a float is cut toward zero).
VAK_ALIGN_API std::int32_t to_int32(py::handle value);

}  // namespace vak::align

// A Vocab, Model or Trainer made by `__new__` alone has no C++ object: its
// methods and properties raise TypeError (the trainers cannot be made
// without their configuration, and a model or vocabulary made halfway has
// no enumerators to fall back on).
VAK_INITIALISED_CASTER(vak::align::Vocab)
VAK_INITIALISED_CASTER(vak::align::Model)
VAK_INITIALISED_CASTER(vak::align::Trainer)
