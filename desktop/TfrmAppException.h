#pragma once

// The application-wide error handler: every error that escapes an action (a button, a
// generation run, a window) ends that action and reaches AppException, which shows the
// Portuguese message of the handler's rule table (errors/AppException.h) and, when the
// connection was lost, closes and opens the session's connection again.

#include <QApplication>
#include <QObject>
#include <exception>

namespace kumba {

class DatabaseSession;

class TfrmAppException : public QObject {
    Q_OBJECT

  public:
    // The program's one handler.
    static TfrmAppException& instancia();

    // The session whose connection a lost connection reopens (none: no reconnect).
    void setSessao(DatabaseSession* session) { session_ = session; }

    // Shows at most one message for `E` and returns; the action that raised it is over.
    void AppException(QObject* Sender, const std::exception_ptr& E);

  private:
    TfrmAppException() = default;
    DatabaseSession* session_ = nullptr;
    bool reconnecting_ = false;
};

// The program's application object: an error that escapes an event handler goes to the
// handler instead of ending the program.
class KumbaApplication : public QApplication {
  public:
    KumbaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's pictures (kept in the library's resources).
void carregaImagens();

}  // namespace kumba
