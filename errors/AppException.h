#pragma once

// The application-wide error handler's messages: every error that escapes an action (a
// button, a generation run, a parameter window) is turned into at most one Portuguese
// message, chosen by the error's kind and text. This is the handler's rule table; the
// desktop program shows the message in a box and, for a lost connection, reconnects.

#include <QString>
#include <exception>

#include "base/Messages.h"

namespace kumba {

// The kinds of error the handler tells apart.
enum class ErrorKind {
    RecordSet,     // the record-set layer: a missing field, a closed record set, a key...
    Conversion,    // a text that is not a valid number or date
    MemoryAccess,  // abandoned silently
    Other,         // everything else, the database driver's errors among them
};

struct AppExceptionMessage {
    bool show = false;  // false: the action is abandoned without a message
    QString title;
    QString text;  // line breaks are single carriage returns
    MessageIcon icon = MessageIcon::Information;
    // The connection was lost: after the message, close the session's connection and open
    // it again.
    bool reconnect = false;
    // The rule of the record-set table that chose the message (1 to 22), 0 for the other
    // kinds.
    int rule = 0;
};

// The message for an error of the given kind and message text.
AppExceptionMessage mensagemDaExcecao(ErrorKind kind, const QString& message);

// The kind and text of an error thrown by the program: the database driver's errors
// (fb::Error) are "other" errors; a formatter or number conversion failure is a
// conversion error; the record layer's logic errors (a field not found, a closed record
// set) are record-set errors.
struct ClassifiedError {
    ErrorKind kind = ErrorKind::Other;
    QString message;
    // Errors that carry their own box (the connection could not be configured).
    QString ownTitle;
};
ClassifiedError classificaErro(const std::exception& error);

// The message for a thrown error, classified as above.
AppExceptionMessage mensagemDaExcecao(const std::exception& error);
// The message for any thrown error (an unknown one counts as an "other" error).
AppExceptionMessage mensagemDaExcecao(const std::exception_ptr& error);

}  // namespace kumba
