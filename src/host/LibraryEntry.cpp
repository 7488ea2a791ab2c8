#include "host/LibraryEntry.h"

#include "host/Ex_F_OrdemRecebimento.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobalXE.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_ZORLA.h"
#include "platform/format/FormatSettings.h"
#include "framework/NumEdit.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/LibraryApp.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"

namespace zorla::host {

namespace {
bool g_started = false;
bool g_attached = false;

// Why a handle cannot be taken over, or empty when it can.
QString recusaDoHandle(PGconn* handle)
{
    if (!handle)
        return QStringLiteral("nenhuma conexão foi passada");
    if (PQstatus(handle) != CONNECTION_OK)
        return QStringLiteral("a conexão passada não está aberta (%1)")
            .arg(QString::fromUtf8(PQerrorMessage(handle)).trimmed());
    // Every text goes to the server and comes back as UTF-8: a session in another encoding would have the
    // server convert those bytes as its own, and store (and show) each accented letter as others. SQL_ASCII
    // converts nothing: the bytes go and come as they are, which keeps them UTF-8 only in a database that
    // stores UTF-8 (or bytes as they come); a LATIN1 database would store each byte of "ç" as a letter.
    const char* codificacao = PQparameterStatus(handle, "client_encoding");
    if (!codificacao || (qstrcmp(codificacao, "UTF8") != 0 && qstrcmp(codificacao, "SQL_ASCII") != 0))
        return QStringLiteral("a conexão passada troca os textos em %1, e a biblioteca os troca em UTF8 "
                              "(client_encoding = 'UTF8')")
            .arg(codificacao ? QString::fromLatin1(codificacao) : QStringLiteral("uma codificação desconhecida"));
    if (const char* servidor = PQparameterStatus(handle, "server_encoding");
        qstrcmp(codificacao, "SQL_ASCII") == 0
        && (!servidor || (qstrcmp(servidor, "UTF8") != 0 && qstrcmp(servidor, "SQL_ASCII") != 0)))
        return QStringLiteral("a conexão passada troca os textos em SQL_ASCII com um banco de dados em %1, que "
                              "gravaria os textos da biblioteca (em UTF8) como outros; use client_encoding = 'UTF8'")
            .arg(servidor ? QString::fromLatin1(servidor) : QStringLiteral("uma codificação desconhecida"));
    return {};
}

[[noreturn]] void falhaDaPassagem(const QString& porque, bool sessaoAnterior)
{
    throw db::DbError(QStringLiteral("DBSync: a sessão do banco de dados não foi recebida: %1. %2")
                    .arg(porque,
                         sessaoAnterior ? QStringLiteral("A biblioteca continua na sessão recebida antes.")
                                        : QStringLiteral("A biblioteca fica sem sessão até um DBSync bem-sucedido.")));
}

}  // namespace

bool attached()
{
    return g_started && g_attached;
}

void requireAttached(const char* entryPoint)
{
    if (!attached())
        throw Error(QStringLiteral("%1: a biblioteca ainda não recebeu a sessão do banco de dados. O sistema deve "
                                   "chamar DBSync, com a sua conexão aberta, antes de qualquer outra função da "
                                   "biblioteca.")
                        .arg(QString::fromLatin1(entryPoint)));
}

bool started()
{
    return g_started;
}

void startUp()
{
    if (g_started)
        return;
    auto& app = ui::LibraryApp::instance();
    // The widgets' deferred initialisation: they need a QApplication, the host's or our own.
    app.start();
    // Controls that filter events report their failures to the application object, as every handler does.
    auto toApp = [](std::exception_ptr e) { ui::LibraryApp::instance().handle(e); };
    TNumEdit::setExceptionHook(toApp);
    TNumEdit::setBeepHook([] { ui::LibraryApp::instance().messages().beep(); });
    ui::EnterAsTab::setExceptionHook(toApp);
    // The global forms, owned by the application object, in this order.
    F_PesquisaGlobal = new TF_PesquisaGlobal(app.ownerWindow());
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2(app.ownerWindow());
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(app.ownerWindow());
    F_PesquisaGlobalXE = new TF_PesquisaGlobalXE(app.ownerWindow());
    F_Erro = new TF_Erro(app.ownerWindow());
    DataModule_Library = new TDataModule_Library();
    fmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    g_started = true;
}

int languageFromParam(const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 3 ? n : 1;
}

void DBSync(void*, PGconn* handle, void*)
{
    startUp();
    auto& app = ui::LibraryApp::instance();
    app.createHandle();
    app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
    db::Database& db = DataModule_Library->Database1;
    // From the first handover on, a lost session fails: it never becomes a connection of our own.
    db.forbidOwnConnection();
    if (const QString recusa = recusaDoHandle(handle); !recusa.isEmpty())
        falhaDaPassagem(recusa, g_attached);

    PGconn* anterior = g_attached && db.isAdopted() ? db.handle() : nullptr;
    const QStringList parametrosAnteriores = db.params();
    db.close();
    try {
        db.adopt(handle);
        const QString params = LeParametrosSessaoBDE();
        db.detach();
        db.setParams(textToLines(params));
        db.adopt(handle);
    } catch (const std::exception& e) {
        db.detach();
        db.setParams(parametrosAnteriores);
        g_attached = anterior && PQstatus(anterior) == CONNECTION_OK;
        if (g_attached)
            db.adopt(anterior);
        falhaDaPassagem(ui::LibraryApp::technicalText(e), g_attached);
    }
    g_attached = true;
    // A connection lost before is told again if this one is lost too.
    app.forgetLossTold();
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageFromParam(db.param(u"LANGUAGE")));
}

void LibExit()
{
    if (!g_started)
        return;
    auto& app = ui::LibraryApp::instance();
    app.setExceptionHandler({});
    // Receipt-order lists left by non-modal calls hold queries on the data module's database.
    LiberaOrdensRecebimento();
    // The global forms, then the data module, in this order.
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    delete F_PesquisaGlobal2;
    F_PesquisaGlobal2 = nullptr;
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete F_PesquisaGlobalXE;
    F_PesquisaGlobalXE = nullptr;
    delete F_Erro;
    F_Erro = nullptr;
    delete DataModule_Library;
    DataModule_Library = nullptr;
    TNumEdit::setExceptionHook({});
    TNumEdit::setBeepHook({});
    ui::EnterAsTab::setExceptionHook({});
    app.finalize();
    g_started = false;
    g_attached = false;
}

}  // namespace zorla::host
