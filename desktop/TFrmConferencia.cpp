/*
 * Builds the check dialog from its own copy of a Conferencia. It shows a verdict label, a count
 * label, a tree with one bold group per distinct place (janela) holding that place's problems, and
 * a detail label that follows the current row. Each problem row stores its index into pendencias,
 * and both the detail label and the double-click use that index to find the problem. A
 * double-click either opens the parameter window through abre_ or explains where to fix the
 * problem.
 */
#include "desktop/TFrmConferencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/Caixas.h"
#include "generation/OndeCorrigir.h"

namespace kumba {

namespace {

// Only problem rows carry this value, so an invalid QVariant marks a group row.
constexpr int kIndice = Qt::UserRole;  // the problem's position in the check

QString rotulo(Pendencia::Classe classe) {
    switch (classe) {
        case Pendencia::Classe::Interrompe:
            return QStringLiteral("Impede a geração");
        case Pendencia::Classe::Impeditivo:
            return QStringLiteral("Impeditivo");
        case Pendencia::Classe::Indicativo:
            return QStringLiteral("Indicativo");
    }
    // This is reached only for a value outside the three classes, which gets an empty label.
    return {};
}

}  // namespace

TFrmConferencia::TFrmConferencia(const Conferencia& conferencia, AbreJanela abre, QWidget* parent)
    : QDialog(parent), conferencia_(conferencia), abre_(std::move(abre)) {
    setObjectName(QStringLiteral("FrmConferencia"));
    setWindowTitle("Conferência da referência " + conferencia.referencia + ", entidade " +
                   conferencia.entidade);
    auto* layout = new QVBoxLayout(this);

    auto* veredito = new QLabel(this);
    veredito->setObjectName(QStringLiteral("lblVeredito"));
    // The verdict comes from prontoParaEnvio alone, not from the counts below it.
    const bool pronto = conferencia.prontoParaEnvio();
    veredito->setText(pronto ? QStringLiteral("Pronto para envio")
                             : QStringLiteral("NÃO está pronto para envio"));
    veredito->setStyleSheet(pronto ? "font-weight: bold; font-size: 14pt; color: #006400;"
                                   : "font-weight: bold; font-size: 14pt; color: #b00000;");
    layout->addWidget(veredito);
    using C = Pendencia::Classe;
    // For example, 5 problems (1 Interrompe, 2 Impeditivo, 2 Indicativo) read "5 problema(s): 1
    // impede(m) a geração, 2 impeditivo(s) nos arquivos, 2 indicativo(s)…".
    auto* contagem = new QLabel(
        conferencia.pendencias.empty()
            ? QStringLiteral("Nenhum problema encontrado: a geração pode ser feita.")
            : QString::number(conferencia.pendencias.size()) + QStringLiteral(" problema(s): ") +
                  QString::number(conferencia.conta(C::Interrompe)) +
                  QStringLiteral(" impede(m) a geração, ") +
                  QString::number(conferencia.conta(C::Impeditivo)) +
                  QStringLiteral(" impeditivo(s) nos arquivos, ") +
                  QString::number(conferencia.conta(C::Indicativo)) +
                  QStringLiteral(" indicativo(s). Dê um duplo clique num problema para abrir "
                                 "onde ele se corrige."),
        this);
    contagem->setWordWrap(true);
    layout->addWidget(contagem);

    lista_ = new QTreeWidget(this);
    lista_->setObjectName(QStringLiteral("lstPendencias"));
    lista_->setHeaderLabels({QStringLiteral("Onde corrigir / Problema"), QStringLiteral("Classe"),
                             QStringLiteral("Origem"), QStringLiteral("Solução")});
    lista_->setWordWrap(true);
    lista_->setAlternatingRowColors(true);
    // Collects the distinct places in order of first appearance. For example, places A, B, A give
    // groups A then B.
    std::vector<QString> lugares;
    for (const Pendencia& p : conferencia.pendencias)
        if (std::find(lugares.begin(), lugares.end(), p.janela) == lugares.end())
            lugares.push_back(p.janela);
    for (const QString& lugar : lugares) {
        auto* grupo = new QTreeWidgetItem(lista_, {lugar});
        QFont negrito = grupo->font(0);
        negrito.setBold(true);
        grupo->setFont(0, negrito);
        grupo->setFirstColumnSpanned(true);
        // Every problem is scanned for each group, so each problem lands under exactly one group
        // (its own place) and keeps the check's order there.
        for (std::size_t i = 0; i < conferencia.pendencias.size(); ++i) {
            const Pendencia& p = conferencia.pendencias[i];
            if (p.janela != lugar) continue;
            auto* item =
                new QTreeWidgetItem(grupo, {p.problema, rotulo(p.classe), p.origem, p.correcao});
            // The index is stored as qulonglong because QVariant has no size_t type. It indexes
            // conferencia_, the dialog's own copy, so it stays valid for the dialog's whole life.
            item->setData(0, kIndice, static_cast<qulonglong>(i));
            item->setToolTip(0, p.problema);
            item->setToolTip(3, p.correcao);
            // Interrompe and Impeditivo classes get a red label; only Indicativo keeps the default
            // colour.
            if (p.classe != C::Indicativo) item->setForeground(1, QColor(0xb0, 0, 0));
        }
        grupo->setExpanded(true);
    }
    lista_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    lista_->setColumnWidth(0, 520);
    lista_->setColumnWidth(1, 130);
    lista_->setColumnWidth(2, 220);
    layout->addWidget(lista_, 1);
    connect(lista_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { duploClique(item); });
    // The chosen problem whole, under the list.
    auto* detalhe = new QLabel(this);
    detalhe->setObjectName(QStringLiteral("lblDetalhe"));
    detalhe->setWordWrap(true);
    detalhe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detalhe->setMinimumHeight(80);
    detalhe->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    detalhe->setText(QStringLiteral("Escolha um problema para vê-lo inteiro."));
    layout->addWidget(detalhe);
    // A null item (list cleared) or a group row leaves the detail label showing whatever it showed
    // before.
    connect(lista_, &QTreeWidget::currentItemChanged, this, [this, detalhe](QTreeWidgetItem* item) {
        const QVariant indice = item ? item->data(0, kIndice) : QVariant();
        if (!indice.isValid()) return;
        const Pendencia& p =
            conferencia_.pendencias[static_cast<std::size_t>(indice.toULongLong())];
        // The texts are escaped because the label reads "<b>" as rich text; without escaping, a
        // "<" inside a problem's text would be taken as markup.
        detalhe->setText(QStringLiteral("<b>Problema:</b> ") + p.problema.toHtmlEscaped() +
                         QStringLiteral("<br><b>Solução:</b> ") + p.correcao.toHtmlEscaped() +
                         QStringLiteral("<br><b>Onde corrigir:</b> ") + p.janela.toHtmlEscaped());
    });

    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    // Fechar accepts the dialog; nothing else closes it except the window's own controls.
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(fechar, 0, Qt::AlignRight);
    resize(1100, 650);
}

void TFrmConferencia::duploClique(QTreeWidgetItem* item) {
    // Group rows have no index, so double-clicking one does nothing.
    const QVariant indice = item->data(0, kIndice);
    if (indice.isValid()) corrige(static_cast<std::size_t>(indice.toULongLong()));
}

void TFrmConferencia::corrige(std::size_t i) {
    // corrige is public, so an index past the end is ignored rather than read.
    if (i >= conferencia_.pendencias.size()) return;
    const Pendencia& p = conferencia_.pendencias[i];
    const QString botao = botaoDoLugar(p.janela);
    // The message below is the fallback when the place has no button, no opener was given, or the
    // opener reports that it found no window. In that message, the correction's "\n" line breaks
    // become "\r" so that every line breaks the same way.
    if (!botao.isEmpty() && abre_ && abre_(botao)) return;
    // Data of the suite: the correction names the module and the menu.
    caixas().mensagem(
        this, {QStringLiteral("Onde corrigir"),
               QStringLiteral("Este problema se corrige fora do Módulo TCE-TO: ") + p.janela +
                   QStringLiteral(".\r") + QString(p.correcao).replace('\n', '\r') +
                   QStringLiteral("\rDepois de corrigir, confira de novo."),
               MessageIcon::Information});
}

}  // namespace kumba
