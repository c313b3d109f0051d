// FileReader: reads one file (a path opened through files.open for bytes, or
// an open file) while its SpeedCounter draws the status line. Counts lines
// or bytes, keeps the counter's position at the raw byte offset of the file
// (files.rawtell), and owns its source: close() closes it.
//
// The operation table is the virtual functions below, in slot order; a
// Python subclass may override the script-visible ones (all but the line
// core), and the reader's own calls go through the table.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

#include "vak/common/progress/counter_binding.h"

namespace vak::progress {

class FileReader {
public:
    FileReader() = default;
    virtual ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Slots 0..5.
    virtual void close();
    // Bytes read, or None when the reader has no source.
    virtual pybind11::object read(pybind11::object size);
    // The line as the source returned it, or None when the reader has no source.
    virtual pybind11::object _read_byte_line(bool countup);
    virtual pybind11::object read_byte_line();
    // Text line, or None at the end of the file and when the reader has no source.
    virtual pybind11::object readline();
    virtual int64_t tell();

    // The constructor's steps. A quiet reader's counter never draws.
    void construct(pybind11::handle source, pybind11::handle header, pybind11::handle refresh,
                   pybind11::handle force, bool quiet);

    bool has_source() const { return !source.is_none(); }
    // Turns this reader into a quiet one (used by view() in quiet mode).
    void make_quiet() {
        if (counter != nullptr) counter->quiet = true;
    }

private:
    // Script code run during a read (the source's read, a subclass's tell,
    // the stream of the redraw) may close the reader. The read then hands
    // out what it already got, uncounted; the next read finds the reader
    // closed. A reader whose construction failed after opening (a source
    // and no counter) still fails at the counter.
    bool closed_meanwhile() const { return source.is_none(); }
    void counter_add(uint64_t amount);
    // Sets the counter's position to tell(), discarding failures of the kind
    // Exception, then asks the counter for a redraw.
    //
    // The position is read only when it can be seen: asking a buffered file
    // for its raw position costs a system call, far more than the rest of a
    // line. The counter's position shows only on a drawn line, so while the
    // redraw is held back by the refresh interval the position is marked
    // stale, and it is brought up to date before any redraw and before the
    // final redraw of close(). A subclass that replaces tell() gets it
    // called after every read, as the table promises.
    void update_position_and_view();
    void sync_position();
    pybind11::object text_of(pybind11::object line);

    pybind11::object counter_object = pybind11::none();
    SpeedCounter* counter = nullptr;  // the C++ side of counter_object
    pybind11::object source = pybind11::none();
    // Bound methods cached at construction for the per-line path.
    pybind11::object source_readline;
    pybind11::object raw_tell;  // tell of files.rawfile(source), when it could be found
    bool position_stale = false;
    bool tell_every_read = false;  // the object's class replaces tell()
};

void bind_file_reader(pybind11::module_& module);

// A new FileReader, made by calling the class; `quiet` makes a quiet reader.
pybind11::object make_reader(pybind11::handle source, pybind11::handle header, bool quiet);

}  // namespace vak::progress
