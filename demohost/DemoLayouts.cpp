// demo_layouts: the file-layout screens of the supplier-file import, saved as pictures into a folder.
//
//   demo_layouts OUTDIR
//
// 60-layout-list.png: the layout list on the active layouts; 61-layout-editor.png: the editor on the demo's
// fixed-width layout 9 ("ARAGUAIA - TEXTO FIXO"), every mask shown; 62-layout-editor-comma.png: the editor
// on the comma layout 6 ("PADRÃO VÍRGULA"), whose masks users may not change are hidden;
// 63-layout-editor-internal.png: the built-in layout 1, locked; 64-layout-copy.png: the copy screen on layout 9.
// Nothing is saved: each screen is left as it was opened. The library's entry points show none of these
// screens (the receipt and import screens reach only the layout's printed description), so the tour runs them
// here, linked to the library's core, on the demo database named by the libpq environment.

#include "host/LibraryEntry.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QToolButton>

#include <cstdio>

using namespace zorla;

namespace {

bool save(QWidget& w, const QDir& out, const char* name)
{
    QApplication::processEvents();
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "demo_layouts: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("demohost: %s\n", qPrintable(path));
    return true;
}

bool exec(PGconn* conn, const char* sql)
{
    PGresult* r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "demo_layouts: %s", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: demo_layouts OUTDIR\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    PGconn* conn = PQconnectdb("");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "demo_layouts: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    bool ok = exec(conn, "SET DateStyle = 'ISO, DMY'") && exec(conn, "select pkg_zorla.set_empresa(1)")
        && exec(conn, "select pkg_zorla.set_direitos(0, 0, 0)");
    host::DBSync(nullptr, conn, nullptr);
    // The screens' messages and modal forms go through scripts: each form is saved, then left.
    ui::ScriptedMessageService messages;
    ui::ScriptedModalDriver modal;
    ui::LibraryApp::instance().setMessageService(&messages);
    ui::LibraryApp::instance().setModalDriver(&modal);
    {
        auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(ui::LibraryApp::instance().ownerWindow());
        lista->show();
        ok = save(*lista, out, "60-layout-list.png") && ok;
        const struct {
            int layout;
            const char* name;
        } editores[] = {{9, "61-layout-editor.png"}, {6, "62-layout-editor-comma.png"}, {1, "63-layout-editor-internal.png"}};
        for (const auto& e : editores) {
            if (!lista->MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), e.layout)) {
                std::fprintf(stderr, "demo_layouts: layout %d not found\n", e.layout);
                ok = false;
                continue;
            }
            modal.enqueue([&](QDialog& d) { ok = save(d, out, e.name) && ok; });
            lista->B_Altera->click();
        }
        if (lista->MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), 9)) {
            modal.enqueue([&](QDialog& d) { ok = save(d, out, "64-layout-copy.png") && ok; });
            lista->B_Pesquisa_Principal->click();
        }
        lista->close();
    }
    if (!modal.failures().isEmpty() || !messages.failures().isEmpty() || !messages.messages().isEmpty()) {
        std::fprintf(stderr, "demo_layouts: %s\n",
                     qPrintable((modal.failures() + messages.failures() + messages.messages()).join(u'\n')));
        ok = false;
    }
    host::LibExit();
    PQfinish(conn);
    return ok ? 0 : 1;
}
