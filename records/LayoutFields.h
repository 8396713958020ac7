#pragma once

// How the layout tables declare a field: one line per field with its element, its
// record-set type and size, and the shape of its value. Included only by the layout
// tables of records/.

#include "records/SicapLayout.h"

namespace kumba::layout {

// One field of a layout, declared once: its element, its record-set type and size, and the
// shape of its value. The helpers below name the usual shapes; label() and
// omitWhenEmpty() set the rest.
struct Field {
    SicapField field;

    Field& label(const char* element) {
        field.label = element;
        return *this;
    }
    // The value's width when it differs from the record-set size.
    Field& width(int w) {
        field.width = w;
        return *this;
    }
    Field& omitWhenEmpty() {
        field.omitWhenEmpty = true;
        return *this;
    }
    operator SicapField() const { return field; }  // NOLINT: a layout lists Fields
};

inline Field make(const char* name, SicapFieldType type, int size, char format, int width) {
    return {{name, name, type, size, format, width, false}};
}
// Digits only ("I"): leading zeros dropped up to ten digits, padded to `size`.
inline Field digits(const char* name, int size) {
    return make(name, SicapFieldType::Text, size, 'I', size);
}
// Text ("S"): cut to `size`, accents and symbols removed.
inline Field chars(const char* name, int size) {
    return make(name, SicapFieldType::Text, size, 'S', size);
}
// An amount ("V"): two decimals and "." as the decimal point.
inline Field amount(const char* name, int size = 15) {
    return make(name, SicapFieldType::Text, size, 'V', 2);
}
// A date ("D"): dd/mm/yyyy in, yyyy-mm-dd out.
inline Field date(const char* name) { return make(name, SicapFieldType::Text, 10, 'D', 10); }
// An integer field of the record set, written as digits ("I" of `width`).
inline Field integer(const char* name, int width) {
    return make(name, SicapFieldType::Integer, 0, 'I', width);
}

// The three fields nearly every record begins with; `bimestre` and `exercicio` the
// frame fills from the run.
inline Field unidadeGestora() { return digits("idUnidadeGestora", 14); }
inline Field bimestre() { return digits("bimestre", 1); }
inline Field bimestreInteger() { return integer("bimestre", 1); }
inline Field exercicio() { return digits("exercicio", 4); }
inline Field exercicioText() { return chars("exercicio", 4); }

// The layouts of each family of files, appended to the table in this order.
void addExecutionLayouts(std::vector<SicapLayout>& layouts);
void addAccountingLayouts(std::vector<SicapLayout>& layouts);
void addTreasuryLayouts(std::vector<SicapLayout>& layouts);
void addPlanningLayouts(std::vector<SicapLayout>& layouts);

}  // namespace kumba::layout
