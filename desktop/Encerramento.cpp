#include "desktop/Encerramento.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <thread>

#include "desktop/Caixas.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "generation/SignalWatcher.h"

namespace kumba {

namespace {

constexpr int kCancelado = 130;
// How long the window's thread has, after a signal, to close what is open and let the run
// wind down (a run stops within a few tenths of a second); the program then ends anyway.
constexpr auto kPrazo = std::chrono::milliseconds(1500);

std::atomic_bool g_prazoCorrendo{false};
std::atomic_bool g_terminado{false};

// The program ends at the end of the term even if the window's thread is still held.
void marcaPrazo() {
    if (g_prazoCorrendo.exchange(true)) return;
    std::thread([] {
        std::this_thread::sleep_for(kPrazo);
        if (g_terminado) return;
        // Nothing was committed by what was still running: the database rolls it back.
        static const char kAviso[] =
            "kumba: encerrado pelo sinal sem esperar a janela, ocupada com o banco de dados.\n";
        [[maybe_unused]] const auto escrito = ::write(STDERR_FILENO, kAviso, sizeof kAviso - 1);
        ::_exit(kCancelado);
    }).detach();
}

}  // namespace

void encerraComSinais(SignalWatcher& watcher) {
    watcher.takeOver();
    // On the watcher's thread, after it stopped the runs it knows.
    watcher.setHandler([] {
        marcaPrazo();
        QMetaObject::invokeMethod(
            qApp, [] { encerraPorSinal(); }, Qt::QueuedConnection);
    });
}

void encerraPorSinal() {
    silenciaCaixas();
    // Each open dialog returns from its own loop; a dialog closed here may take others with it.
    QList<QPointer<QWidget>> abertas;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isVisible() && !qobject_cast<QMainWindow*>(janela)) abertas << janela;
    for (const QPointer<QWidget>& janela : abertas) {
        if (!janela || !janela->isVisible()) continue;
        if (auto* dialogo = qobject_cast<QDialog*>(janela.data()))
            dialogo->reject();
        else
            janela->close();
    }
    QCoreApplication::exit(kCancelado);
}

int terminaPrograma(TFrmPrincipalKUMBA& principal, int status) {
    // A run in progress (the window's Sair, or a signal) winds down before the session ends.
    principal.close();
    const SignalWatcher* watcher = SignalWatcher::current();
    if (watcher && watcher->received()) status = kCancelado;
    g_terminado = true;
    return status;
}

}  // namespace kumba
