#pragma once

// "Localizar instalação": shown before the main window when nothing names the
// installation (no --home, no ZEFRA_HOME, no ZEFRA.INI beside the program, no installation
// chosen before), when the one chosen before has lost its ZEFRA.INI, or when the user asks
// for it (`kumba --localizar`). Three ways to an installation:
//   - an existing folder with the suite's ZEFRA.INI, opened as the program opens it;
//   - a suite database (a file of this machine, or a server and the path on it), for which
//     the window writes a ZEFRA.INI in a folder of the program's own;
//   - the demo installation, laid out in a folder.
// "Testar conexão" tries the choice and shows the cause of a failure under the program's
// own message; "OK" tries it, then keeps the folder for this user (also for sicapto). A
// password typed here lives only in memory while the program runs.

#include <QDialog>
#include <QString>
#include <functional>
#include <thread>

#include "app/Installation.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kumba {

// Why kumba must ask for its installation before the main window opens, or empty when it
// need not: `arguments` are the program's (`--localizar` asks for the window).
QString motivoParaLocalizar(const QStringList& arguments);
// The reason when nothing names an installation.
QString motivoSemInstalacao();

class TFrmLocalizaInstalacao : public QDialog {
    Q_OBJECT

  public:
    enum class Opcao { Existente, Base, Demonstracao };

    explicit TFrmLocalizaInstalacao(const QString& motivo, QWidget* parent = nullptr);
    ~TFrmLocalizaInstalacao() override;

    // The installation's folder once the window was accepted.
    const QString& pastaEscolhida() const { return pastaEscolhida_; }

    // "Testar conexão" and "OK"; both work on a thread of their own and end with the
    // window's status text (and, for OK, the window accepted).
    void testaConexao();
    void confirma();
    // A check or the demo's layout is in progress (the buttons are disabled meanwhile).
    bool ocupada() const { return ocupada_; }
    // The status text under the choices.
    QString situacao() const;

    void escolheOpcao(Opcao opcao);
    Opcao opcao() const;

    // The folder the demo is laid out in when nothing else is given.
    static QString pastaPadraoDaDemonstracao();
    // The program's own folder for a ZEFRA.INI written here when nothing else is given.
    static QString pastaPadraoDoPrograma();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // What the choices say, read on the window's thread for the work thread.
    struct Pedido {
        Opcao opcao = Opcao::Demonstracao;
        QString pastaExistente;
        bool servidor = false;
        QString arquivo;
        QString servidorNome;
        QString caminho;
        QString pastaPrograma;
        QString pastaDemo;
    };
    struct Resultado {
        Opcao opcao = Opcao::Demonstracao;
        InstallationCheck check;
        QString pasta;           // the installation's folder tried
        QString aviso;           // said after a success (the court's tables to copy, ...)
        QString ini;             // Base: the ZEFRA.INI text to write on OK
        bool criarDemo = false;  // Demonstracao: nothing there yet; laid out on OK
    };

    void criaControles(const QString& motivo);
    void atualizaOpcoes();
    void usaCredenciais();
    // Runs `trabalho` on a thread; `fim` gets its result back on the window's thread.
    void executa(std::function<Resultado()> trabalho, std::function<void(Resultado)> fim);
    Pedido pedido() const;
    // On the work thread: the choice tried as the program opens an installation.
    static Resultado tenta(const Pedido& pedido, bool paraConfirmar);
    void mostraResultado(const Resultado& resultado);
    void mostraSituacao(const QString& texto, bool erro);
    void terminaConfirmacao(Resultado resultado);
    void setOcupada(bool ocupada);

    QRadioButton* rbExistente_ = nullptr;
    QLineEdit* edtPastaExistente_ = nullptr;
    QRadioButton* rbBase_ = nullptr;
    QRadioButton* rbArquivo_ = nullptr;
    QRadioButton* rbServidor_ = nullptr;
    QLineEdit* edtArquivo_ = nullptr;
    QLineEdit* edtServidor_ = nullptr;
    QLineEdit* edtCaminhoServidor_ = nullptr;
    QLineEdit* edtPastaPrograma_ = nullptr;
    QRadioButton* rbDemonstracao_ = nullptr;
    QLineEdit* edtPastaDemo_ = nullptr;
    QLineEdit* edtUsuario_ = nullptr;
    QLineEdit* edtSenha_ = nullptr;
    QLabel* lblSituacao_ = nullptr;
    QPushButton* btnTestar_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
    std::vector<QWidget*> detalhesExistente_;
    std::vector<QWidget*> detalhesBase_;
    std::vector<QWidget*> detalhesDemo_;

    std::thread trabalho_;
    bool ocupada_ = false;
    QString pastaEscolhida_;
};

// Shows the window when kumba needs it (see motivoParaLocalizar) and makes the chosen
// folder the program's. False when the user cancelled: the program then ends.
bool localizaInstalacao(const QStringList& arguments);

}  // namespace kumba
