// A failure with the text the error box shows (the registry's, a system service's), caught
// at the dispatch boundary. Platform-free. Its own class rather than std::runtime_error,
// whose copy-on-write string drags a second string implementation into the program.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace quorvel {

class EError : public std::exception {
public:
    explicit EError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace quorvel
