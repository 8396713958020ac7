/*
 * Repairs the 18-digit form of account 11111021 and moves an entity's diary lock forward.
 * ACERTA_ERRO reads and writes only through one ChangeTransaction. It reads the lock before
 * clearing it, so the value it puts back is the one it found. TRAVA_DIARIO reads the current lock
 * and writes only when the new date does not move it back.
 */
#include "generation/FixUps.h"

#include <optional>

#include "app/DatabaseSession.h"

namespace kumba {

void ACERTA_ERRO(DatabaseSession& session, const QString& entidade) {
    // The lock's lifting, the repairs and the lock's restoring are one transaction: a
    // failure, a cancel or a kill at any moment leaves the database exactly as it was.
    ChangeTransaction changes(session);
    const std::vector<FieldValue> key{FieldValue::integer(entidade.toLongLong())};
    // Stays empty when the entity is empty, has no row or has no valid lock; the lock is then
    // neither cleared nor restored.
    std::optional<QDate> lock;
    if (!entidade.isEmpty()) {
        RecordSet CdsEntidade = changes.query("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?", key);
        if (!CdsEntidade.isEmpty()) {
            CdsEntidade.first();
            const QDate date = CdsEntidade.value("TRAVADIARIO").toDate();
            if (date.isValid()) {
                lock = date;
                changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = ?", key);
            }
        }
    }
    // These three updates change only rows whose BALCO holds the 18-digit code exactly; every
    // other row is left alone.
    changes.execute(
        "UPDATE CONPLA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'");
    changes.execute(
        "UPDATE DESCON SET BALCO_TCE = '11111021000000000' where BALCO = '111110210000000000'");
    changes.execute(
        "UPDATE CONDIA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'");
    // Writing the saved date back before the commit means the lock is never absent outside this
    // transaction.
    if (lock)
        changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                        {FieldValue::date(*lock), key[0]});
    // Nothing before this line is kept unless the commit is reached.
    changes.commit();
}

void TRAVA_DIARIO(DatabaseSession& session, const QString& entidade, const QDate& DATA) {
    if (entidade.isEmpty()) return;
    const std::vector<FieldValue> key{FieldValue::integer(entidade.toLongLong())};
    RecordSet CdsEntidade = session.query("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?", key);
    if (CdsEntidade.isEmpty()) return;
    CdsEntidade.first();
    const QDate current = CdsEntidade.value("TRAVADIARIO").toDate();
    // An existing lock later than DATA stays where it is; an equal date is written again, and a
    // null or invalid lock is simply set to DATA.
    if (current.isValid() && current > DATA) return;  // the lock never moves back
    session.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                    {FieldValue::date(DATA), key[0]});
}

}  // namespace kumba
