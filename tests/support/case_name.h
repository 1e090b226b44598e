// SPDX-License-Identifier: MIT
// The name a table case gives its test: the case's own name field, so that
// a failing case names itself in the test's name.
#pragma once

#include <string>

namespace tav::testing {

struct CaseName {
  template <class ParamInfo> std::string operator()(ParamInfo const& case_info) const
  {
    return std::string(case_info.param.name);
  }
};

}
