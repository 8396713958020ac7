#pragma once

// A date input: the date typed as dd/mm/aaaa over a mask (the separators are already
// there; typing them is allowed), and a calendar button that opens at the input's date,
// or at today when it has none. An empty input is no date.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace kumba {

class CampoData : public QLineEdit {
    Q_OBJECT

  public:
    explicit CampoData(QWidget* parent = nullptr);

    // The date typed or chosen; invalid while the input is empty or holds no whole date.
    QDate date() const;
    // Shows `date` (dataAlterada when that changes the input); an invalid date empties it.
    void setDate(const QDate& date);
    // No digit typed.
    bool vazio() const;

    // The calendar of the button (a popup, hidden until the button is pressed).
    QCalendarWidget* calendarWidget() const { return calendario_; }
    // The button's action: the calendar at the input's date (today when it has none).
    void abreCalendario();

  signals:
    // The input changed (typed, chosen in the calendar, or set): its date, or an invalid
    // one while the text is not a whole date.
    void dataAlterada(const QDate& date);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QCalendarWidget* calendario_;
};

}  // namespace kumba
