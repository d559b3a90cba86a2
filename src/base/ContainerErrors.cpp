// The standard library's own failures (a container asked for more than it can hold, an
// index past the end) thrown as the program's EError, with the library's words.
//
// The library's versions of these functions build std::logic_error and its kin, whose
// copy-on-write strings bring a second implementation of std::string (about 30 KB) into the
// program for messages it shows, if ever, only in the error box. Defined here, the linker
// takes these and never reaches the library's. The catch at each dispatch boundary takes any
// std::exception, so the error box shows the same text as before.
#include <cstdarg>
#include <new>
#include <string>
#include <typeinfo>

#include "base/Error.h"

namespace {

// The library's messages use %s and %zu only, as its own small formatter does.
[[noreturn]] void ThrowFormatted(const char* format, va_list values) {
    std::string text;
    for (const char* c = format; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            text += va_arg(values, const char*);
            ++c;
        } else if (c[0] == '%' && c[1] == 'z' && c[2] == 'u') {
            text += std::to_string(va_arg(values, size_t));
            c += 2;
        } else if (c[0] == '%' && c[1] == '%') {
            text += '%';
            ++c;
        } else {
            text += *c;
        }
    }
    throw quorvel::EError(std::move(text));
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* what) { throw quorvel::EError(what); }
void __throw_domain_error(const char* what) { throw quorvel::EError(what); }
void __throw_invalid_argument(const char* what) { throw quorvel::EError(what); }
void __throw_length_error(const char* what) { throw quorvel::EError(what); }
void __throw_out_of_range(const char* what) { throw quorvel::EError(what); }
void __throw_runtime_error(const char* what) { throw quorvel::EError(what); }
void __throw_range_error(const char* what) { throw quorvel::EError(what); }
void __throw_overflow_error(const char* what) { throw quorvel::EError(what); }
void __throw_underflow_error(const char* what) { throw quorvel::EError(what); }
void __throw_out_of_range_fmt(const char* format, ...) {
    va_list values;
    va_start(values, format);
    ThrowFormatted(format, values);
}

}  // namespace std
