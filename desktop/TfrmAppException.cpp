#include "desktop/TfrmAppException.h"

#include <QWidget>

#include "app/DatabaseSession.h"
#include "desktop/Caixas.h"
#include "errors/AppException.h"

static void initImages() { Q_INIT_RESOURCE(images); }

namespace kumba {

void carregaImagens() { initImages(); }

TfrmAppException& TfrmAppException::instancia() {
    static TfrmAppException handler;
    return handler;
}

void TfrmAppException::AppException(QObject* Sender, const std::exception_ptr& E) {
    const AppExceptionMessage message = mensagemDaExcecao(E);
    QWidget* parent = QApplication::activeWindow();
    if (!parent) parent = qobject_cast<QWidget*>(Sender);
    if (message.show) caixas().mensagem(parent, {message.title, message.text, message.icon});
    if (!message.reconnect || !session_ || reconnecting_) return;
    // A lost connection: the session's connection is closed and opened again. A failure
    // to reopen is shown like any other error.
    reconnecting_ = true;
    try {
        session_->close();
        session_->open();
    } catch (...) {
        const AppExceptionMessage failure = mensagemDaExcecao(std::current_exception());
        if (failure.show) caixas().mensagem(parent, {failure.title, failure.text, failure.icon});
    }
    reconnecting_ = false;
}

KumbaApplication::KumbaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: the platform would append it to every window and box title, whose
    // texts must be exactly the program's own ("Atenção", "Erro", the main caption).
    setApplicationName(QStringLiteral("TCE-TO"));
    carregaImagens();
    setWindowIcon(QIcon(QStringLiteral(":/kumba/kumba.png")));
}

bool KumbaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TfrmAppException::instancia().AppException(receiver, std::current_exception());
    }
    return false;
}

}  // namespace kumba
