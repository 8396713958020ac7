/*
 * Stands in for the program's dialog boxes in window tests and gives the tests their shared setup
 * and waiting. CaixasDeTeste records each message, question, report text, long text and folder
 * request instead of showing a box, and answers questions from a queue it consumes front first.
 * instalacaoDemo builds one demo installation lazily per process and repoints the program folder
 * at it on every call. quandoModal polls every 5 ms for a visible modal window of a named class
 * and hands it to an action. espera pumps events, deferred deletions included, until a condition
 * holds or the time runs out.
 */
#include "tests/gui/GuiTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/Settings.h"
#include "demo/DemoInstallation.h"
#include "generation/Conferencia.h"
#include "generation/ReportDocument.h"

namespace kumba::test {

void CaixasDeTeste::mensagem(QWidget*, const RunMessage& message) { mensagens.push_back(message); }

bool CaixasDeTeste::pergunta(QWidget*, const QString& title, const QString& text) {
    perguntas.push_back({title, text});
    // With no scripted answer left, the question is declined at once. A test that scripts nothing
    // therefore sees every question answered No.
    if (respostas.empty()) return false;
    const bool answer = respostas.front();
    respostas.pop_front();
    return answer;
}

void CaixasDeTeste::visualiza(QWidget*, const ReportDocument& report) {
    relatorios << report.toPlainText();
}

void CaixasDeTeste::texto(QWidget*, const QString&, const QString& text) { textos << text; }

void CaixasDeTeste::conferencia(QWidget*, const Conferencia& conferencia,
                                const std::function<bool(const QString&)>&) {
    textos << conferencia.texto();
}

QString CaixasDeTeste::escolhePasta(QWidget*, const QString&, const QString&) {
    ++pastasPedidas;
    return pastaEscolhida;
}

QString instalacaoDemo() {
    // Being static, the folder outlives every test and is removed at program exit, unless
    // KUMBA_KEEP_TEST_FILES is non-empty.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        dir->setAutoRemove(qEnvironmentVariableIsEmpty("KUMBA_KEEP_TEST_FILES"));
        demo::DemoOptions options;
        options.folder = dir->path();
        options.year = 2017;
        // The windows are tried on the data with its faults (an entity without its unit,
        // deductions to relate, a run that logs problems).
        options.problems = true;
        demo::createDemoInstallation(options);
    }
    // This is set on every call, not only the first, so a test that pointed the program elsewhere
    // gets the demo back.
    setProgramFolder(dir->path());
    return dir->path();
}

void quandoModal(const char* classe, std::function<void(QWidget*)> acao) {
    auto* timer = new QTimer;
    // The class name is copied into a QByteArray, so the lambda does not depend on the caller's
    // pointer staying valid.
    QObject::connect(timer, &QTimer::timeout, [timer, classe = QByteArray(classe), acao] {
        QWidget* modal = QApplication::activeModalWidget();
        // Until a matching modal is visible, the timer keeps firing every 5 ms.
        if (!modal || !modal->inherits(classe.constData()) || !modal->isVisible()) return;
        // The timer is stopped before the action runs. If the action spins its own event loop, the
        // timer cannot fire again and run the action twice.
        timer->stop();
        timer->deleteLater();
        acao(modal);
    });
    timer->start(5);
}

bool espera(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Elapsed time is checked only after the condition fails, so a condition already true
        // returns true even when ms is 0.
        if (clock.elapsed() > ms) return false;
        // Each round processes events for up to 20 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Windows closed with deleteLater go now, as they would in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace kumba::test
