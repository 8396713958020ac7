/*
 * Sends each front-end call of a run to the window's thread through naJanela. Messages and reports
 * block the run until the window has handled them, and every other call is queued. File progress
 * is not queued: fileProgress stores the latest value under the mutex, and aplicaProgresso, on the
 * window's thread, takes and draws it.
 */
#include "desktop/GeradorFrontEnd.h"

#include <QThread>

#include "desktop/TFrmGerador.h"
#include "generation/ReportDocument.h"

namespace kumba {

GeradorFrontEnd::GeradorFrontEnd(TFrmGerador& janela) : janela_(janela) {}

GeradorFrontEnd::~GeradorFrontEnd() = default;

template <typename Call>
void GeradorFrontEnd::naJanela(Call call, bool wait) {
    // On the window's own thread the call runs directly, because a blocking queued call to the
    // thread that is already running would wait on itself forever.
    if (QThread::currentThread() == contexto_.thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(&contexto_, std::move(call),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void GeradorFrontEnd::showMessage(const RunMessage& message) {
    // Capturing the message by reference holds because wait is true: the caller, and its message,
    // stay alive until the lambda has run.
    naJanela([this, &message] { janela_.mostraMensagem(message); }, true);
}

void GeradorFrontEnd::previewReport(const ReportDocument& report) {
    naJanela([this, &report] { janela_.mostraRelatorio(report); }, true);
}

void GeradorFrontEnd::setInputsEnabled(bool enabled) {
    // Queued calls run after this method has returned, so they capture their arguments by value
    // and never by reference.
    naJanela([this, enabled] { janela_.habilitaEntradas(enabled); }, false);
}

void GeradorFrontEnd::statusCleared() {
    naJanela([this] { janela_.limpaStatus(); }, false);
}

void GeradorFrontEnd::statusRowAdded(int row, const StatusRow& status) {
    naJanela([this, row, status] { janela_.adicionaLinha(row, status); }, false);
}

void GeradorFrontEnd::statusRowChanged(int row, const StatusRow& status) {
    naJanela([this, row, status] { janela_.alteraLinha(row, status); }, false);
}

void GeradorFrontEnd::overallProgress(int position, int total) {
    naJanela([this, position, total] { janela_.progressoGeral(position, total); }, false);
}

void GeradorFrontEnd::fileProgress(int row, qint64 position, qint64 total, bool visible) {
    {
        std::lock_guard lock(mutex_);
        // Each call overwrites whatever value is still undrawn, so a burst of calls between two
        // timer ticks leaves only the last one.
        progresso_ = {row, position, total, visible, true};
    }
    // A run on the window's own thread (tests, tools) sees its progress at once.
    if (QThread::currentThread() == contexto_.thread()) aplicaProgresso();
}

void GeradorFrontEnd::aplicaProgresso() {
    Progresso p;
    {
        std::lock_guard lock(mutex_);
        // If the row is not in the list yet (its statusRowAdded is still queued), novo stays true
        // and a later tick draws the value once the row exists.
        if (!progresso_.novo || !janela_.temLinha(progresso_.row)) return;
        progresso_.novo = false;
        p = progresso_;
    }
    // The bar is drawn outside the lock, so the run's thread never waits for painting.
    janela_.progressoArquivo(p.row, p.position, p.total, p.visible);
}

void GeradorFrontEnd::showWait(const QString& caption, const QString& text) {
    naJanela([this, caption, text] { janela_.mostraAguarde(caption, text); }, false);
}

void GeradorFrontEnd::hideWait() {
    naJanela([this] { janela_.escondeAguarde(); }, false);
}

}  // namespace kumba
