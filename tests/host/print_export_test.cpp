// A print export of the built library, as the host calls it: loaded with dlopen, handed the host's
// connection and a prepared certificate form, the pages rendered to PDF and read back as text.
#include "HostFixture.h"

#include "host/Exports.h"
#include "platform/db/Database.h"
#include "platform/textprint/PdfOutput.h"
#include "support/PageSummary.h"
#include "support/PrintFixture.h"
#include "support/TextAt.h"

#include <QProcess>

#include <dlfcn.h>

using PrintExportTest = HostTest;

TEST_F(PrintExportTest, VesmarCertificateThroughTheLoadedLibrary)
{
    // RTLD_NOW resolves every symbol the library needs here, so a missing one fails the load
    // instead of a later call. RTLD_LOCAL keeps its names out of the lookups of other libraries.
    void* lib = dlopen(qEnvironmentVariable("ZORLA_LIBRARY").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(lib, zorla::host::kDBSyncName));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(lib, zorla::host::kLibExitName));
    auto vesmar = reinterpret_cast<PrintExportProc>(dlsym(lib, "ex_impressao_certificado_sanitario_vesmar"));
    ASSERT_NE(vesmar, nullptr);
    // The connection is handed over before the export runs, as the host does it.
    dbSync(nullptr, host.get(), nullptr);

    {
        // The inner block ends the form, the seed and the database before libExit and dlclose, so
        // none of them is destroyed after the library is unloaded.
        zorla::db::Database db;
        // Adopting the connection already given to dbSync puts the seeded rows and the library's
        // queries in the same session.
        db.adopt(host.get());
        zorla::test::PrintSeed seed(db);
        seed.empresa({.codigo = 1, .sif = 1234});
        seed.cliente({});
        seed.romaneio({});
        const qint64 p = seed.pedido({});
        zorla::test::PrintSeed::Nota nota{.pedido = p, .numero = 5001, .emissao = QDate(2025, 2, 5)};
        // Three items of 10 and 125.5 each give the totals expected below: 3 x 125.5 = 376,500 and
        // 3 x 10 = 30,00.
        for (const char* d : {"ALCATRA", "CONTRA FILE", "PICANHA"})
            nota.itens.push_back({seed.produto({.descricao = d}), 10, 125.5});
        seed.nota(nota);

        zorla::test::FakeCertificadoInspecao form(db);
        // The host sizes the page printer for the layout: lines up to 50, columns up to 150.
        form.RDprint1().setTamanhoQteLinhas(50);
        form.RDprint1().setTamanhoQteColunas(150);
        form.prepara({.pedidos = {p}});
        vesmar(&form);
        // The null call must throw an exception this side can catch as std::exception. The form's
        // pages stay those of the call before it.
        EXPECT_THROW(vesmar(nullptr), std::exception);

        const QString pdf = folder.filePath("vesmar.pdf");
        zorla::textprint::writePdf(form.RDprint1(), pdf);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", pdf, "-"});
        // The wait also returns false when pdftotext could not be started, so a machine without
        // the tool stops here and not at the text checks.
        ASSERT_TRUE(pdftotext.waitForFinished(60000));
        const QStringList linhas = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n');

        // The page summary puts the items on lines 16 to 18 and the footer on line 50: the PDF keeps those
        // distances between them.
        EXPECT_EQ(zorla::test::pageSummary(form.RDprint1(), {{"ALCATRA", "CONTRA FILE", "PICANHA"}, {}}),
                  QStringList{"page 1: rows 1-3 @16-18; fillers @19-33; sums 376,500 / 30,00"});
        // Index of the first line that contains the text, or -1 when none does.
        const auto linhaDe = [&](const QString& texto) {
            for (int i = 0; i < linhas.size(); ++i)
                if (linhas[i].contains(texto))
                    return i;
            return -1;
        };
        const int alcatra = linhaDe("ALCATRA");
        // This has to hold first: the checks below are offsets from this index, and -1 would make
        // them meaningless.
        ASSERT_GE(alcatra, 0) << linhas.join('\n').toStdString();
        EXPECT_EQ(linhaDe("CONTRA FILE"), alcatra + 1);
        EXPECT_EQ(linhaDe("PICANHA"), alcatra + 2);
        EXPECT_EQ(linhaDe("Fevereiro"), alcatra + 34) << linhas.join('\n').toStdString();
    }
    // The library shuts down while it is still loaded; dlclose comes after, and returns 0 on
    // success.
    libExit();
    EXPECT_EQ(dlclose(lib), 0) << dlerror();
}

using PrintExportAvulsaTest = HostTest;

// The stand-alone exports take the host's stand-alone form; each prints its document on the form's RDprint1.
TEST_F(PrintExportAvulsaTest, StandAloneGuideAndCertificateThroughTheLoadedLibrary)
{
    void* lib = dlopen(qEnvironmentVariable("ZORLA_LIBRARY").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(lib, zorla::host::kDBSyncName));
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(lib, zorla::host::kLibExitName));
    // The order of the names matters: entry 0 is taken as the guide and entry 1 as the
    // certificate, and each is paired below with its own first line.
    auto guia = reinterpret_cast<PrintExportAvulsaProc>(dlsym(lib, zorla::host::kPrintExportAvulsaNames[0]));
    auto certificado = reinterpret_cast<PrintExportAvulsaProc>(dlsym(lib, zorla::host::kPrintExportAvulsaNames[1]));
    ASSERT_NE(guia, nullptr);
    ASSERT_NE(certificado, nullptr);
    dbSync(nullptr, host.get(), nullptr);

    {
        zorla::db::Database db;
        db.adopt(host.get());
        zorla::test::PrintSeed seed(db);
        seed.empresa({.codigo = 1, .cidade = "CUIABA", .uf = "MT"});
        // Each export with the page line of its first product: 12 for the guide, 11 for the
        // certificate.
        const struct {
            PrintExportAvulsaProc proc;
            int primeiraLinha;
        } exports[] = {{guia, 12}, {certificado, 11}};
        for (const auto& [proc, primeiraLinha] : exports) {
            // Both passes share one database, so rows left by the guide's pass would still be
            // there for the certificate's.
            testDb->execAsSuperuser("truncate zorla_ven.temp_certificado_avulsa_rows");
            zorla::test::FakeCertificadoInspecaoAvulsa form(db);
            for (const char* d : {"ALCATRA", "CONTRA FILE", "PICANHA"})
                form.adiciona(seed.produto({.descricao = d}), 125.5, 10, "CAIXA");
            form.prepara();
            proc(&form);
            EXPECT_THROW(proc(nullptr), std::exception);
            // The text and summary checks below read page 1, so exactly one page must exist before
            // they run.
            ASSERT_EQ(form.RDprint1().pages().size(), 1u);
            EXPECT_EQ(zorla::test::textAt(form.RDprint1(), 1, primeiraLinha + 2, primeiraLinha == 12 ? 5 : 9),
                      "PICANHA");
            // For the guide this expects rows 12-14, closing 15 and fillers 16-25; for the
            // certificate rows 11-13, closing 14 and fillers 15-22.
            EXPECT_EQ(zorla::test::pageSummary(form.RDprint1(), {{"ALCATRA", "CONTRA FILE", "PICANHA"}, {}}).join(""),
                      QStringLiteral("page 1: rows 1-3 @%1-%2; closing @%3; fillers @%4-%5; sums 376,500 / 30,00")
                          .arg(primeiraLinha)
                          .arg(primeiraLinha + 2)
                          .arg(primeiraLinha + 3)
                          .arg(primeiraLinha + 4)
                          .arg(primeiraLinha == 12 ? 25 : 22));
        }
    }
    libExit();
    EXPECT_EQ(dlclose(lib), 0) << dlerror();
}
