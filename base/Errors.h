#pragma once

// What aborts an action. Every error the program throws is a kumba::Error: its message()
// is for the user (Portuguese), its title() the title of the box that shows it (empty:
// the handler chooses). The handler (errors/AppException) turns each into at most one
// message; expected failures are values instead (base/Result.h), and a programmer's
// mistake is an assertion.

#include <QString>
#include <stdexcept>

namespace kumba {

class Error : public std::runtime_error {
  public:
    explicit Error(const QString& message, QString title = {})
        : std::runtime_error(message.toStdString()), message_(message), title_(std::move(title)) {}
    const QString& message() const { return message_; }
    const QString& title() const { return title_; }

  private:
    QString message_;
    QString title_;
};

// The run was cancelled where no query was there to interrupt: the run stops as for any
// cancel (nothing is reported).
class RunCancelled : public Error {
  public:
    RunCancelled() : Error(QStringLiteral("Geração cancelada.")) {}
};

// A file that could not be written (a full disk, a folder without permission): the
// writer's message, for the user.
class FileWriteError : public Error {
  public:
    using Error::Error;
};

// A folder that must exist and cannot be created.
class FolderError : public Error {
  public:
    using Error::Error;
};

// A value that cannot be read as a date or a number where one is required.
class FormatError : public Error {
  public:
    explicit FormatError(const QString& message) : Error(message) {}
    explicit FormatError(const std::string& message) : Error(QString::fromStdString(message)) {}
    explicit FormatError(const char* message) : Error(QString::fromUtf8(message)) {}
};

}  // namespace kumba
