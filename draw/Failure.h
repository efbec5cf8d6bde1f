#pragma once

#include <exception>
#include <string>
#include <utility>

namespace draw {

// The program's own failures, each with its text in UTF-8. Size: the
// standard's std::runtime_error and std::out_of_range keep their text in
// libstdc++'s older reference-counted string, and a static link of either
// brings that string's whole instantiation along (about 45 KB of
// Vantorix.exe); a std::string of the program's own costs nothing more.
class Failure : public std::exception {
public:
    explicit Failure(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// An index outside what it indexes: a field, a slot.
class OutOfRange : public Failure {
public:
    using Failure::Failure;
};

}  // namespace draw
