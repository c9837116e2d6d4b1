#pragma once
// The bulletin's tests run the program as an unprivileged user too, which then writes its bulletin
// into the directory.

#include "support/temp_dir.h"

namespace bbs::zembran::testing {

class TempDir : public test_support::TempDir {
  public:
    TempDir() : test_support::TempDir(test_support::OthersMay::Write) {}
};

}  // namespace bbs::zembran::testing
