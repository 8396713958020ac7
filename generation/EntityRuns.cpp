/*
 * Turns an entity list into runs and drives them. entityList resolves the text against TABEMPRESA,
 * and planEntityRuns picks parallel or sequential from the settings and the server. runEntities
 * opens a session per run and hands each, with one SharedChanges, to the caller's runner,
 * reporting completions in list order. replaceLastRunLog then writes the log the last finished run
 * left.
 */
#include "generation/EntityRuns.h"

#include <QMap>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/RunEnd.h"
#include "generation/SharedChanges.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// Accepts one to nine ASCII digits, so the number always fits when parsed below; an empty item, as
// from "1,,2" or an empty text, is refused.
bool isEntityNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 9) return false;
    for (const QChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Ties keep a; for example worse(GeneratedWithWarnings, Failed) gives Failed, and Cancelled beats
// any other outcome.
RunOutcome worse(RunOutcome a, RunOutcome b) {
    // The enumeration runs from the best to the worst.
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

RunOutcome generatedOutcome(std::optional<Severity> worst) {
    if (!worst) return RunOutcome::Success;
    return *worst == Severity::Indicativo ? RunOutcome::GeneratedWithWarnings
                                          : RunOutcome::GeneratedWithErrors;
}

bool namesSeveralEntities(const QString& text) {
    return text.compare("todas", Qt::CaseInsensitive) == 0 || text.contains(',');
}

QString entityFolderName(const QString& entidade) {
    return "ENT" + entidade.rightJustified(2, '0');
}

Expected<std::vector<EntityRun>> entityList(const QString& text, DatabaseSession& session) {
    using Failed = Expected<std::vector<EntityRun>>;
    QMap<QString, QString> names;
    QStringList every;
    auto all = session.cursor("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    while (all->fetch()) {
        // Numbers are keyed as plain integers so that "007" from the command line meets row 7
        // here.
        const QString number = QString::number(all->value(0).toInt());
        names.insert(number, fromWindows1252(all->value(1).toText()).trimmed());
        every << number;
    }
    QStringList chosen;
    if (text.compare("todas", Qt::CaseInsensitive) == 0) {
        chosen = every;
    } else {
        for (const QString& item : text.split(',')) {
            const QString t = item.trimmed();
            if (!isEntityNumber(t))
                return Failed::failure(
                    "Entidade inválida na lista: \"" + t +
                    "\". Informe números de entidade separados por vírgula, ou todas.");
            // Leading zeros go, so "7,07" yields a single run for 7.
            const QString number = QString::number(t.toLongLong());
            if (!chosen.contains(number)) chosen << number;
        }
    }
    // Only "todas" over an empty table can get here, since any other text yields at least one
    // number or a failure above.
    if (chosen.isEmpty())
        return Failed::failure("Não há entidades no cadastro de entidades (TABEMPRESA).");
    std::vector<EntityRun> runs;
    for (const QString& number : chosen) {
        EntityRun r;
        r.entidade = number;
        r.nome = names.value(number);
        r.known = names.contains(number);
        runs.push_back(std::move(r));
    }
    return runs;
}

ParallelRuns planEntityRuns(DatabaseSession& lookup, int count, bool sequentialAsked) {
    const bool server = !suiteSettings().read("ZEFRA", "Servidor").trimmed().isEmpty();
    std::optional<fb::Attachment::Cache> cache;
    // Unknown when the server does not say: the runs then go in parallel.
    if (server && count > 1) {
        // A failing query leaves the cache unknown rather than stopping the command.
        try {
            cache = lookup.attachment().cache();
        } catch (const fb::Error&) {
        }
    }
    return planParallelRuns(server, sequentialAsked, count, QThread::idealThreadCount(), cache);
}

void runEntities(std::size_t count, int workers, const EntityRunner& run,
                 const std::function<void(std::size_t i)>& done) {
    SharedChanges shared;
    std::vector<std::unique_ptr<DatabaseSession>> sessions(count);
    std::vector<std::exception_ptr> openErrors(count);
    // A failed open stores the exception and leaves a null session, which the runner receives
    // instead of an error being thrown here.
    const auto open = [&](std::size_t i) {
        sessions[i] = std::make_unique<DatabaseSession>();
        try {
            sessions[i]->open();
        } catch (...) {
            openErrors[i] = std::current_exception();
            sessions[i].reset();
        }
    };
    const auto runOne = [&](std::size_t i) {
        run(i, sessions[i].get(), openErrors[i], shared);
        sessions[i].reset();  // the connection ends with the run
    };
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            open(i);
            runOne(i);
            done(i);
        }
        return;
    }
    // In parallel every connection is opened here, one after another, before the runs.
    for (std::size_t i = 0; i < count; ++i) open(i);
    std::vector<char> finished(count, 0);
    std::mutex mutex;
    std::condition_variable changed;
    // Each worker claims the next unrun index until the list is exhausted, so surplus workers exit
    // at once and no index runs twice.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                runOne(i);
                std::lock_guard lock(mutex);
                finished[i] = 1;
                changed.notify_all();
            }
        });
    // Waiting on each index in turn keeps done in list order: if run 2 ends before run 0, done(2)
    // waits for done(0) and done(1).
    for (std::size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished[i] != 0; });
        }
        done(i);
    }
    for (std::thread& t : threads) t.join();
}

Result replaceLastRunLog(const std::vector<EntityRun>& runs) {
    // Searches from the end, so a refused or cancelled last run gives way to the one before; with
    // none ended the file is left untouched.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (it->ended) return replaceLastRunLog(*it->log);
    return Result::success();
}

}  // namespace kumba
