#include "common/control_file.h"

#include "common/file_descriptor.h"
#include "common/text_reader.h"

namespace bbs {

DosResult<ControlFile> read_control_file(std::string_view name) {
    auto file = open_for_reading(name);
    if (!file) return Unexpected{file.error()};
    TextReader reader(std::move(*file), 4096);
    ControlFile control;
    for (auto* line : {&control.line1, &control.line2}) {
        if (auto read = reader.read(*line); !read) return Unexpected{read.error()};
        if (auto moved = reader.next_line(); !moved) return Unexpected{moved.error()};
    }
    if (auto closed = reader.close(); !closed) return Unexpected{closed.error()};
    return control;
}

}  // namespace bbs
