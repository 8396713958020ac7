/*
 * Shared frame for the parameter windows. Widgets carry two dynamic properties: "tag", which
 * aplicaModo reads to invert or swap its enable and colour rules, and "campo", which marks an
 * input as bound to a field so that mode switches leave its content alone. BLOQUEIA_EDICAO and
 * LIBERA_EDICAO walk every child widget to set browse or edit mode. GradeParametros, with
 * DelegadoGrade, is the grid with alternating colours, list editors and F2/Enter signals.
 * TFormBase is the register window and TJanelaLocaliza the lookup dialog. The saving helpers send
 * pending changes in one transaction and move a grid between browse mode and in-cell editing.
 */
#include "desktop/parameters/TFormBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/TabelaEditavel.h"
#include "desktop/Caixas.h"
#include "desktop/parameters/TraduzErro.h"
#include "sicap/Funcoes.h"

namespace kumba {

// An unset property reads as 0 through QVariant::toInt, so an untagged widget has tag 0.
int tag(const QObject* control) { return control->property("tag").toInt(); }
void setTag(QObject* control, int value) { control->setProperty("tag", value); }
void setCampo(QObject* control, const QString& field) { control->setProperty("campo", field); }
// An empty result means the widget is not bound to any field.
QString campoDe(const QObject* control) { return control->property("campo").toString(); }

QString legendaComVersao() { return "TCE-TO (Vrs. " + VERSAO_EXE() + ")"; }

namespace {

void setCor(QWidget* w, const QColor& cor) {
    QPalette pal = w->palette();
    // The Base role is the background of inputs and of view viewports.
    pal.setColor(QPalette::Base, cor);
    w->setPalette(pal);
}

QColor corDaJanela() { return QApplication::palette().color(QPalette::Base); }
QColor corDoBotao() { return QApplication::palette().color(QPalette::Button); }

// The inner widgets of a compound control (a combo's line edit and its list, which sits in
// a popup, a date's calendar and its button) follow their control, however deep they sit.
bool dentroDeControleComposto(const QWidget* w, const QWidget* janela) {
    // The walk starts at the parent, so a compound control itself is still handled; it stops at
    // the window.
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != janela; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QLineEdit*>(p))
            return true;
    return false;
}

// One routine for both modes: `edicao` false is BLOQUEIA_EDICAO, true LIBERA_EDICAO.
void aplicaModo(QWidget* janela, bool edicao) {
    const QColor corEntrada = edicao ? corDaJanela() : cores::kBloqueado;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (dentroDeControleComposto(w, janela)) continue;
        const bool ligado = !campoDe(w).isEmpty();
        // Unbound line edits are cleared both on entering and on leaving edit mode; bound ones
        // keep their text.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setEnabled(edicao);
            setCor(edit, corEntrada);
            if (!ligado) edit->clear();
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            // An unbound memo tagged kTagIntocado is left out entirely: its state, colour and text
            // are not touched.
            if (!ligado && tag(w) == kTagIntocado) continue;
            w->setEnabled(edicao);
            setCor(w, corEntrada);
            if (!ligado) {
                if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->clear();
                if (auto* t = qobject_cast<QTextEdit*>(w)) t->clear();
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setEnabled(edicao);
            setCor(combo, corEntrada);
            // An unbound combo loses its selection only on leaving edit mode; entering edit mode
            // keeps it.
            if (!ligado && !edicao) combo->setCurrentIndex(-1);
        } else if (qobject_cast<QDateTimeEdit*>(w)) {
            w->setEnabled(edicao);
            setCor(w, corEntrada);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QToolButton*>(w)) {
            w->setEnabled(edicao);
        } else if (auto* grade = qobject_cast<QAbstractItemView*>(w)) {
            const int t = tag(grade);
            if (t == kTagInvertido) {
                grade->setEnabled(edicao);
                setCor(grade->viewport(), edicao ? cores::kGrade : corDoBotao());
                setCor(grade, edicao ? cores::kGrade : corDoBotao());
            } else {
                grade->setEnabled(!edicao);
                // For a normal grid in browse mode, edicao (false) equals trocadas (false), so it
                // gets the grid colour; in edit mode it gets the button colour. The swapped tag
                // reverses only the colours, not the enabling.
                const bool trocadas = t == kTagCoresTrocadas;
                const QColor cor = (edicao != trocadas) ? corDoBotao() : cores::kGrade;
                setCor(grade->viewport(), cor);
                setCor(grade, cor);
            }
        } else if (auto* botao = qobject_cast<QPushButton*>(w)) {
            const QString nome = botao->objectName().toUpper();
            // Object names are upper-cased, so BtnOk and BtnCancel match. Trace: for BtnTexto
            // tagged inverted in edit mode, confirma is false, !edicao gives false, and false !=
            // true enables it.
            const bool confirma =
                nome == QLatin1String("BTNOK") || nome == QLatin1String("BTNCANCEL");
            const bool invertido = tag(botao) == kTagInvertido;
            // Confirmar/Cancelar work in edit mode, every other button in browse mode;
            // the tag 2 turns either rule round.
            botao->setEnabled((confirma ? edicao : !edicao) != invertido);
        }
    }
}

QPushButton* botaoGrande(const QString& texto, const char* nome, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumSize(96, 34);
    // With auto-default off, Enter never fires a button; the windows keep Enter for their fields
    // and grid.
    b->setAutoDefault(false);
    return b;
}

QLabel* barraDeTitulo(QWidget* parent) {
    auto* titulo = new QLabel(parent);
    titulo->setObjectName(QStringLiteral("PnTitulo"));
    titulo->setMinimumHeight(34);
    titulo->setStyleSheet(QStringLiteral(
        "#PnTitulo { color: white; font-weight: bold; font-size: 13px; padding-left: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(64,128,128),"
        " stop:1 rgb(83,166,167)); }"));
    return titulo;
}

void pintaFundo(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, cores::kFundo);
    w->setPalette(pal);
}

}  // namespace

void BLOQUEIA_EDICAO(QWidget* janela) { aplicaModo(janela, false); }
void LIBERA_EDICAO(QWidget* janela) { aplicaModo(janela, true); }

// --- DelegadoGrade ---------------------------------------------------------------------

void DelegadoGrade::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A cell that is either selected or focused counts as highlighted.
    const bool destacada = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Rows are counted from 1 here, so row 0 gets kLinhaImpar.
    QColor fundo = (index.row() + 1) % 2 == 1 ? cores::kLinhaImpar : cores::kLinhaPar;
    QColor texto = Qt::black;
    if (destacada) fundo = cores::kSelecionada;
    // The hook may override both colours; its return value is not used.
    if (cores_) cores_(index, destacada, fundo, texto);
    painter->fillRect(opt.rect, fundo);
    // Clearing the selected and focus states and the background brush keeps the style from
    // painting its own highlight over the filled colour. The text colour is set for both the Text
    // and HighlightedText roles.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = Qt::NoBrush;
    opt.palette.setColor(QPalette::Text, texto);
    opt.palette.setColor(QPalette::HighlightedText, texto);
    QStyledItemDelegate::paint(painter, opt, index);
}

QWidget* DelegadoGrade::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // A column registered in listas_ is edited with a combo holding its fixed items.
    if (const auto lista = listas_.find(index.column()); lista != listas_.end()) {
        auto* combo = new QComboBox(parent);
        combo->addItems(lista->second);
        return combo;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A line editor is limited to the field's size when the model is a TabelaEditavel and the size
    // is positive; otherwise it has no limit.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        if (const auto* tabela = qobject_cast<const TabelaEditavel*>(index.model()))
            if (const int tamanho = tabela->tamanhoDoCampo(index.column()); tamanho > 0)
                edit->setMaxLength(tamanho);
    return editor;
}

void DelegadoGrade::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The stored value is trimmed so that surrounding spaces do not stop a match; a value not
        // in the list gives index -1, which means no selection.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString().trimmed()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DelegadoGrade::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // With no item selected, an empty text is written to the model.
        model->setData(index, combo->currentText());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// --- GradeParametros -------------------------------------------------------------------

GradeParametros::GradeParametros(QWidget* parent)
    : QTableView(parent), delegado_(new DelegadoGrade(this)) {
    setObjectName(QStringLiteral("DBGrid1"));
    setTag(this, kTagGrade);
    setItemDelegate(delegado_);
    // Rows are sized to the font height plus 6 px, and the vertical header is a 14 px strip.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Every grid starts in row mode with editing off.
    setEdicaoNaCelula(false);
}

void GradeParametros::setEdicaoNaCelula(bool on) {
    // Cell mode selects single cells and edits on double-click, on any key or on a click on the
    // selected cell. Row mode selects whole rows and allows no editing.
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
    // Leaving cell mode commits and closes an open editor first.
    if (!on) fechaEditor();
    // The current index is reselected to match the new behaviour: the whole row in row mode, and
    // the single cell in cell mode, since NoUpdate adds no flag.
    if (currentIndex().isValid())
        selectionModel()->select(
            currentIndex(), QItemSelectionModel::ClearAndSelect |
                                (on ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
}

void GradeParametros::fechaEditor() {
    // When no editor is open, this does nothing. commitData runs first because closeEditor alone
    // does not write the editor's text to the model.
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int GradeParametros::linhaAtual() const {
    // Returns -1 when there is no current index.
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void GradeParametros::keyPressEvent(QKeyEvent* event) {
    // F2 without modifiers sends the current column, or -1 when there is none, and is consumed.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        emit teclaDeAtalho(currentIndex().column());
        event->accept();
        return;
    }
    // While an editor is open, Enter goes to the base handler so the editor commits; otherwise it
    // becomes the enter signal.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        emit enter();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- TFormBase -------------------------------------------------------------------------

TFormBase::TFormBase(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormBase"));
    // Closing never deletes the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    pintaFundo(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PnTitulo = barraDeTitulo(this);
    layout->addWidget(PnTitulo);

    PnInc = new QFrame(this);
    PnInc->setObjectName(QStringLiteral("PnInc"));
    PnInc->setFrameShape(QFrame::StyledPanel);
    auto* inc = new QHBoxLayout(PnInc);
    inc->setContentsMargins(4, 4, 4, 4);
    // Each button sits alone in a named panel. painel() returns that panel, and callers hide it to
    // take the button out of the bar.
    auto painelDe = [&](QPushButton*& botao, const QString& texto, const char* nome,
                        const char* nomeDoPainel, QHBoxLayout* barra, QWidget* dono) {
        auto* painel = new QWidget(dono);
        painel->setObjectName(QString::fromLatin1(nomeDoPainel));
        auto* l = new QHBoxLayout(painel);
        l->setContentsMargins(0, 0, 0, 0);
        botao = botaoGrande(texto, nome, painel);
        l->addWidget(botao);
        barra->addWidget(painel);
    };
    painelDe(BtnIncluir, QStringLiteral("&Inserir"), "BtnIncluir", "pnlBtnIncluir", inc, PnInc);
    painelDe(BtnAlterar, QStringLiteral("&Alterar"), "BtnAlterar", "pnlBtnAlterar", inc, PnInc);
    painelDe(BtnExcluir, QStringLiteral("&Excluir"), "BtnExcluir", "pnlBtnExcluir", inc, PnInc);
    painelDe(BtnLocalizar, QStringLiteral("&Localizar"), "BtnLocalizar", "pnlBtnLocalizar", inc,
             PnInc);
    painelDe(BtnImprimir, QStringLiteral("Im&primir"), "BtnImprimir", "pnlBtnImprimir", inc, PnInc);
    inc->addStretch(1);
    layout->addWidget(PnInc);

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("PnCliente"));
    cliente_ = new QVBoxLayout(cliente);
    cliente_->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(cliente, 1);

    PnConf = new QFrame(this);
    PnConf->setObjectName(QStringLiteral("PnConf"));
    PnConf->setFrameShape(QFrame::StyledPanel);
    auto* conf = new QHBoxLayout(PnConf);
    conf->setContentsMargins(4, 4, 4, 4);
    conf->addStretch(1);
    painelDe(BtnOk, QStringLiteral("&Confirmar"), "BtnOk", "pnlBtnOk", conf, PnConf);
    painelDe(BtnCancel, QStringLiteral("Cancela&r"), "BtnCancel", "pnlBtnCancel", conf, PnConf);
    painelDe(BtnSair, QStringLiteral("Sair (Esc)"), "BtnSair", "pnlBtnSair", conf, PnConf);
    // Sair is hidden by default; a window that shows its panel gets the button and Esc closes it.
    painel(BtnSair)->hide();
    layout->addWidget(PnConf);

    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TFormBase::painel(QPushButton* botao) const { return botao->parentWidget(); }

void TFormBase::setTitulo(const QString& titulo) { PnTitulo->setText(titulo); }

// Edit mode is inferred from Alterar being disabled, which aplicaModo does in edit mode for an
// untagged button.
bool TFormBase::emEdicao() const { return !BtnAlterar->isEnabled(); }

void TFormBase::showEvent(QShowEvent* event) {
    setWindowTitle(legendaComVersao());
    QDialog::showEvent(event);
}

void TFormBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc cancels an edit, or closes the window when it offers "Sair (Esc)".
        if (BtnCancel->isEnabled() && !painel(BtnCancel)->isHidden())
            BtnCancel->click();
        else if (BtnSair->isEnabled() && !painel(BtnSair)->isHidden())
            BtnSair->click();
        // Esc is consumed even when neither button is available, so QDialog's own Esc-to-reject
        // never runs.
        event->accept();
        return;
    }
    // Enter belongs to the window's fields and grid, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- TJanelaLocaliza -------------------------------------------------------------------

TJanelaLocaliza::TJanelaLocaliza(QWidget* parent) : QDialog(parent) {
    pintaFundo(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PnTitulo = barraDeTitulo(this);
    layout->addWidget(PnTitulo);
    auto* cliente = new QWidget(this);
    cliente_ = new QVBoxLayout(cliente);
    cliente_->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = new GradeParametros(cliente);
    cliente_->addWidget(DBGrid1, 1);
    layout->addWidget(cliente, 1);
    PnConf = new QFrame(this);
    PnConf->setObjectName(QStringLiteral("PnConf"));
    PnConf->setFrameShape(QFrame::StyledPanel);
    auto* conf = new QHBoxLayout(PnConf);
    conf->setContentsMargins(4, 4, 4, 4);
    conf->addStretch(1);
    BtnOk = botaoGrande(QStringLiteral("&Confirmar"), "BtnOk", PnConf);
    BtnCancel = botaoGrande(QStringLiteral("Cancela&r"), "BtnCancel", PnConf);
    conf->addWidget(BtnOk);
    conf->addWidget(BtnCancel);
    layout->addWidget(PnConf);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts with the clicked row current; linhaEscolhida then reports that row.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(640, 420);
}

void TJanelaLocaliza::setTitulo(const QString& titulo) { PnTitulo->setText(titulo); }

// Returns -1 when the list is empty or has no current row.
int TJanelaLocaliza::linhaEscolhida() const { return DBGrid1->linhaAtual(); }

void TJanelaLocaliza::showEvent(QShowEvent* event) {
    setWindowTitle(legendaComVersao());
    // abreLista runs before the base handler, so the list is loaded by the time the window
    // appears, and it runs again on every show.
    abreLista();
    QDialog::showEvent(event);
}

// --- Saving ----------------------------------------------------------------------------

bool gravaPendencias(QWidget* janela, TabelaEditavel& tabela, const QString& mensagemDeFalha) {
    QStringList erros;
    {
        // A row another user holds is waited for a few seconds, not as long as they keep it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Ponteiro {
            // The destructor restores the cursor on every exit from the block: the success return,
            // the error path, or an exception from the transaction or envia.
            ~Ponteiro() { QApplication::restoreOverrideCursor(); }
        } ponteiro;
        // Rolled back by its destructor unless every change went and it was committed.
        fb::Transaction transacao(tabela.sessao().attachment(),
                                  fb::Transaction::Mode::ReadCommitted, kEsperaPorTrava);
        // envia is called even when nothing is pending.
        erros = tabela.envia(transacao);
        if (erros.isEmpty()) {
            transacao.commit();
            tabela.confirmaEnviadas();
            tabela.sessao().refresh();
            return true;
        }
        // The rollback happens inside the block, so the transaction ends and the cursor is
        // restored before any message box opens.
        transacao.rollback();
    }
    // Each database error is explained in turn, then one general failure box is shown; the pending
    // changes stay in the table.
    for (const QString& erro : erros) TRADUZ_ERRO_BD(janela, erro);
    caixas().mensagem(janela, {QStringLiteral("Erro"), mensagemDeFalha, MessageIcon::Error});
    return false;
}

void entraNaEdicaoDaGrade(QWidget* janela, GradeParametros* grade, TabelaEditavel& tabela,
                          const QString& campo, const QString& tituloEmEdicao) {
    const int coluna = tabela.campo(campo);
    // The column title changes to mark the column being edited.
    tabela.setHeaderData(coluna, Qt::Horizontal, tituloEmEdicao);
    tabela.setEditavel(true);
    grade->setEdicaoNaCelula(true);
    LIBERA_EDICAO(janela);
    // The grid is the window's input in edit mode, in the window's colour.
    grade->setEnabled(true);
    setCor(grade->viewport(), corDaJanela());
    // With no current row, row 0 is used; an empty table gets no current index.
    const int linha = std::max(grade->linhaAtual(), 0);
    if (linha < tabela.rowCount()) grade->setCurrentIndex(tabela.index(linha, coluna));
    grade->setFocus();
}

void saiDaEdicaoDaGrade(QWidget* janela, GradeParametros* grade, TabelaEditavel& tabela,
                        const QString& campo, const QString& titulo) {
    tabela.setEditavel(false);
    grade->setEdicaoNaCelula(false);
    tabela.setHeaderData(tabela.campo(campo), Qt::Horizontal, titulo);
    // BLOQUEIA_EDICAO enables the grid again and restores its browse colour.
    BLOQUEIA_EDICAO(janela);
}

bool confirmaNaGrade(QWidget* janela, GradeParametros* grade, TabelaEditavel& tabela,
                     const QString& mensagemDeFalha,
                     const std::function<void()>& voltaAoModoConsulta) {
    // The cell being typed into is committed first, so its value is part of what is sent.
    grade->fechaEditor();
    grade->setFocus();
    // On failure the messages have already been shown, and the grid stays in edit mode with its
    // changes.
    if (!gravaPendencias(janela, tabela, mensagemDeFalha)) return false;
    // The row is remembered before the mode switch and the reload, and reselected only if it still
    // exists. For example, row 5 after a reload that leaves 3 rows is not reselected.
    const int linha = grade->linhaAtual();
    voltaAoModoConsulta();
    tabela.abre();
    if (linha >= 0 && linha < tabela.rowCount()) grade->selectRow(linha);
    return true;
}

void cancelaNaGrade(GradeParametros* grade, TabelaEditavel& tabela,
                    const std::function<void()>& voltaAoModoConsulta) {
    const int linha = grade->linhaAtual();
    voltaAoModoConsulta();
    // The unsent changes are discarded after the switch back to browse mode.
    tabela.descarta();
    if (linha >= 0 && linha < tabela.rowCount()) grade->selectRow(linha);
}

}  // namespace kumba
