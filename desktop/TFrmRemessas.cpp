/*
 * Builds the remittances dialog and the small dialog that records a sending. The constructor lays
 * out the entity and year choice, the grid and the three status labels. It fills the entity combo
 * from TABEMPRESA, preselects CADCLI's entity and year, and only then connects the signals and
 * calls atualiza. atualiza reads the deadline table, the ledger and the generator's folder,
 * rebuilds linhas_ through remittanceYear and calls preenche, which turns linhas_ into grid rows
 * and sets whether the button is enabled; setHoje reruns preenche alone. marcaEnviada opens
 * TFrmMarcaEnviada with a callback that edits the ledger file, and calls atualiza again only when
 * that dialog is accepted.
 */
#include "desktop/TFrmRemessas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/DatabaseSession.h"
#include "desktop/Caixas.h"
#include "generation/ModuleSettings.h"
#include "generation/RemittanceLedger.h"

namespace kumba {

namespace {

// Background of the Situação cell for each state. The return after the switch is reached only for
// a value outside the enumerators and gives a default-constructed QColor.
QColor corDe(RemittanceState estado) {
    switch (estado) {
        case RemittanceState::NaoGerada:
            return QColor(238, 238, 238);
        case RemittanceState::ComProblemas:
            return QColor(248, 208, 208);
        case RemittanceState::Pronta:
            return QColor(255, 242, 192);
        case RemittanceState::Empacotada:
            return QColor(207, 227, 247);
        case RemittanceState::Enviada:
            return QColor(205, 236, 205);
    }
    return {};
}

// Shows a date as dd/MM/yyyy, or a dash when the date is invalid, as for a reference with no due
// date or a package not yet sent.
QString dia(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

// Starting widths of the seven columns, in Coluna order; the loop at construction reads exactly
// seven entries, and the last column also stretches to fill the rest of the width.
constexpr int kLarguras[] = {120, 170, 150, 90, 230, 150, 330};

}  // namespace

TFrmRemessas::TFrmRemessas(DatabaseSession& DM, QWidget* parent) : QDialog(parent), DM_(DM) {
    setObjectName(QStringLiteral("FrmRemessas"));
    setWindowTitle(QStringLiteral("Remessas do SICAP"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* titulo = new QLabel(QStringLiteral("   REMESSAS AO TRIBUNAL (SICAP)"), this);
    titulo->setObjectName(QStringLiteral("PnTitulo"));
    titulo->setMinimumHeight(36);
    titulo->setStyleSheet(QStringLiteral(
        "#PnTitulo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #103a68,"
        " stop:1 #008080); color: white; font-weight: bold; font-size: 15pt; }"));
    layout->addWidget(titulo);

    auto* escolha = new QHBoxLayout;
    escolha->setContentsMargins(10, 4, 10, 0);
    CbEnt = new QComboBox(this);
    CbEnt->setObjectName(QStringLiteral("CbEnt"));
    CbEnt->setMinimumWidth(380);
    EdtAno = new QSpinBox(this);
    EdtAno->setObjectName(QStringLiteral("EdtAno"));
    // Same bounds as the check on CADCLI's MEXER below, so a year read from the database always
    // fits the spin box.
    EdtAno->setRange(2000, 2100);
    EdtAno->setGroupSeparatorShown(false);
    auto* rotuloEnt = new QLabel(QStringLiteral("&Entidade"), this);
    rotuloEnt->setBuddy(CbEnt);
    auto* rotuloAno = new QLabel(QStringLiteral("E&xercício"), this);
    rotuloAno->setBuddy(EdtAno);
    escolha->addWidget(rotuloEnt);
    escolha->addWidget(CbEnt);
    escolha->addSpacing(16);
    escolha->addWidget(rotuloAno);
    escolha->addWidget(EdtAno);
    escolha->addStretch(1);
    layout->addLayout(escolha);

    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 4, 10, 0);
    lblPasta = new QLabel(this);
    lblPasta->setObjectName(QStringLiteral("lblPasta"));
    lblPasta->setWordWrap(true);
    corpo->addWidget(lblPasta);
    // Seven columns in Coluna order; the header labels, kLarguras and the textos array in preenche
    // all assume this count and order.
    grdRemessas = new QTableWidget(0, 7, this);
    grdRemessas->setObjectName(QStringLiteral("grdRemessas"));
    grdRemessas->setHorizontalHeaderLabels({QStringLiteral("Referência"), QStringLiteral("Meses"),
                                            QStringLiteral("Situação"), QStringLiteral("Prazo"),
                                            QStringLiteral("Pacote"), QStringLiteral("Protocolo"),
                                            QStringLiteral("Observação")});
    for (int c = 0; c < 7; ++c) grdRemessas->setColumnWidth(c, kLarguras[c]);
    grdRemessas->horizontalHeader()->setStretchLastSection(true);
    grdRemessas->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdRemessas->verticalHeader()->hide();
    grdRemessas->verticalHeader()->setDefaultSectionSize(22);
    // Read-only, one whole row at a time, so currentRow always names a single entry of linhas_
    // with the same index.
    grdRemessas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRemessas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRemessas->setSelectionMode(QAbstractItemView::SingleSelection);
    corpo->addWidget(grdRemessas, 1);
    lblPrazos = new QLabel(this);
    lblPrazos->setObjectName(QStringLiteral("lblPrazos"));
    lblPrazos->setWordWrap(true);
    lblPrazos->setTextInteractionFlags(Qt::TextSelectableByMouse);
    corpo->addWidget(lblPrazos);
    lblRegistro = new QLabel(this);
    lblRegistro->setObjectName(QStringLiteral("lblRegistro"));
    lblRegistro->setWordWrap(true);
    lblRegistro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    corpo->addWidget(lblRegistro);
    layout->addLayout(corpo, 1);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    botoes->addStretch(1);
    btnEnviada = new QPushButton(QStringLiteral("Marcar como &enviada..."), this);
    btnEnviada->setObjectName(QStringLiteral("btnEnviada"));
    btnEnviada->setToolTip(QStringLiteral(
        "Registra o número do protocolo do tribunal e o dia do envio do último pacote da "
        "referência escolhida."));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {btnEnviada, btnFechar}) {
        b->setMinimumSize(150, 34);
        // Neither button becomes the default when it has focus, so Enter in the combo or the spin
        // box does not press them.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);

    // The entities and the year of the database, as the generator window shows them.
    const RecordSet cadcli = DM_.query("SELECT EMPRESA, MEXER FROM CADCLI ");
    // A value of -1 means CADCLI returned no row, so no entity matches and the combo keeps its
    // first item. The year falls back to the current one unless MEXER, trimmed, is between 2000
    // and 2100: " 2024 " gives 2024, while a non-numeric text gives 0 and is ignored.
    std::int64_t empresa = -1;
    int ano = QDate::currentDate().year();
    if (!cadcli.isEmpty()) {
        empresa = cadcli.value(QStringLiteral("EMPRESA")).toInt();
        const int mexer = cadcli.value(QStringLiteral("MEXER")).toString().trimmed().toInt();
        if (mexer >= 2000 && mexer <= 2100) ano = mexer;
    }
    RecordSet entidades = DM_.query("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    // Each item shows the number padded to five digits and the trimmed name, so 7 becomes "00007 -
    // " plus the name. The unpadded "7" is stored as item data, which entidade() returns.
    for (entidades.first(); !entidades.eof(); entidades.next()) {
        const std::int64_t numero = entidades.value(QStringLiteral("EMPRESA")).toInt();
        CbEnt->addItem(QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0')) + " - " +
                           entidades.value(QStringLiteral("NOME")).toString().trimmed(),
                       QString::number(numero));
        if (numero == empresa) CbEnt->setCurrentIndex(CbEnt->count() - 1);
    }
    // Set before the signals are connected, like the combo filling above, so the constructor
    // triggers atualiza only once, at its end.
    EdtAno->setValue(ano);

    connect(CbEnt, &QComboBox::currentIndexChanged, this, &TFrmRemessas::atualiza);
    connect(EdtAno, &QSpinBox::valueChanged, this, &TFrmRemessas::atualiza);
    // The button is enabled only when the selected row has a package. preenche applies the same
    // rule after each refill.
    connect(grdRemessas, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = grdRemessas->currentRow();
        btnEnviada->setEnabled(row >= 0 && row < static_cast<int>(linhas_.size()) &&
                               linhas_[static_cast<std::size_t>(row)].pacote.has_value());
    });
    connect(btnEnviada, &QPushButton::clicked, this, &TFrmRemessas::marcaEnviada);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(1280, 480);
    atualiza();
}

// Changes only the day that rows are checked against for lateness. The rows already in linhas_ are
// shown again without rereading any file.
void TFrmRemessas::setHoje(const QDate& hoje) {
    hoje_ = hoje;
    preenche();
}

// Returns the entity number kept as item data, not the shown text. It is empty when the combo has
// no current item.
QString TFrmRemessas::entidade() const { return CbEnt->currentData().toString(); }

void TFrmRemessas::atualiza() {
    // The office's table of deadlines: written the first time, for the office to edit.
    const QString arquivoPrazos = deadlineFilePath();
    // The write result is shown only when the read succeeds, appended to the label. When the read
    // fails, only the read error is shown, and prazos stays default-constructed for
    // remittanceYear.
    const Result gravada = writeDefaultDeadlines(arquivoPrazos);
    DeadlineTable prazos;
    if (Expected<DeadlineTable> lidos = readDeadlines(arquivoPrazos); lidos) {
        prazos = *lidos;
        // padrao marks the program's own default table. It is shown in orange with a request to
        // check it against the court's rules.
        lblPrazos->setStyleSheet(prazos.padrao ? QStringLiteral("color: #a05a00;") : QString());
        lblPrazos->setText(
            "Prazos: " + QDir::toNativeSeparators(arquivoPrazos) +
            (prazos.padrao ? QStringLiteral(" — a tabela padrão do programa, ainda não conferida: "
                                            "confira-a com as regras atuais do tribunal e "
                                            "corrija o arquivo.")
                           : QString()) +
            (gravada ? QString() : " " + gravada.error));
    } else {
        lblPrazos->setStyleSheet(QStringLiteral("color: #b00000;"));
        lblPrazos->setText(lidos.error());
    }

    // When the ledger cannot be read, registro stays empty, so no package or sending appears. The
    // label repeats the error on every refresh, while avisouRegistro_ limits the message box to
    // once per window.
    RemittanceLedger registro;
    if (Expected<RemittanceLedger> lido = RemittanceLedger::read(RemittanceLedger::filePath());
        lido) {
        registro = std::move(*lido);
        lblRegistro->setStyleSheet(QString());
        lblRegistro->setText("Registro de remessas: " +
                             QDir::toNativeSeparators(RemittanceLedger::filePath()));
    } else {
        lblRegistro->setStyleSheet(QStringLiteral("color: #b00000;"));
        lblRegistro->setText(lido.error() +
                             QStringLiteral(" Os pacotes e envios não aparecem abaixo."));
        if (!avisouRegistro_) {
            avisouRegistro_ = true;
            caixas().mensagem(this, {QStringLiteral("Erro"), lido.error(), MessageIcon::Error});
        }
    }

    // The generator's folder from the settings is passed as the only extra folder to search. When
    // it is blank, the label says that only the package folders are searched.
    const QString caminho = ModuleSettings::read().caminho;
    lblPasta->setText(caminho.trimmed().isEmpty()
                          ? QStringLiteral("As gerações são procuradas nas pastas dos pacotes "
                                           "(o Gerador XML ainda não gerou nesta instalação).")
                          : "Gerações procuradas em " + QDir::toNativeSeparators(caminho) +
                                " (a pasta do Gerador XML) e nas pastas dos pacotes.");
    // linhas_ is replaced as a whole. Grid row r always shows linhas_[r], which preenche and
    // marcaEnviada rely on.
    linhas_ =
        remittanceYear(entidade(), QString::number(EdtAno->value()), {caminho}, registro, prazos);
    preenche();
}

void TFrmRemessas::preenche() {
    // The current row is remembered before the table is resized, so a refresh keeps the same row
    // selected. When there was none (-1), the first row is selected.
    const int escolhida = grdRemessas->currentRow();
    grdRemessas->setRowCount(static_cast<int>(linhas_.size()));
    for (int r = 0; r < static_cast<int>(linhas_.size()); ++r) {
        const RemittanceRow& l = linhas_[static_cast<std::size_t>(r)];
        // One text per column in Coluna order. Pacote shows only the file name, with the full path
        // as its tooltip. Protocolo shows the protocol and the sending day in parentheses once the
        // package is recorded as sent, and "-" otherwise.
        const QString textos[7] = {
            l.referencia + " - " + l.nome,
            l.meses,
            remittanceStateText(l.estado),
            dia(l.prazo),
            l.pacote ? QFileInfo(l.pacote->pacote).fileName() : QStringLiteral("-"),
            l.pacote && l.pacote->enviada()
                ? l.pacote->protocolo + " (" + dia(l.pacote->enviadaEm) + ")"
                : QStringLiteral("-"),
            l.observacao};
        for (int c = 0; c < 7; ++c) {
            // New items are created on every fill. setItem replaces, and deletes, the item already
            // in that cell.
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == kSituacao) item->setBackground(corDe(l.estado));
            if (c == kPacote && l.pacote) item->setToolTip(l.pacote->pacote);
            if (c == kObservacao || c == kReferencia) item->setToolTip(l.pasta);
            grdRemessas->setItem(r, c, item);
        }
        // Lateness comes from RemittanceRow::atrasada against hoje_, so setHoje changes which rows
        // get the red, bold date. The styling runs after the row's items exist because it edits
        // the Prazo item.
        if (l.atrasada(hoje_)) {
            QTableWidgetItem* prazo = grdRemessas->item(r, kPrazo);
            prazo->setForeground(QColor(176, 0, 0));
            QFont negrito = prazo->font();
            negrito.setBold(true);
            prazo->setFont(negrito);
            prazo->setToolTip(QStringLiteral("Prazo vencido e a remessa não foi enviada."));
        }
    }
    // On an empty grid, selecting row 0 selects nothing, currentRow stays -1 and the button is
    // disabled.
    grdRemessas->selectRow(escolhida >= 0 ? escolhida : 0);
    const int row = grdRemessas->currentRow();
    btnEnviada->setEnabled(row >= 0 && row < static_cast<int>(linhas_.size()) &&
                           linhas_[static_cast<std::size_t>(row)].pacote.has_value());
}

void TFrmRemessas::marcaEnviada() {
    const int row = grdRemessas->currentRow();
    // There is nothing to do with no selection. A selected row without a package gets the warning
    // below instead of the dialog.
    if (row < 0 || row >= static_cast<int>(linhas_.size())) return;
    const RemittanceRow& linha = linhas_[static_cast<std::size_t>(row)];
    if (!linha.pacote) {
        caixas().mensagem(this, {QStringLiteral("Atenção"),
                                 "A referência " + linha.referencia +
                                     " ainda não tem pacote: empacote a geração no Gerador XML "
                                     "(botão \"Empacotar\") antes de marcá-la como enviada.",
                                 MessageIcon::Warning});
        return;
    }
    // These are copied into locals because the callback captures them by reference and runs while
    // the dialog is open. They stay alive until exec returns.
    const QString referencia = linha.referencia;
    const QString ent = entidade();
    const QString ano = QString::number(EdtAno->value());
    const LedgerEntry& pacote = *linha.pacote;
    // The form is filled with the recorded protocol, and with the recorded sending day when the
    // package was already sent, otherwise hoje_. Marking a package again therefore edits its
    // record.
    TFrmMarcaEnviada janela(
        "Remessa " + referencia + " - " + linha.nome + " de " + ano + ": " +
            QFileInfo(pacote.pacote).fileName(),
        pacote.protocolo, pacote.enviada() ? pacote.enviadaEm : hoje_,
        [&](const QString& protocolo, const QDate& data) {
            // updateLedger applies this edit to the ledger at its path. An error from markSent
            // becomes a failure Result, which TFrmMarcaEnviada shows while staying open.
            return updateLedger(RemittanceLedger::filePath(), [&](RemittanceLedger& registro) {
                Expected<RemittanceLedger::Marked> marcado =
                    registro.markSent(referencia, ent, ano, protocolo, data);
                if (!marcado) return Result::failure(marcado.error());
                return Result::success();
            });
        },
        this);
    // The grid is reread only after a confirmed recording; Cancelar leaves it as it was.
    if (janela.exec() == QDialog::Accepted) atualiza();
}

TFrmMarcaEnviada::TFrmMarcaEnviada(const QString& titulo, const QString& protocolo,
                                   const QDate& data, Confirma confirma, QWidget* parent)
    : QDialog(parent), confirma_(std::move(confirma)) {
    setObjectName(QStringLiteral("FrmMarcaEnviada"));
    setWindowTitle(QStringLiteral("Marcar como enviada"));
    auto* layout = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(titulo, this);
    cabecalho->setWordWrap(true);
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    cabecalho->setFont(negrito);
    layout->addWidget(cabecalho);
    auto* campos = new QFormLayout;
    edtProtocolo = new QLineEdit(protocolo, this);
    edtProtocolo->setObjectName(QStringLiteral("edtProtocolo"));
    // The protocol is limited to 100 characters.
    edtProtocolo->setMaxLength(100);
    edtProtocolo->setMinimumWidth(260);
    edtData = new QDateEdit(data, this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtData->setMaximumDate(QDate::currentDate());  // the day it was sent, not to come
    campos->addRow(QStringLiteral("&Protocolo do tribunal"), edtProtocolo);
    campos->addRow(QStringLiteral("&Data do envio"), edtData);
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    // Confirmar is the default button, so Enter in either field runs confirmar.
    btnConfirmar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmMarcaEnviada::confirmar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMarcaEnviada::confirmar() {
    // The protocol text is passed as typed, even when empty; any check on it is left to the
    // callback. The dialog is accepted only when the callback succeeds; otherwise focus returns to
    // the protocol for another try.
    const Result feito = confirma_(edtProtocolo->text(), edtData->date());
    if (!feito) {
        caixas().mensagem(this, {QStringLiteral("Atenção"), feito.error, MessageIcon::Warning});
        edtProtocolo->setFocus();
        return;
    }
    accept();
}

}  // namespace kumba
