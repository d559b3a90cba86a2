// The library's own failures, thrown by the program's replacements of its throw functions,
// still reach the error box: as a std::exception with the library's words.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/Error.h"

namespace quorvel {
namespace {

TEST(ContainerErrors, ReachTheErrorBoxWithTheLibrarysWords) {
    const std::string abc = "abc";
    std::vector<int> numbers;
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        {"substr past the end", [&] { (void)abc.substr(5); },
         "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
        {"at past the end", [&] { (void)abc.at(3); },
         "basic_string::at: __n (which is 3) >= this->size() (which is 3)"},
        {"a vector too large", [&] { numbers.reserve(numbers.max_size() + 1); }, "vector::reserve"},
        {"a string too large", [&] { std::string().reserve(std::string().max_size() + 1); }, "basic_string::_M_create"},
    };
    for (const auto& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const EError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.what;
        } catch (...) {
            ADD_FAILURE() << c.what << ": not the program's error";
        }
    }
    // Memory running out stays what it is.
    EXPECT_THROW(std::__throw_bad_alloc(), std::bad_alloc);
}

}  // namespace
}  // namespace quorvel
