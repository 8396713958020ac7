#pragma once

// The outcome of an action that may fail in a way the program expects (a file that
// cannot be written or read, a folder without permission): done, or the message that
// tells the user why not. Exceptions are kept for what aborts an action.

#include <QString>
#include <utility>

namespace kumba {

struct Result {
    bool ok = false;
    QString error;  // in Portuguese, for the user; empty when ok

    static Result success() { return {true, {}}; }
    static Result failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace kumba
