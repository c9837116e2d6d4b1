#include "support/at_moment.h"

#include "support/unprivileged_user.h"

namespace test_support {

std::string faked_clock_tool() {
    return runnable_by_ordinary_user(FAKED_CLOCK_PATH);
}

std::string at_moment(const std::string& moment) {
    return shell_quoted(faked_clock_tool()) + " " + shell_quoted(moment) + " ";
}

}  // namespace test_support
