/*
 * Makes screens read their data again once a lost database connection is back. A screen registers
 * a re-read, kept in one table with at most one entry per screen; the database's sessionStarted
 * signal runs it once, and the screen's destruction cancels it.
 */
#include "framework/ConexaoPerdida.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/LibraryApp.h"

#include <QHash>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zorla {

namespace {

// The re-read due for each screen: its connection to the database's next session.
QHash<const QObject*, QMetaObject::Connection>& pendentes()
{
    static QHash<const QObject*, QMetaObject::Connection> p;
    return p;
}

db::DbError perdaAposGravacao(const std::exception* e)
{
    // A null or foreign exception gives a blank connection loss; a DbError keeps its details. Both
    // are marked as lost after the commit, so the write counts as done.
    const auto* d = dynamic_cast<const db::DbError*>(e);
    return (d ? *d : db::DbError::connectionLost({})).lostAt(db::DbError::Loss::AfterCommit);
}

}  // namespace

void ReleQuandoVoltar(db::Database& banco, QObject& tela, std::function<void()> rele)
{
    auto& p = pendentes();
    const QObject* chave = &tela;
    // A newer request replaces the waiting one, so a screen re-reads once, with the latest
    // function.
    if (const auto it = p.find(chave); it != p.end()) {
        QObject::disconnect(*it);
        p.erase(it);
    } else {
        QObject::connect(&tela, &QObject::destroyed, &banco, [chave] {
            if (const auto it = pendentes().find(chave); it != pendentes().end()) {
                QObject::disconnect(*it);
                pendentes().erase(it);
            }
        });
    }
    p.insert(chave, QObject::connect(
                        &banco, &db::Database::sessionStarted, &tela,
                        [chave, rele = std::move(rele)] {
                            // Removed before the re-read runs: if the connection drops again, rele
                            // can register anew without that entry being erased here.
                            pendentes().remove(chave);
                            qCDebug(lcDb) << "a screen reads again what a lost connection cut short";
                            ui::LibraryApp::instance().guard(rele);
                        },
                        Qt::SingleShotConnection));
}

void ReleAposGravacao(db::Database& banco, QObject& tela, const std::function<void()>& rele,
                      std::function<void()> releAoVoltar)
{
    if (!releAoVoltar)
        releAoVoltar = rele;
    try {
        rele();
    } catch (const std::exception& e) {
        // Other failures pass on unchanged, with no re-read registered.
        if (!db::isConnectionLost(e) && !banco.connectionLost())
            throw;
        ReleQuandoVoltar(banco, tela, std::move(releAoVoltar));
        throw perdaAposGravacao(&e);
    }
    // A re-read that let the loss go by (it reads nothing without a connection) has not read either.
    if (banco.connectionLost()) {
        ReleQuandoVoltar(banco, tela, std::move(releAoVoltar));
        throw perdaAposGravacao(nullptr);
    }
}

bool ReleSePerdida(const std::exception& e, db::Database& banco, QObject& tela, std::function<void()> rele)
{
    // False leaves the failure to the caller.
    if (!db::isConnectionLost(e))
        return false;
    ReleQuandoVoltar(banco, tela, std::move(rele));
    return true;
}

bool ReleituraPendente(const QObject& tela)
{
    return pendentes().contains(&tela);
}

}  // namespace zorla
