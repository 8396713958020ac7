#include "desktop/parameters/CampoData.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace kumba {

namespace {

const QString kFormato = QStringLiteral("dd/MM/yyyy");

// A small sheet of a calendar: a teal band over a grid of days.
QIcon iconeDeCalendario() {
    QPixmap figura(16, 16);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0, 128, 128));
    for (int linha = 0; linha < 3; ++linha)
        for (int coluna = 0; coluna < 4; ++coluna)
            p.fillRect(3 + coluna * 3, 7 + linha * 2, 2, 1, QColor(90, 90, 90));
    return QIcon(figura);
}

}  // namespace

CampoData::CampoData(QWidget* parent) : QLineEdit(parent), calendario_(new QCalendarWidget(this)) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    // The date and the button, whatever the font.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16 + 20);
    calendario_->setObjectName(QStringLiteral("calendario"));
    calendario_->setWindowFlags(Qt::Popup);
    calendario_->setGridVisible(true);
    calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario_->hide();

    QAction* botao = addAction(iconeDeCalendario(), QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("acaoCalendario"));
    botao->setToolTip(QStringLiteral("Calendário"));
    connect(botao, &QAction::triggered, this, &CampoData::abreCalendario);
    connect(this, &QLineEdit::textEdited, this, [this] { emit dataAlterada(date()); });
    auto escolhida = [this](QDate escolhida) {
        calendario_->hide();
        setDate(escolhida);
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendario_, &QCalendarWidget::clicked, this, escolhida);
    connect(calendario_, &QCalendarWidget::activated, this, escolhida);
}

QDate CampoData::date() const { return QDate::fromString(text(), kFormato); }

void CampoData::setDate(const QDate& date) {
    const QString antes = text();
    if (date.isValid())
        setText(date.toString(kFormato));
    else
        clear();
    if (text() != antes) emit dataAlterada(this->date());
}

bool CampoData::vazio() const {
    for (const QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

void CampoData::abreCalendario() {
    if (!isEnabled()) return;
    const QDate atual = date();
    calendario_->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    calendario_->adjustSize();
    // Under the input, inside the screen.
    QPoint onde = mapToGlobal(QPoint(0, height()));
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        onde.setX(std::clamp(onde.x(), area.left(), area.right() - calendario_->width()));
        if (onde.y() + calendario_->height() > area.bottom())
            onde.setY(mapToGlobal(QPoint(0, 0)).y() - calendario_->height());
    }
    calendario_->move(onde);
    calendario_->show();
    calendario_->setFocus(Qt::PopupFocusReason);
}

void CampoData::keyPressEvent(QKeyEvent* event) {
    // The mask alone would drop a digit typed over a selection or after a whole date and
    // keep the date: a digit typed over a selection replaces it from its start, one typed
    // after a whole date starts a new date.
    const QString digitado = event->text();
    if (digitado.size() == 1 && digitado.at(0).isDigit()) {
        if (hasSelectedText()) {
            const int inicio = selectionStart();
            del();
            setCursorPosition(inicio);
        } else if (hasAcceptableInput() && cursorPosition() >= text().size()) {
            clear();
            setCursorPosition(0);
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CampoData::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // An empty date is typed from its first digit, wherever the click fell.
    if (vazio()) setCursorPosition(0);
}

void CampoData::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // Reached from the keyboard: an empty date from its first digit, a date whole, so that
    // what is typed replaces it.
    if (vazio())
        setCursorPosition(0);
    else
        selectAll();
}

}  // namespace kumba
