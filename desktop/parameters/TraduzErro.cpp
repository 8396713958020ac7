#include "desktop/parameters/TraduzErro.h"

#include <QApplication>
#include <QWidget>

#include "desktop/Caixas.h"
#include "errors/TraduzErroBD.h"

namespace kumba {

namespace {
std::function<void()>& fimDoPrograma() {
    static std::function<void()> fim;
    return fim;
}
}  // namespace

void setFimDoPrograma(std::function<void()> fim) { fimDoPrograma() = std::move(fim); }

bool TRADUZ_ERRO_BD(QWidget* parent, const QString& erro) {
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
        break;
    }
    return true;
}

}  // namespace kumba
