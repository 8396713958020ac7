/*
 * Keeps a grid of the court's classification codes that is first browsed and then edited in its
 * cells. TJanelaCodigos owns a TabelaEditavel and a GradeParametros, and each subclass only sets
 * the query, the table and key fields written back, the visible columns and the code columns with
 * their hot keys. Alterar puts the model and the grid in edit mode, and F1 to F3 open the pick
 * list of the matching code column. Leaving a row runs podeGravar, and Confirmar or Cancelar end
 * editing through voltaAoModoConsulta and then reopen the rows or discard the changes.
 */
#include "desktop/parameters/Cadastros.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DatabaseSession.h"
#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "desktop/parameters/Localizadores.h"

namespace kumba {

// --- TJanelaCodigos --------------------------------------------------------------------

TJanelaCodigos::TJanelaCodigos(DatabaseSession& session, QWidget* parent)
    : TFormBase(parent), session_(session), tabela_(new TabelaEditavel(session, this)) {
    // Rows are only classified: none is added, whatever the grid or a key asks.
    tabela_->setPermiteInserir(false);
    DBGrid1 = new GradeParametros(this);
    DBGrid1->setModel(tabela_);
    // The window sees the grid's key presses before the grid does, so F1 to F3 reach
    // localizaCodigo and never reach the cell editor.
    DBGrid1->installEventFilter(this);
    areaCliente()->addWidget(DBGrid1, 1);
    // Only Alterar, OK, Cancel and Sair stay in use, because rows are never added, deleted,
    // searched or printed here.
    for (QPushButton* b : {BtnIncluir, BtnExcluir, BtnLocalizar, BtnImprimir}) painel(b)->hide();
    painel(BtnSair)->show();
    connect(BtnAlterar, &QPushButton::clicked, this, &TJanelaCodigos::Alterar);
    connect(BtnOk, &QPushButton::clicked, this, &TJanelaCodigos::Confirmar);
    connect(BtnCancel, &QPushButton::clicked, this, &TJanelaCodigos::Cancelar);
    // A model reset brings back the model's own set of columns, so the chosen columns, their order
    // and their widths are applied again after each reset.
    connect(tabela_, &QAbstractItemModel::modelReset, this, &TJanelaCodigos::mostraColunas);
    // Each move to another row goes through saiDaLinha, which holds the cursor on a row that fails
    // podeGravar.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TJanelaCodigos::saiDaLinha);
}

// Closes the record set the window opened.
TJanelaCodigos::~TJanelaCodigos() { tabela_->fecha(); }

// Subclass constructors call this before the window is shown, so the first opening already has the
// titles. The code columns are the only editable fields.
void TJanelaCodigos::defineColunas(std::vector<ColunaVisivel> colunas,
                                   std::vector<ColunaDeCodigo> codigos) {
    visiveis_ = std::move(colunas);
    codigos_ = std::move(codigos);
    QStringList editaveis;
    for (const ColunaVisivel& c : visiveis_)
        tabela_->defineTitulo(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
    for (const ColunaDeCodigo& c : codigos_) editaveis << c.campo;
    tabela_->defineCamposEditaveis(editaveis);
}

void TJanelaCodigos::mostraColunas() {
    // Every column starts hidden. Only the listed ones are shown, in list order, because posicao
    // counts visual slots. For TFrmExtra, EMPRESA goes to slot 0 and EXTRA to slot 1, whatever
    // order SELECT * returns them in.
    for (int c = 0; c < tabela_->columnCount(); ++c) DBGrid1->setColumnHidden(c, true);
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    int posicao = 0;
    for (const ColunaVisivel& v : visiveis_) {
        const int c = tabela_->campo(QString::fromLatin1(v.campo));
        // A field the query lacks is skipped without taking a slot, so the shown columns stay next
        // to each other.
        if (c < 0) continue;
        DBGrid1->setColumnHidden(c, false);
        titulos->moveSection(titulos->visualIndex(c), posicao++);
        // A width of 0 leaves the column at the width the grid gives it.
        if (v.largura > 0) DBGrid1->setColumnWidth(c, v.largura);
    }
}

// Opens the rows again and selects the same row when it still exists. For example, row 7 after a
// reopening that returns 5 rows selects row 4. An empty result selects nothing.
void TJanelaCodigos::reabre(int linha) {
    tabela_->abre();
    if (tabela_->rowCount() == 0) return;
    linha = std::clamp(linha, 0, tabela_->rowCount() - 1);
    DBGrid1->selectRow(linha);
}

// Each showing starts at the first row in browse mode.
void TJanelaCodigos::showEvent(QShowEvent* event) {
    TFormBase::showEvent(event);
    reabre(0);
    BLOQUEIA_EDICAO(this);
}

// During editing, the headers of the code columns name their hot key, for example "Identificador
// (F2)".
void TJanelaCodigos::Alterar() {
    for (const ColunaDeCodigo& c : codigos_)
        tabela_->setHeaderData(tabela_->campo(c.campo), Qt::Horizontal, c.tituloNaEdicao);
    tabela_->setEditavel(true);
    DBGrid1->setEdicaoNaCelula(true);
    LIBERA_EDICAO(this);
    // The grid is the window's input in edit mode, its titles with it.
    DBGrid1->setEnabled(true);
    DBGrid1->horizontalHeader()->setEnabled(true);
    DBGrid1->verticalHeader()->setEnabled(true);
    // Sets the grid's background to the application's base colour. TFrmUnidOrc turns this off.
    if (gradeComCorDaJanela_) {
        QPalette pal = DBGrid1->viewport()->palette();
        pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        DBGrid1->viewport()->setPalette(pal);
    }
    // Puts the cursor on the first code column of the current row (row 0 when there is none), so
    // typing goes straight into a code.
    const int linha = std::max(DBGrid1->linhaAtual(), 0);
    if (!codigos_.empty() && linha < tabela_->rowCount())
        DBGrid1->setCurrentIndex(tabela_->index(linha, tabela_->campo(codigos_.front().campo)));
    DBGrid1->setFocus();
}

void TJanelaCodigos::voltaAoModoConsulta() {
    tabela_->setEditavel(false);
    DBGrid1->setEdicaoNaCelula(false);
    // From now on, also through every reopening.
    for (const ColunaDeCodigo& c : codigos_) tabela_->defineTitulo(c.campo, c.tituloDepois);
    BLOQUEIA_EDICAO(this);
}

// Order matters here: the editor closes first, then the current row is checked, then the changes
// are saved. When the check or the save fails, the window stays in edit mode.
void TJanelaCodigos::Confirmar() {
    // A cell being typed into is part of what is saved.
    DBGrid1->fechaEditor();
    const int linha = DBGrid1->linhaAtual();
    // Only the current row needs the check here, because each row the user left was checked in
    // saiDaLinha. With no current row, saving goes ahead.
    if (linha >= 0 && !podeGravar(linha)) return;
    if (!gravaPendencias(this, *tabela_, mensagemDeFalha_)) return;
    voltaAoModoConsulta();
    // The rows as the database keeps them.
    reabre(linha);
}

// The row is read before leaving edit mode, so the same row can be selected again afterwards.
void TJanelaCodigos::Cancelar() {
    const int linha = DBGrid1->linhaAtual();
    voltaAoModoConsulta();
    // Nothing was sent: the pending changes go, and so does nothing else.
    if (reabreAoCancelar_) {
        reabre(linha);
    } else {
        // Discarding can change the number of rows, so the old row is selected only if it is still
        // in range.
        tabela_->descarta();
        if (linha >= 0 && linha < tabela_->rowCount()) DBGrid1->selectRow(linha);
    }
}

// The return to the old row is put off with a zero-delay timer so the selection model first
// finishes the move in progress. The persistent index goes invalid if the rows are reset in
// between, and then the cursor stays where it is.
void TJanelaCodigos::saiDaLinha(const QModelIndex& atual, const QModelIndex& anterior) {
    // Leaving a row posts it: a row that breaks the window's rule keeps the cursor.
    if (!emEdicao() || !anterior.isValid() || !atual.isValid()) return;
    // A previous row beyond the end, for example one that is gone, is not checked.
    if (anterior.row() >= tabela_->rowCount() || podeGravar(anterior.row())) return;
    const QPersistentModelIndex volta(anterior);
    QTimer::singleShot(0, this, [this, volta] {
        if (volta.isValid()) DBGrid1->setCurrentIndex(volta);
    });
}

// The code column is found by its key. For example, F3 in TFrmContaBancaria gives CLASS_AL with
// list 2. A key that matches no column does nothing, although eventFilter has already consumed it.
void TJanelaCodigos::localizaCodigo(int tecla) {
    if (!emEdicao()) return;
    const auto coluna = std::find_if(codigos_.begin(), codigos_.end(),
                                     [tecla](const ColunaDeCodigo& c) { return c.tecla == tecla; });
    const int linha = DBGrid1->linhaAtual();
    if (coluna == codigos_.end() || linha < 0) return;
    // What was typed in the cell goes to the row before the list is opened.
    DBGrid1->fechaEditor();
    TFrmLocIdentificador lista(this);
    // The tag chooses which of the court's lists TFrmLocIdentificador shows.
    setTag(&lista, coluna->lista);
    lista.lblRodape->setText(rodape(linha));
    if (lista.exec() != QDialog::Accepted) return;
    const QString codigo = lista.identificador();
    // Cancelling the list or choosing nothing leaves the cell as it was.
    if (codigo.isEmpty()) return;
    tabela_->defineTexto(linha, coluna->campo, codigo);
    // The cursor goes back to the filled code cell, so the user can go on from there.
    DBGrid1->setCurrentIndex(tabela_->index(linha, tabela_->campo(coluna->campo)));
}

// Only F1, F2 and F3 pressed on the grid with no modifier are consumed. With Shift or Ctrl held,
// they pass on to TFormBase.
bool TJanelaCodigos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        const int k = tecla->key();
        if ((k == Qt::Key_F1 || k == Qt::Key_F2 || k == Qt::Key_F3) &&
            tecla->modifiers() == Qt::NoModifier) {
            localizaCodigo(k);
            return true;
        }
    }
    return TFormBase::eventFilter(watched, event);
}

// --- TFrmUnidOrc -----------------------------------------------------------------------

TFrmUnidOrc::TFrmUnidOrc(DatabaseSession& session, QWidget* parent)
    : TJanelaCodigos(session, parent) {
    setObjectName(QStringLiteral("FrmUnidOrc"));
    setTitulo(QString::fromUtf8("   Classificação do Identificador da Unidade Executora"));
    mensagemDeFalha_ = QString::fromUtf8("Erro ao Gravar, favor verificar travas em DIÁRIO/RAZÃO!");
    // Cancelling runs the unit query again instead of discarding the pending changes.
    reabreAoCancelar_ = true;
    gradeComCorDaJanela_ = false;
    // The units in use: by a budget line, a plan action or a commitment carried over
    // from an earlier year (whose former unit code is in CODLO_ANT).
    tabela().defineConsulta(
        "SELECT U.CODLO, U.NOME, U.CODAUDESP, U.PODER, U.ORGAO, U.UNIDADE FROM TABUNIDADE U "
        "WHERE EXISTS (SELECT 1 FROM DESDIS D WHERE D.PODER = U.PODER AND D.ORGAO = U.ORGAO "
        "AND D.UNIDADE = U.UNIDADE AND D.EXTRA = 'N') "
        "OR EXISTS (SELECT 1 FROM PPA_ACOES A WHERE A.PODER = U.PODER AND A.ORGAO = U.ORGAO "
        "AND A.UNIDADE = U.UNIDADE) "
        "OR EXISTS (SELECT 1 FROM DESDIS D INNER JOIN DESPES E ON E.FICHA = D.FICHA WHERE "
        "D.EXTRA = 'S' AND SUBSTRING(E.CODLO_ANT FROM 3 FOR 4) = U.ORGAO || U.UNIDADE) "
        "ORDER BY U.CODLO");
    // Saves are written to TABUNIDADE by PODER, ORGAO and UNIDADE. These keys are selected by the
    // query but never made visible.
    tabela().defineTabela(
        QStringLiteral("TABUNIDADE"),
        {QStringLiteral("PODER"), QStringLiteral("ORGAO"), QStringLiteral("UNIDADE")});
    // The one code column, CODAUDESP, is picked with F2 from list 0.
    defineColunas(
        {{"CODLO", "Unid.Exec.", 90}, {"NOME", "Nome", 420}, {"CODAUDESP", "Identificador", 0}},
        {{QStringLiteral("CODAUDESP"), QStringLiteral("Identificador (F2)"),
          QStringLiteral("Identificador"), Qt::Key_F2, 0}});
    resize(760, 480);
}

// An empty identifier is allowed. Otherwise only 1 to 12 pass, so 0 or 13 shows the warning and
// keeps the row in edit.
bool TFrmUnidOrc::podeGravar(int linha) {
    const FieldValue identificador = tabela().valor(linha, QStringLiteral("CODAUDESP"));
    if (identificador.isNull()) return true;
    const std::int64_t n = identificador.toInt();
    if (n >= 1 && n <= 12) return true;
    caixas().mensagem(this, {QString::fromUtf8("Atenção"),
                             QString::fromUtf8("Identificador Inválido!"), MessageIcon::Warning});
    return false;
}

// The list's bottom line names the unit, for example "CODLO - NOME".
QString TFrmUnidOrc::rodape(int linha) const {
    return tabela().texto(linha, QStringLiteral("CODLO")) + " - " +
           tabela().texto(linha, QStringLiteral("NOME"));
}

// --- TFrmContaBancaria -----------------------------------------------------------------

TFrmContaBancaria::TFrmContaBancaria(DatabaseSession& session, QWidget* parent)
    : TJanelaCodigos(session, parent) {
    setObjectName(QStringLiteral("FrmContaBancaria"));
    setTitulo(QString::fromUtf8("   Classificação da Conta Bancária"));
    // Every account, by entity and number (accounts of no entity last).
    tabela().defineConsulta(
        "SELECT BANCO, AGENCIA, CONTA, BALCO, BALCO_TCE, EMPRESA, TIPO_AL, CLASS_AL FROM DESCON "
        "ORDER BY EMPRESA NULLS LAST, CONTA");
    // Each account row is written back by CONTA alone.
    tabela().defineTabela(QStringLiteral("DESCON"), {QStringLiteral("CONTA")});
    // Two code columns: TIPO_AL is picked with F2 from list 1 and CLASS_AL with F3 from list 2. F1
    // is consumed here but finds no column.
    defineColunas({{"BANCO", "Banco", 60},
                   {"AGENCIA", "Agência", 80},
                   {"CONTA", "Conta", 90},
                   {"BALCO", "Plano ZEFRA", 150},
                   {"BALCO_TCE", "Plano SICAP", 160},
                   {"EMPRESA", "Ent.", 45},
                   {"TIPO_AL", "Tipo SICAP", 105},
                   {"CLASS_AL", "Class. SICAP", 0}},
                  {{QStringLiteral("TIPO_AL"), QStringLiteral("Tipo Sicap(F2)"),
                    QStringLiteral("Tipo Sicap"), Qt::Key_F2, 1},
                   {QStringLiteral("CLASS_AL"), QStringLiteral("Classif. Sicap(F3)"),
                    QStringLiteral("Classif. Sicap"), Qt::Key_F3, 2}});
    resize(900, 520);
}

// --- TFrmExtra -------------------------------------------------------------------------

TFrmExtra::TFrmExtra(DatabaseSession& session, QWidget* parent) : TJanelaCodigos(session, parent) {
    setObjectName(QStringLiteral("FrmExtra"));
    setTitulo(QString::fromUtf8("   Classificação da Extra"));
    // Every column of EXTRA is selected, but only the five listed below are shown.
    tabela().defineConsulta("SELECT * FROM EXTRA ORDER BY EXTRA");
    tabela().defineTabela(QStringLiteral("EXTRA"), {QStringLiteral("EXTRA")});
    // TIPO_TCE is picked with F1 from list 3. The list's bottom line stays empty because rodape is
    // not overridden.
    defineColunas({{"EMPRESA", "Ent.", 45},
                   {"EXTRA", "Ficha", 60},
                   {"BALCO_TCE", "Plano TCE", 160},
                   {"DESCRICAO", "Descrição", 380},
                   {"TIPO_TCE", "Tipo SICAP", 0}},
                  {{QStringLiteral("TIPO_TCE"), QStringLiteral("Tipo Sicap(F1)"),
                    QStringLiteral("Tipo Sicap"), Qt::Key_F1, 3}});
    resize(840, 480);
}

}  // namespace kumba
