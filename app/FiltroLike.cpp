#include "app/FiltroLike.h"

#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

CondicaoLike filtroLikeLiteral(const QString& expressao, const QString& palavras) {
    // The wildcards and the escape character itself lose their meaning first; splitting,
    // trimming and upper-casing leave the escapes as they are.
    QString escapadas;
    escapadas.reserve(palavras.size());
    for (const QChar c : palavras) {
        if (c == u'\\' || c == u'%' || c == u'_') escapadas += u'\\';
        escapadas += c;
    }
    const LikeFilter filtro = FILTRO_LIKE(expressao, escapadas);
    CondicaoLike resultado;
    resultado.condicao = filtro.condition;
    resultado.condicao.replace(QStringLiteral("LIKE ?"), QStringLiteral("LIKE ? ESCAPE '\\'"));
    for (const QString& padrao : filtro.values)
        resultado.valores.push_back(FieldValue::text(toWindows1252(padrao)));
    return resultado;
}

}  // namespace kumba
