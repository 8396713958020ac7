#include "sicap/DocumentoFiscal.h"

#include <QByteArray>

namespace kumba {

namespace {

// The digits of a number written with the usual punctuation; empty when another
// character appears or the length is not `tamanho`.
QByteArray digitos(QByteArrayView numero, qsizetype tamanho) {
    QByteArray d;
    for (const char c : numero) {
        if (c >= '0' && c <= '9')
            d += c;
        else if (c != '.' && c != '-' && c != '/')
            return {};
    }
    if (d.size() != tamanho) return {};
    // Every digit the same passes the check-digit rule but is no number anyone holds.
    if (d.count(d[0]) == d.size()) return {};
    return d;
}

// The check digit of the first `n` digits, the weights running from `pesoInicial` down to
// 2 (and, for a CNPJ, restarting at 9).
int digitoVerificador(const QByteArray& d, qsizetype n, int pesoInicial) {
    int soma = 0;
    int peso = pesoInicial;
    for (qsizetype i = 0; i < n; ++i) {
        soma += (d[i] - '0') * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

bool cpfValido(QByteArrayView numero) {
    const QByteArray d = digitos(numero, 11);
    if (d.isEmpty()) return false;
    return digitoVerificador(d, 9, 10) == d[9] - '0' && digitoVerificador(d, 10, 11) == d[10] - '0';
}

bool cnpjValido(QByteArrayView numero) {
    const QByteArray d = digitos(numero, 14);
    if (d.isEmpty()) return false;
    return digitoVerificador(d, 12, 5) == d[12] - '0' && digitoVerificador(d, 13, 6) == d[13] - '0';
}

}  // namespace kumba
