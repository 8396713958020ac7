/*
 * Turns a database error text into message boxes for a window. A lock conflict, recognised by any
 * of three engine phrases regardless of case, gets one warning that the row is busy, and the
 * program goes on. Any other text goes to traduzErroBD; its messages are shown in order, and the
 * first one marked to end the program runs the hook from setFimDoPrograma, or else closes every
 * window and exits with status 1. The result is true in every case.
 */
#include "desktop/parameters/TraduzErro.h"

#include <QApplication>
#include <QWidget>

#include "desktop/Caixas.h"
#include "errors/TraduzErroBD.h"

namespace kumba {

namespace {
std::function<void()>& fimDoPrograma() {
    // A function-local static, so the hook exists on first use whatever the order of static
    // initialisation; it stays empty until setFimDoPrograma.
    static std::function<void()> fim;
    return fim;
}
}  // namespace

void setFimDoPrograma(std::function<void()> fim) { fimDoPrograma() = std::move(fim); }

bool conflitoDeTrava(const QString& erro) {
    // Uppercased so the phrases match however the engine capitalises its text.
    const QString texto = erro.toUpper();
    for (const char* sinal :
         {"LOCK TIME-OUT ON WAIT TRANSACTION", "LOCK CONFLICT ON NO WAIT TRANSACTION",
          "UPDATE CONFLICTS WITH CONCURRENT UPDATE"})
        if (texto.contains(QLatin1String(sinal))) return true;
    return false;
}

bool TRADUZ_ERRO_BD(QWidget* parent, const QString& erro) {
    if (conflitoDeTrava(erro)) {
        QCoreApplication::processEvents();
        caixas().mensagem(
            parent, {QString::fromUtf8("Atenção"),
                     QString::fromUtf8(
                         "Outro usuário ou programa está alterando este mesmo registro neste "
                         "momento.\rA operação foi cancelada e nada foi gravado; suas alterações "
                         "continuam na tela.\rAguarde alguns instantes e tente novamente.") +
                         "\r\rDescrição do problema: \r" + erro,
                     MessageIcon::Warning});
        return true;
    }
    // The block reading is handed over as a callable rather than read here.
    const auto mensagens = traduzErroBD(erro, [] { return leBloqueioDoBanco(); });
    for (const MensagemDoErroBD& m : mensagens) {
        QCoreApplication::processEvents();
        caixas().mensagem(parent, m.mensagem);
        if (!m.encerraPrograma) continue;
        // Nothing committed is touched: the caller's transaction rolls back as the
        // event loops unwind.
        if (fimDoPrograma()) {
            fimDoPrograma()();
        } else {
            QApplication::closeAllWindows();
            QCoreApplication::exit(1);
        }
        // Nothing after the message that ends the program is shown.
        break;
    }
    return true;
}

}  // namespace kumba
