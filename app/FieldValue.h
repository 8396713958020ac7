#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

namespace kumba {

// An exact decimal number as the database stores NUMERIC/DECIMAL: units * 10^-scale.
struct Decimal {
    std::int64_t units = 0;
    int scale = 0;

    // Plain decimal text with "." as separator and exactly `scale` decimals ("-12.3400").
    QByteArray toText() const;
    // Reads "[-+]digits[.digits]" ("," also taken as the separator; with both, "." groups
    // thousands: "1.234,56"); blanks around are allowed. False when the text is not one.
    static bool parse(QByteArrayView text, Decimal& out);
    bool operator==(const Decimal&) const = default;
};

// One value of a database column or of a record-set field. Text is kept as the
// database's bytes (Windows-1252) from the database to the written file.
class FieldValue {
public:
    enum class Kind { Null, Text, Integer, Decimal, Double, Date, Timestamp, Time };

    FieldValue() = default;
    static FieldValue text(QByteArray bytes) { return FieldValue(std::move(bytes)); }
    static FieldValue integer(std::int64_t v) { return FieldValue(v); }
    static FieldValue decimal(std::int64_t units, int scale) { return FieldValue(Decimal{units, scale}); }
    static FieldValue real(double v) { return FieldValue(v); }
    static FieldValue date(QDate v) { return FieldValue(v); }
    // Time stamps carry no zone: only their date() and time() count. Those read from the
    // database are made in UTC so no local-time rule (a daylight-saving gap) moves them.
    static FieldValue timestamp(QDateTime v) { return FieldValue(v); }
    static FieldValue time(QTime v) { return FieldValue(v); }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The program's text form of the value: text as stored; integers in plain decimal;
    // decimals with "." and their scale; doubles in their shortest exact form; dates as
    // "dd/mm/yyyy", time stamps as "dd/mm/yyyy hh:mm:ss", times as "hh:mm:ss"; null as "".
    // Doubles are written in plain decimal notation ("1500000", "0.25") unless their
    // magnitude is extreme (below 1e-9 or from 1e21).
    QByteArray toText() const;
    // The same text appended to `out` (reusing its capacity: no allocation per value
    // once `out` has grown).
    void appendText(QByteArray& out) const;
    // The text form decoded from Windows-1252, for display.
    QString toString() const;
    // Numeric reading (text is parsed, "." or "," as decimal separator; null, dates and
    // unreadable text give 0). toInt() rounds decimals halves away from zero.
    std::int64_t toInt() const;
    double toDouble() const;
    // Date of a date or time stamp (or a "dd/mm/yyyy" text); invalid otherwise.
    QDate toDate() const;
    // Date and time of a time stamp (a date gives its midnight; a "dd/mm/yyyy hh:mm:ss"
    // text is read); invalid otherwise.
    QDateTime toDateTime() const;
    // Time of a time or time stamp (or a "hh:mm:ss" text); invalid otherwise.
    QTime toTime() const;
    Decimal toDecimal() const;

    const QByteArray* textPtr() const { return std::get_if<QByteArray>(&data_); }

    bool operator==(const FieldValue&) const = default;

private:
    template <typename T>
    explicit FieldValue(T v) : data_(std::move(v)) {}
    std::variant<std::monostate, QByteArray, std::int64_t, Decimal, double, QDate, QDateTime, QTime>
        data_;
};

}  // namespace kumba
