#pragma once

// The main window: the banner with "Sair", the group bar with the generation and
// parameter buttons, the working area where the one child window opens (between two
// side panels), and the status bar with the year, the client and the version. It opens
// the database connection when it is first shown.

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace kumba {

class DatabaseSession;
struct Programa;

class TFrmPrincipalKUMBA : public QMainWindow {
    Q_OBJECT

  public:
    explicit TFrmPrincipalKUMBA(Programa& programa, QWidget* parent = nullptr);
    ~TFrmPrincipalKUMBA() override;

    // The caption for the program file: "ZEFRA 8.0 - MÓDULO TCE-TO - Atualizado dia " +
    // its date and time + " - Versão: " + version, or "FrmPrincipalKUMBA" when the file
    // does not exist; " (Debug)" after it in debug mode.
    static QString tituloDoPrograma(const QString& arquivoDoPrograma, bool debug);
    // The width of each side panel for a window `largura` pixels wide.
    static int larguraLateral(int largura);

    // Opens a window as the single child of the main window, closing the one open.
    // `cria` makes the window with the given parent.
    QWidget* ABRE(const std::function<QWidget*(QWidget* parent)>& cria);
    // The child window open, if any.
    QWidget* filho() const { return filho_; }

    // The buttons.
    void GeradorXML();
    void LogDeErros();
    void Remessas();  // desktop/TFrmRemessas.h
    void CadVinculo();
    void VinculoTCE();
    void OrgUnidReceitas();
    void ReceitasDeducao();
    void Publicacao();
    void TipoUnidOrcam();
    void TipoContaBanc();
    void TipoFichaExtra();
    void Sair();

    // First showing: opens the connection and reads the year and the client. False when
    // the connection failed (the program then ends, after a message that gives the cause).
    bool conecta();
    // Opens the session from the settings; empty when it opened, else the cause (a missing
    // ZEFRA.INI, the engine's message).
    static QString abreConexao(DatabaseSession& sessao);
    // "Erro ao Conectar com a Base de Dados!" + "O Módulo será Finalizado!!", then the
    // cause and how to choose another installation.
    static QString mensagemDeConexao(const QString& causa);
    // Imports the court's link catalogue when the database lacks it (on first showing).
    void importaCatalogoDeVinculos();

    QToolButton* botao(const QString& texto) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* criaBanner();
    QWidget* criaBarraDeGrupos();
    void criaBarraDeStatus();
    void ajustaLaterais();
    void filhoDestruido();

    Programa& programa_;
    QWidget* pnEsquerdo_ = nullptr;
    QWidget* pnDireito_ = nullptr;
    QWidget* pnFundo_ = nullptr;
    QWidget* area_ = nullptr;
    QStackedLayout* pilha_ = nullptr;
    QLabel* stbVersao_ = nullptr;
    QLabel* stbExercicio_ = nullptr;
    QLabel* stbCliente_ = nullptr;
    QPointer<QWidget> filho_;
    std::vector<QToolButton*> botoes_;
    bool mostrada_ = false;
    bool abrindo_ = false;
    bool catalogoVerificado_ = false;
};

}  // namespace kumba
