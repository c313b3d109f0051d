// Check program of the plain records core, without Python: reads rule-table
// lines of one flavour from standard input and prints, for each line, what
// a C++ caller gets from the core, one result per output line:
//   <to_str text> TAB <reversed record's to_str text> [TAB <text after syncTags()>]
// or "error <kind>" when the line does not read. The tests compare this with
// the record classes on the same lines.
//
//   records_core_check travatar|moses < lines
#include <cstring>
#include <iostream>
#include <string>

#include "vak/smt/trans_models/records/record_lines.h"
#include "vak/smt/trans_models/records/record_symbols.h"

using namespace vak::records;

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "travatar") != 0 && std::strcmp(argv[1], "moses") != 0)) {
        std::cerr << "usage: records_core_check travatar|moses < lines\n";
        return 2;
    }
    const bool travatar = std::strcmp(argv[1], "travatar") == 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        RecordLine record;
        ReadError error;
        const bool ok = travatar ? read_travatar_line(line, record, error) : read_moses_line(line, record, error);
        if (!ok) {
            std::cout << "error " << static_cast<int>(error.kind) << '\n';
            continue;
        }
        std::string out;
        if (travatar) {
            write_travatar_line(out, record);
        } else {
            write_moses_line(out, record);
        }
        RecordLine reversed;
        out.push_back('\t');
        if (!reverse_record(record, travatar, reversed, error)) {
            out += "error";
        } else if (travatar) {
            write_travatar_line(out, reversed);
        } else {
            write_moses_line(out, reversed);
        }
        if (travatar) {
            out.push_back('\t');
            std::string src = record.src;
            std::string trg = record.trg;
            if (sync_record_tags(src, trg, false, error)) {
                out += src + " ||| " + trg;
            } else {
                out += "error";
            }
        }
        std::cout << out << '\n';
    }
    return 0;
}
