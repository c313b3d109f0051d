// IBM Model 1: Model1 (pair entropy under the translation table) and its
// EM trainer Model1Trainer. Model2/Model2Trainer derive from these.
#pragma once

#include "vak/smt/align/word_models/align_types.h"

namespace vak::align {

class VAK_ALIGN_API Model1 : public Model {
public:
    // H = -(1/m) sum_j ln( (1/l1) sum_i t(f_j | e_i) ), without 1/m unless
    // `normalize`; NaN for a pair with an empty side.
    double calc_pair_entropy(py::handle src_sent, py::handle trg_sent, bool normalize) override;
    PairEntropy pair_entropy_kernel() const override { return PairEntropy::model1; }
};

class VAK_ALIGN_API Model1Trainer : public Trainer {
public:
    void init() override;             // model = Model1()
    void init_trans_dist() override;  // uniform t = 1 / target vocabulary size
    void expect_step() override;      // count_cooc_src2trg from t
    void maximize_step() override;    // t from count_cooc_src2trg
    void setup() override;            // Trainer's setup, then the missing translation table
    // Runs the object's setup, then Model1Trainer's own steps until
    // `iteration_limit` steps or the first step whose entropy does not fall;
    // the entropies are the model object's own.
    void train(std::int32_t iteration_limit) override;
    void train_step() override;

protected:
    // The expectation step; `expect_step` leaves partial counts when it
    // stops, `train_step` the previous step's.
    void expect_counts(UnfinishedCounts unfinished);
};

// The training loop shared by Model1Trainer::train and Model2Trainer::train;
// `step` runs one step of the class that defines the loop.
VAK_ALIGN_API void run_training_loop(Trainer& trainer, std::int32_t iteration_limit, AlignModule module,
                                     const char* start_line, void (*step)(Trainer&));

}  // namespace vak::align

// Made by `__new__` alone: TypeError on use (see align_types.h).
VAK_INITIALISED_CASTER(vak::align::Model1)
VAK_INITIALISED_CASTER(vak::align::Model1Trainer)
