#include "common/control_file.h"

#include "common/file_opening.h"
#include "common/text_reader.h"

namespace bbs {

DosResult<ControlFile> read_control_file(std::string_view name) {
    BBS_TRY_LET(file, open_for_reading(name));
    TextReader reader(std::move(file), 4096);
    ControlFile control;
    for (auto* line : {&control.line1, &control.line2}) {
        BBS_TRY(reader.read(*line));
        BBS_TRY(reader.next_line());
    }
    BBS_TRY(reader.close());
    return control;
}

}  // namespace bbs
