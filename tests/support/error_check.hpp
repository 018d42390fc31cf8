#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <ferrokin/model/error.hpp>

#include "shared/program_errors.hpp"

namespace ferrokin::testing {

// Checks that `call` throws ferrokin::Error of `kind`, raised by `routine`,
// with exactly `message`.
template <typename Call>
void ExpectError(Call&& call, ErrorKind kind, std::string_view routine, std::string_view message) {
  try {
    call();
    ADD_FAILURE() << "no error thrown; expected " << error_kind_name(kind) << " from " << routine
                  << ": " << message;
  } catch (const Error& error) {
    EXPECT_EQ(error_kind_name(error.kind()), error_kind_name(kind)) << error.what();
    EXPECT_EQ(error.routine(), routine) << error.what();
    EXPECT_EQ(std::string_view(error.what()), message);
  }
}

}  // namespace ferrokin::testing
