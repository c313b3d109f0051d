// IBM Model 2: Model2 (pair entropy under the translation and alignment
// tables) and its EM trainer Model2Trainer, on top of IBM Model 1.
#pragma once

#include "vak/smt/align/word_model1/model1.h"

namespace vak::align {

class VAK_ALIGN_API Model2 : public Model1 {
public:
    // H = -(1/m) sum_j ln( sum_i a(i | j, l, m) t(f_j | e_i) ), without 1/m
    // unless `normalize`; NaN for a pair with an empty side.
    double calc_pair_entropy(py::handle src_sent, py::handle trg_sent, bool normalize) override;
    PairEntropy pair_entropy_kernel() const override { return PairEntropy::model2; }
};

class VAK_ALIGN_API Model2Trainer : public Model1Trainer {
public:
    void init() override;             // model = Model2()
    void init_align_dist() override;  // a = 1 / (l + 1) in every cell of the slice of l source words
    void expect_step() override;      // both count tables from t and a
    void maximize_step() override;    // t and a from their count tables
    void setup() override;            // Model1Trainer's setup, then the missing alignment table
    void train(std::int32_t iteration_limit) override;
    void train_step() override;

protected:
    // The expectation step; `expect_step` leaves partial counts when it
    // stops, `train_step` the previous step's.
    void expect_counts(UnfinishedCounts unfinished);
};

}  // namespace vak::align

// Made by `__new__` alone: TypeError on use (see align_types.h).
VAK_INITIALISED_CASTER(vak::align::Model2)
VAK_INITIALISED_CASTER(vak::align::Model2Trainer)
