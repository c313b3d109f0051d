// A zero-initialised array of doubles for the per-cell values of a pass.
//
// The EM loops read and write these cells in an order set by the corpus, all
// over an array of tens of megabytes; on huge pages those accesses stop
// missing the TLB, which is worth about a sixth of a pass. Small arrays stay
// on the heap.
//
// Plain C++: no Python headers.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

namespace vak::align {

class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t count) : count_(count) {
        constexpr std::size_t kHugePage = std::size_t{1} << 21;
        const std::size_t bytes = count * sizeof(double);
        if (bytes < 4 * kHugePage) {
            small_.assign(count, 0.0);
            data_ = small_.data();
            return;
        }
        mapped_bytes_ = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* memory = mmap(nullptr, mapped_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        madvise(memory, mapped_bytes_, MADV_HUGEPAGE);  // advice only: small pages work too
        data_ = static_cast<double*>(memory);            // fresh anonymous memory reads as zeros
    }
    ~ScratchBuffer() {
        if (mapped_bytes_ != 0) munmap(data_, mapped_bytes_);
    }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    double* data() { return data_; }
    const double* data() const { return data_; }
    std::size_t size() const { return count_; }

private:
    std::size_t count_ = 0;
    std::size_t mapped_bytes_ = 0;
    double* data_ = nullptr;
    std::vector<double> small_;
};

}  // namespace vak::align
