/*
 * Builds the windows for the court's link tables. There are registration windows for subgroups and
 * links, edited through inputs bound to record fields, lookup windows listing groups, subgroups
 * and the year's links, and a window that classifies the suite's links by editing one grid column.
 * TJanelaCadastro is the shared base. liga binds an input to a field and writes each user edit
 * into the TabelaEditavel. mostraRegistro copies the current row into the inputs. gravaRegistro
 * and excluiRegistro commit through gravaPendencias and then reopen on the saved key, while
 * cancela discards. showEvent reopens the record set and enters browse mode on every showing.
 */
#include "desktop/parameters/Vinculos.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "app/DatabaseSession.h"
#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "desktop/parameters/CampoData.h"
#include "desktop/parameters/Localizadores.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The line break used inside the two-line warning texts.
const QString CR = QStringLiteral("\r");

void aviso(QWidget* janela, const QString& titulo, const QString& texto) {
    caixas().mensagem(janela, {titulo, texto, MessageIcon::Warning});
}

// A text value for the record set, built from `t` after conversion with toWindows1252; it is used
// for the fixed "N"/"S" flags set on insert.
FieldValue texto(const QString& t) { return FieldValue::text(toWindows1252(t)); }

QToolButton* botaoDeConsulta(const char* nome, const QString& dica, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    return b;
}

// A width of 0 or less sets no maximum, so the layout's stretch can widen the input (edtDescricao,
// edtFinalidade).
QLineEdit* entrada(const char* nome, int largura, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura > 0) e->setMaximumWidth(largura);
    return e;
}

// The size of BALCO_TCE, the account in the public-sector chart (PCASP).
constexpr int kTamanhoBalcoTce = 21;

// The width of a single-line input that shows `caracteres` digits whole.
int larguraPara(const QLineEdit* e, int caracteres) {
    QStyleOptionFrame opcao;
    opcao.initFrom(e);
    opcao.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, e);
    const int texto = e->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0')));
    // The inner margins of a line edit (2 pixels a side) and the cursor after the last digit.
    const QMargins margens = e->textMargins();
    // The width is that of `caracteres` zeros plus the text margins, 2 pixels a side and 2 for the
    // cursor. For 21 digits it is the advance of "000000000000000000000" + margins + 6.
    // sizeFromContents then adds the style's frame.
    const QSize tamanho(texto + margens.left() + margens.right() + 2 * 2 + 2,
                        e->fontMetrics().height());
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, tamanho, e).width();
}

// Shows only the named columns of the grid, in the order given, with their widths (0:
// the rest of the grid).
void mostraColunas(GradeParametros* grade, TabelaEditavel& tabela,
                   const std::vector<std::pair<const char*, int>>& colunas) {
    // Every column is hidden first, so any column the query returns that is not named here stays
    // hidden.
    for (int c = 0; c < tabela.columnCount(); ++c) grade->setColumnHidden(c, true);
    QHeaderView* titulos = grade->horizontalHeader();
    int posicao = 0;
    // `posicao` counts only the names found, so the visual order follows the list with unknown
    // names skipped. For example, {"GRUPO", "X", "DESCRICAO"} with no X puts DESCRICAO at position
    // 1.
    for (const auto& [campo, largura] : colunas) {
        const int c = tabela.campo(QString::fromLatin1(campo));
        if (c < 0) continue;
        grade->setColumnHidden(c, false);
        // moveSection works on visual indices, so the column's current visual index is read again
        // on each pass because earlier moves shift it.
        titulos->moveSection(titulos->visualIndex(c), posicao++);
        // A width of 0 skips setColumnWidth and leaves the column's width as the header gives it.
        if (largura > 0) grade->setColumnWidth(c, largura);
    }
}

void tituloDasColunas(TabelaEditavel& tabela,
                      const std::vector<std::pair<const char*, const char*>>& colunas) {
    // Titles are set on the model by field name and read as UTF-8 because they hold accented
    // letters.
    for (const auto& [campo, titulo] : colunas)
        tabela.defineTitulo(QString::fromLatin1(campo), QString::fromUtf8(titulo));
}

}  // namespace

// --- TJanelaCadastro -------------------------------------------------------------------

TJanelaCadastro::TJanelaCadastro(DatabaseSession& session, QWidget* parent)
    : TFormBase(parent), session_(session), tabela_(new TabelaEditavel(session, this)) {
    // The grid is created here, and each subclass places it in the client area after its inputs.
    DBGrid1 = new GradeParametros(this);
    DBGrid1->setModel(tabela_);
    painel(BtnLocalizar)->hide();
    painel(BtnImprimir)->hide();
    painel(BtnSair)->show();
    // Each change of the current row copies the new row into the inputs.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostraRegistro(); });
    // A double-click acts as Alterar only while that button is enabled, that is, outside edit
    // mode.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (BtnAlterar->isEnabled()) BtnAlterar->click();
    });
}

// The record set is closed in the body, before the QObject base deletes it as a child of the
// window.
TJanelaCadastro::~TJanelaCadastro() { tabela_->fecha(); }

// A negative value means no current row, which Alterar, Excluir and mostraRegistro check.
int TJanelaCadastro::registro() const { return DBGrid1->linhaAtual(); }

// The order of the liga calls sets the order of entradas_, which Enter and the arrow keys follow
// and mostraRegistro fills. Each input gets the key filter, and only date fields, line edits and
// combos write back to the record.
void TJanelaCadastro::liga(QWidget* e, const QString& campo) {
    setCampo(e, campo);
    entradas_.push_back(e);
    e->installEventFilter(this);
    if (auto* data = qobject_cast<CampoData*>(e)) {
        connect(data, &CampoData::dataAlterada, this, [this, campo](const QDate& d) {
            // While the text is not a whole date the record has none; Confirmar says so.
            if (!mostrando_)
                tabela_->defineValor(registro(), campo,
                                     d.isValid() ? FieldValue::date(d) : FieldValue());
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(e)) {
        // textEdited and activated fire only on user action; mostrando_ also guards every writer,
        // including the date field's signal.
        connect(edit, &QLineEdit::textEdited, this, [this, campo](const QString& t) {
            if (!mostrando_) tabela_->defineTexto(registro(), campo, t);
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(e)) {
        connect(combo, &QComboBox::activated, this, [this, campo, combo] {
            if (!mostrando_) tabela_->defineTexto(registro(), campo, combo->currentText());
        });
    }
}

void TJanelaCadastro::mostraRegistro() {
    // While this is set, the signals raised by filling the inputs do not write the shown values
    // back as edits.
    mostrando_ = true;
    const int r = registro();
    for (QWidget* e : entradas_) {
        if (auto* data = qobject_cast<CampoData*>(e)) {
            // With no current row, every input is cleared.
            data->setDate(r < 0 ? QDate() : tabela_->valor(r, campoDe(e)).toDate());
            continue;
        }
        const QString valor = r < 0 ? QString() : tabela_->texto(r, campoDe(e));
        if (auto* edit = qobject_cast<QLineEdit*>(e)) {
            const int tamanho = tabela_->tamanhoDoCampo(tabela_->campo(campoDe(e)));
            // The field's size from the record set caps the typing; a size of 0 or an unknown one
            // leaves the current cap.
            if (tamanho > 0) edit->setMaxLength(tamanho);
            edit->setText(valor);
            // Moving the cursor to the start shows the beginning of a value longer than the input.
            edit->setCursorPosition(0);
        } else if (auto* combo = qobject_cast<QComboBox*>(e)) {
            // A value not in the list gives findText -1, which leaves the combo with no item.
            combo->setCurrentIndex(combo->findText(valor));
        }
    }
    mostrando_ = false;
}

// Reopens the query and selects the row matching `chave`. An empty key or a key not found selects
// row 0, and with no rows nothing is selected. The inputs are refreshed last.
void TJanelaCadastro::reabre(const std::vector<std::pair<QString, FieldValue>>& chave) {
    tabela_->abre();
    int linha = chave.empty() ? 0 : tabela_->localiza(chave);
    if (linha < 0) linha = 0;
    if (linha < tabela_->rowCount()) {
        DBGrid1->selectRow(linha);
    }
    mostraRegistro();
}

void TJanelaCadastro::modoConsulta() {
    BLOQUEIA_EDICAO(this);
    DBGrid1->setEdicaoNaCelula(false);
    mostraRegistro();
}

void TJanelaCadastro::showEvent(QShowEvent* event) {
    TFormBase::showEvent(event);
    reabre();
    modoConsulta();
}

// Read before saving, because the reopened record set has to be searched by the key. Null parts
// are omitted, so a new link is found by GRUPO, SUBGRUPO and DESDOBRO alone.
std::vector<std::pair<QString, FieldValue>> TJanelaCadastro::chaveDoRegistro() const {
    std::vector<std::pair<QString, FieldValue>> chave;
    for (const QString& campo : chave_) {
        // A part the database fills when it saves (a new link's year) is left out.
        const FieldValue v = tabela_->valor(registro(), campo);
        if (!v.isNull()) chave.emplace_back(campo, v);
    }
    return chave;
}

// Only a line edit or a combo can pass; any other widget counts as empty. Text made only of blanks
// is empty too. On failure the input is focused.
bool TJanelaCadastro::validaPreenchido(QWidget* e, const QString& rotulo) {
    QString valor;
    if (auto* edit = qobject_cast<QLineEdit*>(e)) valor = edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(e)) valor = combo->currentText();
    if (!valor.trimmed().isEmpty()) return true;
    aviso(this, QStringLiteral("Atenção"), "Campo \"" + rotulo + "\" não pode ser vazio!!!");
    e->setFocus();
    return false;
}

void TJanelaCadastro::excluiRegistro() {
    // The key and the row are taken before excluiLinha, while the record is still there.
    const auto chave = chaveDoRegistro();
    const int linha = registro();
    tabela_->excluiLinha(linha);
    if (!gravaPendencias(this, *tabela_, QStringLiteral("Erro ao Excluir o Registro!!!"))) {
        // Nothing was deleted: the record comes back as the database still has it.
        tabela_->descarta();
        reabre(chave);
    } else {
        reabre();
        // The row that took the deleted one's place, or the new last row. For example, deleting
        // row 4 of 5 leaves 4 rows and selects min(4, 3) = 3. With no rows left, nothing is
        // selected.
        const int proxima = std::min(linha, tabela_->rowCount() - 1);
        if (proxima >= 0) DBGrid1->selectRow(proxima);
    }
    modoConsulta();
}

bool TJanelaCadastro::gravaRegistro() {
    const auto chave = chaveDoRegistro();
    // On failure the window stays in edit mode with the changes pending, so the user can correct
    // and confirm again.
    if (!gravaPendencias(this, *tabela_, QStringLiteral("Erro ao Gravar o Registro!!!")))
        return false;
    // The record as the database keeps it (its court code and year are filled there).
    reabre(chave);
    modoConsulta();
    return true;
}

void TJanelaCadastro::cancela() {
    // The same row index is kept, or the last row when the discarded row was an inserted one at
    // the end. For example, a row inserted as index 5 of 6 goes back to 5 rows and selects min(5,
    // 4) = 4.
    const int linha = registro();
    tabela_->descarta();
    const int volta = std::min(linha, tabela_->rowCount() - 1);
    if (volta >= 0) DBGrid1->selectRow(volta);
    modoConsulta();
}

bool TJanelaCadastro::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto atual = std::find(entradas_.begin(), entradas_.end(), watched);
        if (atual != entradas_.end()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return, Enter and Down move forward and Up moves back. In a combo the arrows are
            // left alone so they still change the item.
            const bool avanca = key == Qt::Key_Return || key == Qt::Key_Enter ||
                                (key == Qt::Key_Down && !qobject_cast<QComboBox*>(*atual));
            const bool volta = key == Qt::Key_Up && !qobject_cast<QComboBox*>(*atual);
            if (avanca || volta) {
                // The next (or previous) input that can take the focus.
                const auto n = static_cast<std::ptrdiff_t>(entradas_.size());
                std::ptrdiff_t i = atual - entradas_.begin();
                // Disabled inputs are skipped. The search stops at the first or last input without
                // wrapping round.
                for (std::ptrdiff_t passo = 1; passo < n; ++passo) {
                    const std::ptrdiff_t j = avanca ? i + passo : i - passo;
                    if (j < 0 || j >= n) break;
                    QWidget* w = entradas_[static_cast<std::size_t>(j)];
                    if (w->isEnabled()) {
                        w->setFocus();
                        break;
                    }
                }
                // The key is consumed even when no input could take the focus, so the input itself
                // never gets Enter or the arrow.
                return true;
            }
        }
    }
    return TFormBase::eventFilter(watched, event);
}

// --- TFrmCadSubGrupo -------------------------------------------------------------------

TFrmCadSubGrupo::TFrmCadSubGrupo(DatabaseSession& session, QWidget* parent)
    : TJanelaCadastro(session, parent) {
    setObjectName(QStringLiteral("FrmCadSubGrupo"));
    setTitulo(QStringLiteral("Cadastro de SubGrupo"));
    // The table's key, used both to save rows and by chaveDoRegistro to find a saved row again.
    chave_ = {QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO")};
    tabela().defineConsulta("SELECT * FROM TCEAL_SUBGRUPO ORDER BY GRUPO, SUBGRUPO");
    tabela().defineTabela(QStringLiteral("TCEAL_SUBGRUPO"), chave_);
    const std::vector<std::pair<const char*, const char*>> colunas = {{"GRUPO", "Grupo"},
                                                                      {"SUBGRUPO", "SubGrupo"},
                                                                      {"DESCRICAO", "Descrição"},
                                                                      {"DESDOBRA", "Desdobra"}};
    tituloDasColunas(tabela(), colunas);

    auto* campos = new QGridLayout;
    edtGrupo = entrada("edtGrupo", 70, this);
    btnGrupo = botaoDeConsulta("btnGrupo", QStringLiteral("Consulta tabela de SubGrupo"), this);
    edtSubGrupo = entrada("edtSubGrupo", 50, this);
    edtDescricao = entrada("edtDescricao", 0, this);
    campos->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 0);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(edtGrupo);
    grupo->addWidget(btnGrupo);
    grupo->addStretch(1);
    campos->addLayout(grupo, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("SubGrupo"), this), 0, 1);
    campos->addWidget(edtSubGrupo, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 2);
    campos->addWidget(edtDescricao, 1, 2);
    campos->setColumnStretch(2, 1);
    areaCliente()->addLayout(campos);
    areaCliente()->addWidget(DBGrid1, 1);
    // The navigation order: Grupo, SubGrupo, Descrição.
    liga(edtGrupo, QStringLiteral("GRUPO"));
    liga(edtSubGrupo, QStringLiteral("SUBGRUPO"));
    liga(edtDescricao, QStringLiteral("DESCRICAO"));

    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmCadSubGrupo::Inserir);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmCadSubGrupo::Alterar);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCadSubGrupo::Excluir);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmCadSubGrupo::Confirmar);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmCadSubGrupo::Cancelar);
    connect(btnGrupo, &QToolButton::clicked, this, &TFrmCadSubGrupo::LocalizaGrupo);
    // Each reopen resets the model, so the visible columns, their order and their widths are
    // applied again.
    connect(&tabela(), &QAbstractItemModel::modelReset, this, [this] {
        mostraColunas(DBGrid1, tabela(),
                      {{"GRUPO", 60}, {"SUBGRUPO", 70}, {"DESCRICAO", 480}, {"DESDOBRA", 0}});
    });
    resize(760, 480);
}

void TFrmCadSubGrupo::Inserir() {
    // A new row is marked as not defined by the court (TCE "N") and as allowing links (DESDOBRA
    // "S"). A negative row means nothing was inserted, and the window stays as it was.
    const int linha = tabela().insereLinha(
        {{QStringLiteral("TCE"), texto("N")}, {QStringLiteral("DESDOBRA"), texto("S")}});
    if (linha < 0) return;
    DBGrid1->selectRow(linha);
    mostraRegistro();
    LIBERA_EDICAO(this);
    edtGrupo->setFocus();
}

void TFrmCadSubGrupo::Alterar() {
    if (registro() < 0) {
        aviso(this, QStringLiteral("Erro"), QStringLiteral("Não há registros para Alterar!!!"));
        return;
    }
    // Rows with TCE "S" were defined by the court and cannot be changed here.
    if (tabela().texto(registro(), QStringLiteral("TCE")) == QLatin1String("S")) {
        aviso(this, QStringLiteral("Erro"),
              QStringLiteral("Desdobro não pode ser alterado, pois foi definido pelo TCE-TO!!!"));
        return;
    }
    LIBERA_EDICAO(this);
    edtGrupo->setFocus();
}

void TFrmCadSubGrupo::Excluir() {
    if (registro() < 0) {
        aviso(this, QStringLiteral("Erro"), QStringLiteral("Não há registros para Excluir!!!"));
        return;
    }
    if (tabela().texto(registro(), QStringLiteral("TCE")) == QLatin1String("S")) {
        aviso(this, QStringLiteral("Erro"),
              "Exclusão não permitida!!!" + CR + "SubGrupo definido pelo TCE!!!");
        return;
    }
    if (!caixas().pergunta(this, QStringLiteral("Aviso"),
                           QStringLiteral("Deseja realmente excluir o Registro?")))
        return;
    excluiRegistro();
}

void TFrmCadSubGrupo::Confirmar() {
    // The checks run in screen order, so the first empty input gets the focus.
    if (!validaPreenchido(edtGrupo, QStringLiteral("Grupo")) ||
        !validaPreenchido(edtSubGrupo, QStringLiteral("SubGrupo")) ||
        !validaPreenchido(edtDescricao, QStringLiteral("Descrição")))
        return;
    gravaRegistro();
}

void TFrmCadSubGrupo::Cancelar() { cancela(); }

void TFrmCadSubGrupo::LocalizaGrupo() {
    TFrmLocGrupo lista(session_, this);
    // Only an OK result is used; cancelling leaves the record untouched.
    if (lista.exec() != QDialog::Accepted) return;
    const int linha = lista.linhaEscolhida();
    const QString grupo = lista.lista().texto(linha, QStringLiteral("GRUPO"));
    // An empty group text leaves the record unchanged.
    if (grupo.isEmpty()) return;
    // A group with DESDOBRA "N" takes no subgroups, so it is refused.
    if (lista.lista().texto(linha, QStringLiteral("DESDOBRA")) == QLatin1String("N")) {
        aviso(this, QStringLiteral("Atenção"),
              QStringLiteral("Não é permitido criar Subgrupo para este Grupo!!!"));
        return;
    }
    // This is written straight into the record set and then shown; mostrando_ is not set here, so
    // nothing else is written.
    tabela().defineTexto(registro(), QStringLiteral("GRUPO"), grupo);
    mostraRegistro();
}

// --- TFrmLocGrupo, TFrmLocSubGrupo -----------------------------------------------------

TFrmLocGrupo::TFrmLocGrupo(DatabaseSession& session, QWidget* parent)
    : TJanelaLocaliza(parent), lista_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmLocGrupo"));
    setTitulo(QStringLiteral("Localiza Grupo"));
    lista_->defineConsulta("SELECT A.* FROM TCEAL_GRUPO A ORDER BY A.GRUPO");
    tituloDasColunas(*lista_, {{"GRUPO", "Grupo"}, {"DESCRICAO", "Descrição"}});
    DBGrid1->setModel(lista_);
}

void TFrmLocGrupo::abreLista() {
    lista_->abre();
    mostraColunas(DBGrid1, *lista_, {{"GRUPO", 70}, {"DESCRICAO", 0}});
    // The first row is selected so that OK has a row to return.
    if (lista_->rowCount() > 0) DBGrid1->selectRow(0);
}

TFrmLocSubGrupo::TFrmLocSubGrupo(DatabaseSession& session, QWidget* parent)
    : TJanelaLocaliza(parent), session_(session), lista_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmLocSubGrupo"));
    setTitulo(QStringLiteral("Localiza SubGrupo"));
    lista_->defineConsulta("select * from tceal_subgrupo order by grupo, subgrupo");
    tituloDasColunas(*lista_, {{"GRUPO", "Grupo"},
                               {"SUBGRUPO", "SubGrupo"},
                               {"DESCRICAO", "Descrição"},
                               {"DESDOBRA", "Desdobra"}});
    DBGrid1->setModel(lista_);
    BtnNovo = new QPushButton(QStringLiteral("&Novo"), PnConf);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnNovo->setMinimumSize(96, 34);
    BtnNovo->setAutoDefault(false);
    static_cast<QHBoxLayout*>(PnConf->layout())->insertWidget(0, BtnNovo);
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmLocSubGrupo::Novo);
    resize(720, 440);
}

void TFrmLocSubGrupo::abreLista() {
    lista_->abre();
    mostraColunas(DBGrid1, *lista_,
                  {{"GRUPO", 60}, {"SUBGRUPO", 70}, {"DESCRICAO", 440}, {"DESDOBRA", 0}});
    if (lista_->rowCount() > 0) DBGrid1->selectRow(0);
}

void TFrmLocSubGrupo::Novo() {
    {
        // The inner scope ends the registration window, which closes its record set, before the
        // list is reopened.
        TFrmCadSubGrupo cadastro(session_, this);
        cadastro.exec();
    }
    // A subgroup just created can be chosen.
    abreLista();
}

// --- TFrmCadVinculo --------------------------------------------------------------------

TFrmCadVinculo::TFrmCadVinculo(DatabaseSession& session, QWidget* parent)
    : TJanelaCadastro(session, parent) {
    setObjectName(QStringLiteral("FrmCadVinculo"));
    setTitulo(QStringLiteral("Cadastro de Vínculos do TCE-TO"));
    // The link table's key has four parts; ANO is left null on a new row.
    chave_ = {QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO"), QStringLiteral("DESDOBRO"),
              QStringLiteral("ANO")};
    tabela().defineConsulta("select * from tceal_vinculo order by grupo, subgrupo, desdobro");
    tabela().defineTabela(QStringLiteral("TCEAL_VINCULO"), chave_);
    // The court code and the year are the database's to fill.
    const std::vector<std::pair<const char*, const char*>> colunas = {
        {"VINCULO_TCE", "Vínculo"},
        {"DESCRICAO", "Descrição"},
        {"BALCO_TCE", "Conta"},
        // The court republishes its links every year: the year tells the rows apart.
        {"ANO", "Ano"}};
    tituloDasColunas(tabela(), colunas);

    edtGrupo = entrada("edtGrupo", 70, this);
    edtSubGrupo = entrada("edtSubGrupo", 50, this);
    btnSubGrupo =
        botaoDeConsulta("btnSubGrupo", QStringLiteral("Consulta tabela de SubGrupo"), this);
    edtDesdobro = entrada("edtDesdobro", 60, this);
    edtDescricao = entrada("edtDescricao", 0, this);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems({QStringLiteral("1 - Federal"), QStringLiteral("2 - Estadual"),
                      QStringLiteral("3 - Municipal")});
    edtFinalidade = entrada("edtFinalidade", 0, this);
    edtBalco = entrada("edtBalco", 0, this);
    // The longest account code the field takes, whole, beside its frame and margins.
    edtBalco->setFixedWidth(larguraPara(edtBalco, kTamanhoBalcoTce));
    btnBalco = botaoDeConsulta("btnBalco",
                               QStringLiteral("Consulta tabela de Codigos Patrimoniais"), this);

    auto* campos = new QGridLayout;
    auto rotulo = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    campos->addWidget(rotulo("Grupo"), 0, 0);
    campos->addWidget(edtGrupo, 1, 0);
    campos->addWidget(rotulo("SubGrupo"), 0, 1);
    auto* sub = new QHBoxLayout;
    sub->addWidget(edtSubGrupo);
    sub->addWidget(btnSubGrupo);
    campos->addLayout(sub, 1, 1);
    campos->addWidget(rotulo("Desdobro"), 0, 2);
    campos->addWidget(edtDesdobro, 1, 2);
    campos->addWidget(rotulo("Descrição"), 0, 3);
    // Descrição spans the fourth and fifth grid columns, the ones stretched by
    // setColumnStretch(3).
    campos->addWidget(edtDescricao, 1, 3, 1, 2);
    campos->addWidget(rotulo("Tipo"), 2, 0, 1, 3);
    campos->addWidget(cbTipo, 3, 0, 1, 3);
    campos->addWidget(rotulo("Finalidade"), 2, 3, 1, 2);
    campos->addWidget(edtFinalidade, 3, 3, 1, 2);
    campos->addWidget(rotulo("Conta Contábil PCASP"), 4, 0, 1, 3);
    auto* conta = new QHBoxLayout;
    conta->addWidget(edtBalco);
    conta->addWidget(btnBalco);
    conta->addStretch(1);
    campos->addLayout(conta, 5, 0, 1, 5);
    campos->setColumnStretch(3, 1);
    areaCliente()->addLayout(campos);
    areaCliente()->addWidget(DBGrid1, 1);
    liga(edtGrupo, QStringLiteral("GRUPO"));
    liga(edtSubGrupo, QStringLiteral("SUBGRUPO"));
    liga(edtDesdobro, QStringLiteral("DESDOBRO"));
    liga(edtDescricao, QStringLiteral("DESCRICAO"));
    liga(cbTipo, QStringLiteral("TIPO"));
    liga(edtFinalidade, QStringLiteral("FINALIDADE"));
    liga(edtBalco, QStringLiteral("BALCO_TCE"));

    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmCadVinculo::Inserir);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmCadVinculo::Alterar);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCadVinculo::Excluir);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmCadVinculo::Confirmar);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmCadVinculo::Cancelar);
    connect(btnSubGrupo, &QToolButton::clicked, this, &TFrmCadVinculo::LocalizaSubGrupo);
    connect(btnBalco, &QToolButton::clicked, this, &TFrmCadVinculo::LocalizaConta);
    connect(&tabela(), &QAbstractItemModel::modelReset, this, [this] {
        mostraColunas(DBGrid1, tabela(),
                      {{"VINCULO_TCE", 90}, {"DESCRICAO", 440}, {"BALCO_TCE", 150}, {"ANO", 0}});
    });
    resize(860, 560);
}

void TFrmCadVinculo::Inserir() {
    // Only the court flag is preset; GRUPO, SUBGRUPO and DESDOBRO come from the inputs and from
    // LocalizaSubGrupo.
    const int linha = tabela().insereLinha({{QStringLiteral("TCE"), texto("N")}});
    if (linha < 0) return;
    DBGrid1->selectRow(linha);
    mostraRegistro();
    LIBERA_EDICAO(this);
    edtGrupo->setFocus();
}

void TFrmCadVinculo::Alterar() {
    if (registro() < 0) {
        aviso(this, QStringLiteral("Erro"), QStringLiteral("Não há registros para Alterar!!!"));
        return;
    }
    if (tabela().texto(registro(), QStringLiteral("TCE")) == QLatin1String("S")) {
        aviso(this, QStringLiteral("Erro"),
              "Vínculo definido pelo TCE-TO!!!" + CR +
                  "Só poderá ser alterado o Tipo, Finalidade e Conta do Plano de Contas!");
        // Everything is released first and then the key inputs and the subgroup lookup are locked
        // again. In the other order, LIBERA_EDICAO would release them again.
        LIBERA_EDICAO(this);
        for (QWidget* w : std::initializer_list<QWidget*>{edtGrupo, edtSubGrupo, edtDesdobro,
                                                          edtDescricao, btnSubGrupo})
            w->setEnabled(false);
        cbTipo->setFocus();
        return;
    }
    LIBERA_EDICAO(this);
    edtDescricao->setFocus();
}

void TFrmCadVinculo::Excluir() {
    if (registro() < 0) {
        aviso(this, QStringLiteral("Erro"), QStringLiteral("Não há registros para Excluir!!!"));
        return;
    }
    if (tabela().texto(registro(), QStringLiteral("TCE")) == QLatin1String("S")) {
        aviso(this, QStringLiteral("Erro"),
              "Exclusão não permitida!!!" + CR + "Vínculo definido pelo TCE!!!");
        return;
    }
    if (!caixas().pergunta(this, QStringLiteral("Aviso"),
                           QStringLiteral("Deseja realmente excluir o Registro?")))
        return;
    excluiRegistro();
}

void TFrmCadVinculo::Confirmar() {
    if (!validaPreenchido(edtGrupo, QStringLiteral("Grupo")) ||
        !validaPreenchido(edtSubGrupo, QStringLiteral("SubGrupo")) ||
        !validaPreenchido(edtDesdobro, QStringLiteral("Desdobro")) ||
        !validaPreenchido(edtDescricao, QStringLiteral("Descrição")))
        return;
    // Tipo is checked in the record, which changes only when the user activates an item, not in
    // the combo's shown text.
    if (tabela().texto(registro(), QStringLiteral("TIPO")).isEmpty()) {
        aviso(this, QStringLiteral("Atenção"),
              QStringLiteral("Campo \"Tipo\" não pode ser vazio!!!"));
        cbTipo->setFocus();
        return;
    }
    gravaRegistro();
}

void TFrmCadVinculo::Cancelar() { cancela(); }

void TFrmCadVinculo::LocalizaSubGrupo() {
    TFrmLocSubGrupo lista(session_, this);
    if (lista.exec() != QDialog::Accepted) return;
    const int linha = lista.linhaEscolhida();
    const QString grupo = lista.lista().texto(linha, QStringLiteral("GRUPO"));
    if (grupo.isEmpty()) return;
    const QString subgrupo = lista.lista().texto(linha, QStringLiteral("SUBGRUPO"));
    // A group or subgroup with DESDOBRA "N" cannot take links.
    if (lista.lista().texto(linha, QStringLiteral("DESDOBRA")) == QLatin1String("N")) {
        aviso(this, QStringLiteral("Atenção"),
              QStringLiteral("Não é Permitido Desdobrar este Grupo/Subgrupo!!!"));
        return;
    }
    // Subgroup "XX" is refused; the user must create another subgroup of the group with Novo.
    if (subgrupo == QLatin1String("XX")) {
        aviso(
            this, QStringLiteral("Atenção"),
            "SubGrupo não Permitido!!!" + CR + "Crie um novo Subgrupo para o Grupo selecionado!!!");
        return;
    }
    // Both parts are taken from the same chosen row, so the group and the subgroup always agree.
    tabela().defineTexto(registro(), QStringLiteral("GRUPO"), grupo);
    tabela().defineTexto(registro(), QStringLiteral("SUBGRUPO"), subgrupo);
    mostraRegistro();
}

void TFrmCadVinculo::LocalizaConta() {
    {
        TFrmLocalizaPCASP contas(session_, this);
        // The LIKE pattern with '%' keeps only the accounts whose BALCO begins with the given
        // digits. procura fills the list before the window is shown.
        contas.setFiltroGeral(QStringLiteral("BALCO LIKE ?"), {FieldValue::text("7211%")});
        setTag(&contas, 2);
        contas.procura();
        // An OK with an empty account code writes nothing.
        if (contas.exec() == QDialog::Accepted && !contas.balco().isEmpty()) {
            tabela().defineTexto(registro(), QStringLiteral("BALCO_TCE"), contas.balco());
            mostraRegistro();
        }
    }
    // The lookup window is destroyed at the end of the scope, and the focus returns to the account
    // input whether or not one was chosen.
    edtBalco->setFocus();
}

// --- TFrmListaVinculo ------------------------------------------------------------------

TFrmListaVinculo::TFrmListaVinculo(DatabaseSession& session, QWidget* parent)
    : TJanelaLocaliza(parent), session_(session), lista_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmListaVinculo"));
    setTitulo(QStringLiteral("Listagem de Vinculos do TCE-TO"));
    tituloDasColunas(*lista_, {{"VINCULO_TCE", "Vínculo TCE"},
                               {"DESCRICAO", "Descrição"},
                               {"FINALIDADE", "Finalidade"},
                               {"TIPO", "Tipo"}});
    DBGrid1->setModel(lista_);
    lblVinculo = new QLabel(PnConf);
    lblVinculo->setObjectName(QStringLiteral("lblVinculo"));
    QFont negrito = lblVinculo->font();
    negrito.setBold(true);
    lblVinculo->setFont(negrito);
    // The label goes first in the confirm bar with stretch 1, pushing the buttons to the right.
    static_cast<QHBoxLayout*>(PnConf->layout())->insertWidget(0, lblVinculo, 1);
    // Enter in the grid accepts, like a double-click.
    connect(DBGrid1, &GradeParametros::enter, this, &QDialog::accept);
    resize(900, 460);
}

void TFrmListaVinculo::abreLista() {
    // The court links of the fiscal year only.
    const FieldValue ano = session_.scalar("select mexer from cadcli");
    lista_->defineConsulta(
        "select a.* from tceal_vinculo a where a.ano = ? order by a.grupo, a.subgrupo, "
        "a.desdobro",
        {FieldValue::text(ano.toText())});
    lista_->abre();
    mostraColunas(DBGrid1, *lista_,
                  {{"VINCULO_TCE", 90}, {"DESCRICAO", 330}, {"FINALIDADE", 300}, {"TIPO", 0}});
    if (lista_->rowCount() > 0) DBGrid1->selectRow(0);
}

// --- TFrmVinculo -----------------------------------------------------------------------

TFrmVinculo::TFrmVinculo(DatabaseSession& session, QWidget* parent)
    : TFormBase(parent), session_(session), tabela_(new TabelaEditavel(session, this)) {
    setObjectName(QStringLiteral("FrmVinculo"));
    setTitulo(QStringLiteral("Classificação do Vínculo do TCE com o Vínculo do ZEFRA"));
    // The suite links some budget line, revenue line or bank account uses.
    tabela_->defineConsulta(
        "SELECT V.VINGRUPO, V.VINCODIGO, V.VINCODIGONOME, V.VINCULO_TCE FROM VINCODIGO V "
        "WHERE EXISTS (SELECT 1 FROM DESDIS D WHERE D.VINGRUPO = V.VINGRUPO AND D.VINCODIGO = "
        "V.VINCODIGO) OR EXISTS (SELECT 1 FROM RECDIS R WHERE R.VINGRUPO = V.VINGRUPO AND "
        "R.VINCODIGO = V.VINCODIGO) OR EXISTS (SELECT 1 FROM DESCON C WHERE C.VINGRUPO = "
        "V.VINGRUPO AND C.VINCODIGO = V.VINCODIGO) ORDER BY V.VINGRUPO, V.VINCODIGO");
    // Changes are saved to VINCODIGO by its two-part key.
    tabela_->defineTabela(QStringLiteral("VINCODIGO"),
                          {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO")});
    // Only VINCULO_TCE can be edited, and no row can be inserted: the rows are the suite's links
    // in use.
    tabela_->defineCamposEditaveis({QStringLiteral("VINCULO_TCE")});
    tabela_->setPermiteInserir(false);
    tituloDasColunas(*tabela_, {{"VINGRUPO", "Vingrupo"},
                                {"VINCODIGO", "Vincodigo"},
                                {"VINCODIGONOME", "Descrição"},
                                {"VINCULO_TCE", "Vinculo TCE"}});
    DBGrid1 = new GradeParametros(this);
    DBGrid1->setModel(tabela_);
    areaCliente()->addWidget(DBGrid1, 1);
    // Only Alterar, the confirm bar and Sair remain.
    for (QPushButton* b : {BtnIncluir, BtnExcluir, BtnLocalizar, BtnImprimir}) painel(b)->hide();
    painel(BtnSair)->show();
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmVinculo::Alterar);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmVinculo::Confirmar);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmVinculo::Cancelar);
    // F2 opens the list of court links only in edit mode.
    connect(DBGrid1, &GradeParametros::teclaDeAtalho, this, [this] {
        if (emEdicao()) LocalizaVinculo();
    });
    connect(tabela_, &QAbstractItemModel::modelReset, this, [this] {
        // The widths go by column position, following the select's order: VINGRUPO, VINCODIGO,
        // VINCODIGONOME. VINCULO_TCE keeps the header's width.
        DBGrid1->setColumnWidth(0, 80);
        DBGrid1->setColumnWidth(1, 80);
        DBGrid1->setColumnWidth(2, 340);
    });
    resize(760, 520);
}

TFrmVinculo::~TFrmVinculo() { tabela_->fecha(); }

void TFrmVinculo::showEvent(QShowEvent* event) {
    TFormBase::showEvent(event);
    // The record set is reopened on every showing, the first row is selected and the window enters
    // browse mode.
    tabela_->abre();
    if (tabela_->rowCount() > 0) DBGrid1->selectRow(0);
    BLOQUEIA_EDICAO(this);
}

void TFrmVinculo::Alterar() {
    // The caption "(F2)" shows the hot key while the column is editable.
    entraNaEdicaoDaGrade(this, DBGrid1, *tabela_, QStringLiteral("VINCULO_TCE"),
                         QStringLiteral("Vinculo TCE (F2)"));
}

void TFrmVinculo::voltaAoModoConsulta() {
    saiDaEdicaoDaGrade(this, DBGrid1, *tabela_, QStringLiteral("VINCULO_TCE"),
                       QStringLiteral("Vinculo TCE"));
}

void TFrmVinculo::Confirmar() {
    confirmaNaGrade(this, DBGrid1, *tabela_, QStringLiteral("Erro ao Gravar"),
                    [this] { voltaAoModoConsulta(); });
}

void TFrmVinculo::Cancelar() {
    cancelaNaGrade(DBGrid1, *tabela_, [this] { voltaAoModoConsulta(); });
}

void TFrmVinculo::LocalizaVinculo() {
    // The row is taken before the modal list opens, so the choice is written to the row that was
    // current when F2 was pressed.
    const int linha = DBGrid1->linhaAtual();
    if (linha < 0) return;
    TFrmListaVinculo lista(session_, this);
    // The label shows the suite link being classified: group and code run together, then " - " and
    // the name.
    lista.lblVinculo->setText(tabela_->texto(linha, QStringLiteral("VINGRUPO")) +
                              tabela_->texto(linha, QStringLiteral("VINCODIGO")) + " - " +
                              tabela_->texto(linha, QStringLiteral("VINCODIGONOME")));
    if (lista.exec() != QDialog::Accepted) return;
    const int escolhida = lista.linhaEscolhida();
    if (escolhida < 0) return;
    // A link with desdobro "XXX" is refused; the user must split it into specific links first.
    if (lista.lista().texto(escolhida, QStringLiteral("DESDOBRO")) == QLatin1String("XXX")) {
        aviso(this, QStringLiteral("Atenção"),
              QStringLiteral("Não é permitido a utilização de vinculo com desdobro 'XXX', efetue "
                             "o desdobramento do mesmo!!!"));
        return;
    }
    // This writes a pending change only; Confirmar saves it and Cancelar drops it.
    tabela_->defineTexto(linha, QStringLiteral("VINCULO_TCE"),
                         lista.lista().texto(escolhida, QStringLiteral("VINCULO_TCE")));
}

}  // namespace kumba
