/*
 * Holds the generator window. A generation (gerar) or a check (conferir) runs on a QThread worker
 * with the window's own database session. The run's calls come back through GeradorFrontEnd, and
 * terminou or conferiu, queued on the window's thread when the worker finishes, delete the worker
 * and set the buttons. worker_ being non-null is the single "busy" state: each entry point returns
 * early while it is set. cancelado_, erro_, resultado_ and conferencia_ are written by the worker
 * and read only after it has finished. A 40 ms timer pulls the file progress the run leaves in the
 * front end.
 */
#include "desktop/TFrmGerador.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "desktop/Caixas.h"
#include "desktop/Empacotamento.h"
#include "desktop/GeradorFrontEnd.h"
#include "desktop/Programa.h"
#include "desktop/TfrmAguardeVista.h"
#include "desktop/TfrmAppException.h"
#include "files/GeneratorTable.h"
#include "generation/FileGenerator.h"
#include "generation/ModuleSettings.h"
#include "generation/Referencia.h"
#include "generation/RunComparison.h"
#include "generation/SignalWatcher.h"
#include "sicap/Funcoes.h"

namespace kumba {

namespace {

// Teal bars whose percentage reads wherever the bar has reached: a dark teal text over
// a light teal fill (about 6.6:1 on the fill, 14:1 on the white).
const QString kEstiloBarraArquivo = QStringLiteral(
    "QProgressBar { border: 1px solid #008080; border-radius: 2px; background: white;"
    " color: #003333; font-family: Tahoma; font-weight: bold; text-align: center; }"
    "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    " stop:0 #bfe6e6, stop:0.5 #66c2c2, stop:1 #bfe6e6); }");

// These column positions follow the six header labels and kLarguras.
enum Coluna { kArquivo, kStatus, kTipo, kRegistros, kData, kTamanho };

QLabel* rotulo(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TFrmGerador::TFrmGerador(Programa& programa, QWidget* parent)
    : QWidget(parent), programa_(programa), sessao_(std::make_unique<DatabaseSession>()) {
    setObjectName(QStringLiteral("FrmGerador"));
    setWindowTitle("TCE-TO (" + VERSAO_EXE() + ")");
    // The front end is created before the run, which is built with it, the window's session, the
    // program's log and the generator table.
    frontEnd_ = std::make_unique<GeradorFrontEnd>(*this);
    run_ =
        std::make_unique<GenerationRun>(*sessao_, programa_.CdsLog, *frontEnd_, generatorTable());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);

    PnTitulo_ = new QLabel(QStringLiteral("   GERADOR XML (LAYOUT SICAP )"), this);
    PnTitulo_->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo_->setMinimumHeight(36);
    PnTitulo_->setStyleSheet(QStringLiteral(
        "#PnTitulo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #103a68,"
        " stop:1 #008080); color: white; font-weight: bold; font-size: 15pt; }"));
    layout->addWidget(PnTitulo_);

    auto* entradas = new QGridLayout;
    entradas->setContentsMargins(10, 4, 10, 0);
    entradas->setHorizontalSpacing(12);
    entradas->setVerticalSpacing(2);
    CbRef_ = new QComboBox(this);
    CbRef_->setObjectName(QStringLiteral("CbRef"));
    CbRef_->setEditable(false);
    CbRef_->setMaxVisibleItems(9);
    CbRef_->addItems(referenceItems());
    // The reference starts unchosen, so conferir rejects it until the user picks one.
    CbRef_->setCurrentIndex(-1);
    CbRef_->setMinimumWidth(180);
    CbEnt_ = new QComboBox(this);
    CbEnt_->setObjectName(QStringLiteral("CbEnt"));
    CbEnt_->setEditable(false);
    CbEnt_->setMinimumWidth(420);
    CbEnt_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EdtLocal_ = new QLineEdit(this);
    EdtLocal_->setObjectName(QStringLiteral("EdtLocal"));
    EdtLocal_->setMinimumWidth(420);
    sb_ = new QToolButton(this);
    sb_->setObjectName(QStringLiteral("sb"));
    sb_->setIcon(QIcon(QStringLiteral(":/kumba/pasta.png")));
    sb_->setToolTip(QStringLiteral("Selecione onde o Arquivo será Gerado"));
    entradas->addWidget(rotulo(QStringLiteral("Referência"), CbRef_), 0, 0);
    entradas->addWidget(rotulo(QStringLiteral("Entidade"), CbEnt_), 0, 1, 1, 2);
    entradas->addWidget(CbRef_, 1, 0);
    entradas->addWidget(CbEnt_, 1, 1, 1, 2);
    entradas->addWidget(rotulo(QStringLiteral("Caminho onde os Arquivos serão Gerados"), EdtLocal_),
                        2, 0, 1, 3);
    auto* pasta = new QHBoxLayout;
    pasta->setSpacing(2);
    pasta->addWidget(EdtLocal_, 1);
    pasta->addWidget(sb_);
    entradas->addLayout(pasta, 3, 0, 1, 2);
    entradas->setColumnStretch(2, 1);
    layout->addLayout(entradas);

    lstArqs_ = new QTableWidget(0, 6, this);
    lstArqs_->setObjectName(QStringLiteral("lstArqs"));
    lstArqs_->setHorizontalHeaderLabels(
        {QStringLiteral("Arquivo"), QStringLiteral("Status"), QStringLiteral("Tipo de Arquivo"),
         QStringLiteral("Registros"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    for (int c = 0; c < 6; ++c) lstArqs_->setColumnWidth(c, kLarguras[c]);
    lstArqs_->setShowGrid(true);
    lstArqs_->verticalHeader()->hide();
    lstArqs_->verticalHeader()->setDefaultSectionSize(20);
    lstArqs_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lstArqs_->horizontalHeader()->setHighlightSections(false);
    lstArqs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArqs_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstArqs_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstArqs_->setIconSize(QSize(16, 16));
    // The columns keep their widths: the list uses the small font their texts were made for.
    QFont pequena = lstArqs_->font();
    // The font is capped at 8 pt: a 9 pt default becomes 8, and a 7.5 pt one stays 7.5.
    pequena.setPointSizeF(std::min<qreal>(pequena.pointSizeF(), 8.0));
    lstArqs_->setFont(pequena);
    lstArqs_->horizontalHeader()->setFont(pequena);
    // Every resize of the list's visible area reaches eventFilter, which refits the first column.
    lstArqs_->viewport()->installEventFilter(this);
    auto* lista = new QVBoxLayout;
    lista->setContentsMargins(10, 4, 10, 0);
    lista->addWidget(lstArqs_, 1);

    auto* legenda = new QGridLayout;
    legenda->setHorizontalSpacing(4);
    legenda->setVerticalSpacing(2);
    const struct {
        int icone;
        const char* texto;
    } kLegenda[] = {
        {kIconSucesso, "Arquivo Gerado com Sucesso"},
        {kIconIndicativo, "Arquivo Criado com Erros Indicativos"},
        {kIconImpeditivo, "Arquivo Criado com Erros Impeditivos"},
        {kIconSemRegistros, "Arquivo sem Registros"},
    };
    int posicao = 0;
    for (const auto& item : kLegenda) {
        auto* icone = new QLabel(this);
        icone->setPixmap(iconeDeStatus(item.icone).pixmap(16, 16));
        auto* texto = new QLabel(QString::fromUtf8(item.texto), this);
        texto->setObjectName("lblLegenda" + QString::number(item.icone));
        // Two rows of two.
        legenda->addWidget(icone, posicao / 2, (posicao % 2) * 2);
        legenda->addWidget(texto, posicao / 2, (posicao % 2) * 2 + 1);
        ++posicao;
    }
    legenda->setColumnMinimumWidth(1, 260);
    legenda->setColumnStretch(4, 1);
    lista->addLayout(legenda);
    layout->addLayout(lista, 1);

    auto* geral = new QVBoxLayout;
    geral->setContentsMargins(10, 4, 10, 0);
    geral->setSpacing(2);
    p3_ = new QProgressBar(this);
    p3_->setObjectName(QStringLiteral("p3"));
    // With a range of 0..1 at 0 the bar shows empty until progressoGeral gives the real total.
    p3_->setRange(0, 1);
    p3_->setValue(0);
    p3_->setStyleSheet(kEstiloBarraArquivo);
    geral->addWidget(rotulo(
        QStringLiteral("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"),
        p3_));
    geral->addWidget(p3_);
    layout->addLayout(geral);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    botoes->addStretch(1);
    RzBitBtn1_ = new QPushButton(QIcon(QStringLiteral(":/kumba/gerar.png")),
                                 QStringLiteral("&Gerar Arquivos"), this);
    RzBitBtn1_->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2_ = new QPushButton(QIcon(QStringLiteral(":/kumba/cancelar.png")),
                                 QStringLiteral("Cancela&r"), this);
    RzBitBtn2_->setObjectName(QStringLiteral("RzBitBtn2"));
    btnComparar_ = new QPushButton(QStringLiteral("Comparar com a geração anterior"), this);
    btnComparar_->setObjectName(QStringLiteral("btnComparar"));
    btnComparar_->setToolTip(
        QStringLiteral("Mostra o que mudou desde a geração anterior desta referência: registros "
                       "incluídos, excluídos e alterados e as diferenças nos totais."));
    btnComparar_->setEnabled(false);
    botoes->addWidget(btnComparar_);
    btnEmpacotar_ = new QPushButton(QStringLiteral("Empacotar"), this);
    btnEmpacotar_->setObjectName(QStringLiteral("btnEmpacotar"));
    btnEmpacotar_->setToolTip(QStringLiteral(
        "Grava ao lado da pasta o zip desta geração para enviar ao tribunal e o registra em "
        "\"Remessas\"."));
    btnEmpacotar_->setEnabled(false);
    botoes->addWidget(btnEmpacotar_);
    btnConferir_ = new QPushButton(QStringLiteral("Con&ferir"), this);
    btnConferir_->setObjectName(QStringLiteral("btnConferir"));
    btnConferir_->setToolTip(
        QStringLiteral("Lista de uma vez todos os problemas da referência e da entidade "
                       "escolhidas, sem gerar nem alterar nada."));
    btnConferir_->setMinimumSize(110, 34);
    botoes->addWidget(btnConferir_);
    for (QPushButton* b : {RzBitBtn1_, RzBitBtn2_}) {
        b->setIconSize(QSize(20, 20));
        b->setMinimumSize(150, 34);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);

    // A few dozen times a second: a bar that moves smoothly, and time left for the user.
    progresso_ = new QTimer(this);
    // 40 ms is 25 draws a second.
    progresso_->setInterval(40);
    connect(progresso_, &QTimer::timeout, this, [this] { frontEnd_->aplicaProgresso(); });

    connect(RzBitBtn1_, &QPushButton::clicked, this, &TFrmGerador::gerar);
    connect(RzBitBtn2_, &QPushButton::clicked, this, &TFrmGerador::cancelar);
    connect(sb_, &QToolButton::clicked, this, &TFrmGerador::escolhePasta);
    connect(btnComparar_, &QPushButton::clicked, this, &TFrmGerador::comparaComAnterior);
    connect(btnConferir_, &QPushButton::clicked, this, &TFrmGerador::conferir);
    connect(btnEmpacotar_, &QPushButton::clicked, this, [this] {
        // Packaging needs an idle window and an assurance from an earlier run; otherwise the click
        // does nothing.
        if (!worker_ && run_->assurance()) empacotaGeracao(this, run_->assurance()->runFolder());
    });
    run_->setKeepsPreviousRun(true);
}

TFrmGerador::~TFrmGerador() {
    // Any running worker is stopped and waited for first, so the run never outlives the window,
    // the session or the front end it uses.
    paraGeracao();
    if (SignalWatcher* vigia = SignalWatcher::current()) vigia->remove(run_.get());
    escondeAguarde();
}

bool TFrmGerador::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstArqs_->viewport() && event->type() == QEvent::Resize) ajustaColunas();
    return QWidget::eventFilter(watched, event);
}

void TFrmGerador::ajustaColunas() {
    int outras = 0;
    // This sums the default widths of the five other columns.
    for (int c = kStatus; c <= kTamanho; ++c) outras += kLarguras[c];
    // The longest name the list can show, with its icon and the cell's margins.
    const QFontMetrics medida(lstArqs_->font());
    int nome = 0;
    for (const GeneratorStep& step : generatorTable()) {
        const FileGenerator& g = step.generator;
        nome = std::max(
            nome, medida.horizontalAdvance(g.statusName.isEmpty() ? g.fileName : g.statusName));
    }
    // The 16 pixels are the cell's margins around the icon and text.
    const int minimo = nome + lstArqs_->iconSize().width() + 16;
    const int livre = lstArqs_->viewport()->width() - outras;
    // The first column is bounded between the longest name (or its default width, if smaller) and
    // its default width. For example, with a default of 300, a minimum of 250 and 200 pixels free,
    // the column gets 250; with 400 free it gets 300.
    lstArqs_->setColumnWidth(
        kArquivo, std::clamp(livre, std::min(minimo, kLarguras[kArquivo]), kLarguras[kArquivo]));
}

QIcon TFrmGerador::iconeDeStatus(int index) const {
    // A negative index means "no icon" and gives an empty one.
    if (index < 0) return {};
    return QIcon(":/kumba/status" + QString::number(index) + ".png");
}

void TFrmGerador::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show fills the lists, so hiding and showing again keeps the user's choices.
    if (inicializada_) return;
    inicializada_ = true;
    inicializa();
}

void TFrmGerador::inicializa() {
    DatabaseSession& DM = programa_.DM;
    // The first CADCLI record gives the year for the title and the entity to preselect.
    const RecordSet cadcli = DM.query("SELECT EMPRESA, MEXER FROM CADCLI ");
    QString ano;
    std::int64_t empresa = -1;
    if (!cadcli.isEmpty()) {
        ano = cadcli.value(QStringLiteral("MEXER")).toString().trimmed();
        // With an empty CADCLI the title has no year, and an empresa of -1 matches no entity.
        empresa = cadcli.value(QStringLiteral("EMPRESA")).toInt();
    }
    PnTitulo_->setText("   GERADOR XML (LAYOUT SICAP " + ano + ")");

    CbEnt_->clear();
    RecordSet entidades = DM.query("SELECT * FROM TABEMPRESA ORDER BY  NOME ASC");
    int escolhida = -1;
    for (entidades.first(); !entidades.eof(); entidades.next()) {
        const std::int64_t numero = entidades.value(QStringLiteral("EMPRESA")).toInt();
        // The number is padded to five digits (42 becomes "00042 - NAME"), and conferir reads
        // those five characters back.
        CbEnt_->addItem(QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0')) + " - " +
                        entidades.value(QStringLiteral("NOME")).toString().trimmed());
        // If several entities match, the first one (in name order) is chosen.
        if (numero == empresa && escolhida < 0) escolhida = CbEnt_->count() - 1;
    }
    // With no match the first entity is chosen, or none at all when the table is empty.
    CbEnt_->setCurrentIndex(escolhida >= 0 ? escolhida : (CbEnt_->count() > 0 ? 0 : -1));

    const ModuleSettings settings = ModuleSettings::read();
    EdtLocal_->setText(settings.caminho);
    QString digitos;
    // The digits of unidade are a list position, not an entity number. For example, "U3" selects
    // the fourth item; a position out of range is ignored, and a valid one overrides the CADCLI
    // choice.
    for (const QChar c : settings.unidade)
        if (c.isDigit()) digitos += c;
    if (!digitos.isEmpty()) {
        const int posicao = digitos.toInt();
        if (posicao >= 0 && posicao < CbEnt_->count()) CbEnt_->setCurrentIndex(posicao);
    }
}

void TFrmGerador::escolhePasta() {
    const QString pasta = caixas().escolhePasta(
        this, QStringLiteral("Selecione onde o Arquivo será Gerado"), EdtLocal_->text());
    if (pasta.isEmpty()) return;
    // A cancelled picker returns an empty string and leaves the field as it was. Otherwise a
    // trailing "/" is added: "/home/x" becomes "/home/x/".
    EdtLocal_->setText(pasta.endsWith('/') ? pasta : pasta + '/');
}

void TFrmGerador::gerar() {
    // This guards against a second click and against a click while a check runs or a gate left the
    // inputs disabled.
    if (worker_ || !RzBitBtn1_->isEnabled()) return;
    // No second run can start while this one is in progress.
    RzBitBtn1_->setEnabled(false);
    cancelado_ = false;
    erro_ = nullptr;
    resultado_ = {};
    // The inputs are read here on the window's thread; the worker sees only this copy.
    entradas_ = {CbRef_->currentText(), CbEnt_->currentText(), EdtLocal_->text()};
    run_->setDebugFolder(programa_.debug ? Programa::pastaDebug() : QString());
    worker_ = QThread::create([this] {
        try {
            // A connection lost since the last run (the server restarted, the network
            // dropped, an administrator ended it) is opened again rather than failing
            // every later run of this window.
            if (sessao_->isOpen()) {
                try {
                    sessao_->refresh();
                    // This trivial query probes the connection: if it fails, the closed session is
                    // opened again below.
                    sessao_->scalar("SELECT 1 FROM RDB$DATABASE");
                } catch (const fb::Error&) {
                    try {
                        sessao_->close();
                    } catch (const fb::Error&) {
                        // Closed anyway: the attachment was already gone.
                    }
                }
            }
            if (!sessao_->isOpen()) sessao_->open();
            // If Cancela&r is clicked while the connection is being opened, the run is never
            // started and counts as cancelled.
            if (cancelado_) {
                resultado_.kind = GenerationResult::Kind::Cancelled;
                return;
            }
            resultado_ = run_->gerar(entradas_);
        } catch (...) {
            // The exception is carried to the window's thread, where terminou shows it.
            erro_ = std::current_exception();
        }
    });
    worker_->setObjectName(QStringLiteral("Geracao"));
    // finished is emitted on the worker's thread, so this connection is queued and terminou runs
    // on the window's thread.
    connect(worker_, &QThread::finished, this, &TFrmGerador::terminou);
    // SIGINT or SIGTERM stops it as the program ending, not as a Cancela&r: the diary lock
    // stays where it was.
    if (SignalWatcher* vigia = SignalWatcher::current()) vigia->add(run_.get());
    // The timer starts before the worker so that no progress is missed.
    progresso_->start();
    worker_->start();
}

void TFrmGerador::terminou() {
    if (!worker_) return;
    // wait makes sure the thread has fully ended before the QThread is deleted.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    if (SignalWatcher* vigia = SignalWatcher::current()) vigia->remove(run_.get());
    progresso_->stop();
    // One last pull draws the final value, which the stopped timer might have missed.
    frontEnd_->aplicaProgresso();
    escondeAguarde();
    // This measures the time from the first Cancela&r click to the worker's end, and only when
    // that click happened.
    if (cancelado_ && cancelamento_.isValid()) latenciaCancelamento_ = cancelamento_.elapsed();
    // A file the run left unfinished keeps a still bar that says so.
    for (int row = 0; row < lstArqs_->rowCount(); ++row)
        if (auto* pb = qobject_cast<QProgressBar*>(lstArqs_->cellWidget(row, kStatus))) {
            // Bars remain only on rows whose status never arrived, because alteraLinha removes a
            // bar once its status is set.
            pb->setRange(0, 1);
            pb->setValue(0);
            pb->setFormat(cancelado_ ? QStringLiteral("Cancelado")
                                     : QStringLiteral("Interrompido"));
        }

    // A gate that stopped the run leaves the inputs disabled until Cancela&r; after
    // anything else the window is idle again.
    const bool paradaNaBarreira = !erro_ && !cancelado_ &&
                                  resultado_.kind == GenerationResult::Kind::Refused &&
                                  resultado_.refusal == GenerationResult::Refusal::Gate;
    if (!paradaNaBarreira) habilitaEntradas(true);
    // Comparing needs a generated run (without error) that has a previous run folder.
    btnComparar_->setEnabled(!erro_ && resultado_.kind == GenerationResult::Kind::Generated &&
                             run_->assurance() &&
                             !run_->assurance()->previousRunFolder().isEmpty());
    // A run that came to its end left its manifest: its folder can be packaged.
    btnEmpacotar_->setEnabled(!erro_ && resultado_.kind == GenerationResult::Kind::Generated &&
                              run_->assurance() && !run_->assurance()->files().empty());

    // For a refusal, focus goes to the input at fault; a missing folder opens the picker directly.
    if (!erro_ && resultado_.kind == GenerationResult::Kind::Refused) {
        switch (resultado_.refusal) {
            case GenerationResult::Refusal::NoReference:
                CbRef_->setFocus();
                break;
            case GenerationResult::Refusal::NoFolder:
                EdtLocal_->setFocus();
                break;
            case GenerationResult::Refusal::MissingFolder:
                escolhePasta();
                break;
            default:
                break;
        }
    }
    if (erro_) {
        // erro_ is cleared before showing the error, so the next run starts without it.
        const std::exception_ptr erro = std::exchange(erro_, nullptr);
        TfrmAppException::instancia().AppException(this, erro);
    }
    // The signal is emitted last, once the buttons and the error reflect the run's end.
    emit geracaoTerminada();
}

void TFrmGerador::comparaComAnterior() {
    if (worker_ || !run_->assurance()) return;
    const QString anterior = run_->assurance()->previousRunFolder();
    if (anterior.isEmpty()) return;
    // The previous folder is compared with this run's folder, in that order.
    const RunComparison comparacao = compareRunFolders(anterior, run_->assurance()->runFolder());
    caixas().texto(this, QStringLiteral("Comparação com a geração anterior"), comparacao.toText());
}

void TFrmGerador::conferir() {
    if (worker_ || !RzBitBtn1_->isEnabled()) return;
    // Only the first two characters of the reference are checked and sent to the check.
    const QString referencia = CbRef_->currentText().trimmed().left(2);
    if (!isReferenceCode(referencia)) {
        mostraMensagem({QStringLiteral("Atenção"),
                        QStringLiteral("Selecione o Bimestre de Referência!"),
                        MessageIcon::Warning});
        CbRef_->setFocus();
        return;
    }
    // The five padded digits become the plain number ("00042 - X" becomes "42"); text that is not
    // a number gives "0".
    const QString entidade = QString::number(CbEnt_->currentText().left(5).toLongLong());
    // Disabling the inputs also disables "&Gerar Arquivos", so gerar and another conferir both
    // return early until conferiu.
    habilitaEntradas(false);
    btnConferir_->setEnabled(false);
    erro_ = nullptr;
    cancelado_ = false;
    // Clearing the result means a failed check leaves nothing from the last one.
    conferencia_ = {};
    worker_ = QThread::create([this, referencia, entidade] {
        try {
            if (!sessao_->isOpen()) sessao_->open();
            sessao_->refresh();  // what was committed since the window's last run
            conferencia_ = kumba::conferir(*sessao_, referencia, entidade, generatorTable());
        } catch (...) {
            erro_ = std::current_exception();
        }
    });
    worker_->setObjectName(QStringLiteral("Conferencia"));
    // As with terminou, this connection is queued to the window's thread.
    connect(worker_, &QThread::finished, this, &TFrmGerador::conferiu);
    worker_->start();
}

void TFrmGerador::conferiu() {
    if (!worker_) return;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    // The inputs come back whatever the outcome, even after a cancel or an error.
    habilitaEntradas(true);
    btnConferir_->setEnabled(true);
    // Cancela&r interrupts the check's query: nothing to show.
    const std::exception_ptr erro = std::exchange(erro_, nullptr);
    if (cancelado_) {
        // nothing
    } else if (erro) {
        TfrmAppException::instancia().AppException(this, erro);
    } else {
        caixas().conferencia(this, conferencia_, abreJanela_);
    }
    emit conferenciaTerminada();
}

void TFrmGerador::cancelar() {
    if (worker_) {
        // Only the first click starts the latency clock; later clicks do not restart it.
        if (!cancelado_) {
            cancelado_ = true;
            cancelamento_.start();
        }
        run_->requestCancel();
        // The inputs come back at the click; the run winds down behind (a click on
        // "&Gerar Arquivos" before it has is ignored).
        habilitaEntradas(true);
        return;
    }
    // When idle with disabled inputs (a gate stopped the run), Cancela&r re-enables them. When
    // idle with enabled inputs, it closes the window.
    if (!RzBitBtn1_->isEnabled()) {
        habilitaEntradas(true);
        return;
    }
    close();
}

void TFrmGerador::paraGeracao() {
    if (!worker_) return;
    // Setting cancelado_ makes terminou label the unfinished bars "Cancelado".
    cancelado_ = true;
    run_->requestCancel();
    // The run may still ask the window for something on its way out. Its events are taken
    // here directly: an event loop would return at once when the program is ending.
    while (worker_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TFrmGerador::closeEvent(QCloseEvent* event) {
    // Closing during a run waits here until the worker has ended.
    paraGeracao();
    QWidget::closeEvent(event);
}

// The run's thread is blocked until the box is closed (GeradorFrontEnd waits on it).
void TFrmGerador::mostraMensagem(const RunMessage& message) { caixas().mensagem(this, message); }

void TFrmGerador::mostraRelatorio(const ReportDocument& report) {
    caixas().visualiza(this, report);
}

void TFrmGerador::habilitaEntradas(bool enabled) {
    // The five inputs. A click on "&Gerar Arquivos" while the worker is still finishing
    // is ignored by gerar().
    for (QWidget* w : std::initializer_list<QWidget*>{CbRef_, CbEnt_, EdtLocal_, sb_, RzBitBtn1_})
        w->setEnabled(enabled);
}

// Setting the count to 0 also drops every row's progress bar.
void TFrmGerador::limpaStatus() { lstArqs_->setRowCount(0); }

void TFrmGerador::adicionaLinha(int row, const StatusRow& status) {
    if (row < 0) return;
    // The list grows to row+1. For example, row 5 in a 3-row list gives 6 rows, with rows 3 and 4
    // left empty.
    if (row >= lstArqs_->rowCount()) lstArqs_->setRowCount(row + 1);
    alteraLinha(row, status);
    lstArqs_->scrollToBottom();
    lstArqs_->setFocus();
}

void TFrmGerador::alteraLinha(int row, const StatusRow& status) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= lstArqs_->rowCount()) return;
    const QString textos[6] = {status.arquivo,   status.status, status.tipo,
                               status.registros, status.data,   status.tamanho};
    for (int c = 0; c < 6; ++c) {
        QTableWidgetItem* item = lstArqs_->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            // The number columns are right-aligned, once, when their cells are created.
            if (c == kRegistros || c == kTamanho)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lstArqs_->setItem(row, c, item);
        }
        item->setText(textos[c]);
        // The same tooltip goes on all six cells of the row.
        item->setToolTip(status.detalhes);  // the file's control totals
    }
    lstArqs_->item(row, kArquivo)->setIcon(iconeDeStatus(status.icon));
    // A completed file: its progress bar goes.
    if (!status.status.isEmpty()) lstArqs_->removeCellWidget(row, kStatus);
}

void TFrmGerador::progressoGeral(int position, int total) {
    // The maximum is at least 1, so a total of 0 does not give a 0..0 range, which Qt draws as a
    // busy bar. The value is clamped: position 7 with total 5 shows 5.
    p3_->setMaximum(std::max(total, 1));
    p3_->setValue(std::min(position, p3_->maximum()));
}

// aplicaProgresso uses this to hold back progress for rows not yet added.
bool TFrmGerador::temLinha(int row) const { return row >= 0 && row < lstArqs_->rowCount(); }

void TFrmGerador::progressoArquivo(int row, qint64 position, qint64 total, bool visible) {
    if (!temLinha(row)) return;
    auto* pb = qobject_cast<QProgressBar*>(lstArqs_->cellWidget(row, kStatus));
    if (!pb) {
        // A file already closed gets no bar again.
        const QTableWidgetItem* status = lstArqs_->item(row, kStatus);
        // A bar is created only while it should be visible and the row has no status yet.
        if (!visible || (status && !status->text().isEmpty())) return;
        // The file's bar, over its "Status" cell.
        pb = new QProgressBar;
        pb->setObjectName(QStringLiteral("pb"));
        pb->setStyleSheet(kEstiloBarraArquivo);
        pb->setTextVisible(true);
        lstArqs_->setCellWidget(row, kStatus, pb);
    }
    if (total >= 0) {
        // Rows known: the percentage.
        pb->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
        pb->setValue(static_cast<int>(std::min<qint64>(position, pb->maximum())));
        pb->setFormat(QStringLiteral("%p%"));
    } else {
        // Rows streamed from the database: how many so far, on a still bar (their total
        // is not known, and a busy bar would say nothing more).
        pb->setRange(0, 1);
        pb->setValue(0);
        // For example, 1200 rows so far read "1200 registros".
        pb->setFormat(QString::number(position) + QStringLiteral(" registros"));
    }
    pb->setVisible(visible);
}

void TFrmGerador::mostraAguarde(const QString& caption, const QString& text) {
    // The wait window is created once and reused while it is up.
    if (!aguarde_) aguarde_ = std::make_unique<TfrmAguardeVista>(this);
    // A generator's text is the caption it gives the window ("Aguarde" CR "Pode
    // Demorar!": two bold lines); without one the window keeps the run's caption.
    aguarde_->setCaption(text.isEmpty() ? caption : text);
    aguarde_->setTexto({});
    aguarde_->show();
}

// Hiding destroys the wait window, and the next mostraAguarde creates a fresh one.
void TFrmGerador::escondeAguarde() { aguarde_.reset(); }

}  // namespace kumba
