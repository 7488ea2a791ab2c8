// The demo's certificates and guides on paper: the demo's certificate data (erpdb/demo), every load of it
// printed with every layout of the demo host's chooser through the host's own certificate form
// (demohost/CertificatePrint), each document written to PDF once and read back against its text page
// (checkPaper): no word lost, none off the sheet, no two words on one another, no two fields read as one word,
// every sheet the form's paper, no page of nothing but its frame.
#include "CertificatePrint.h"

#include "support/Caminhos.h"
#include "support/Overprint.h"
#include "support/PaperCheck.h"
#include "support/Poppler.h"
#include "support/PrintFixture.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"

#include "platform/db/Database.h"
#include "platform/format/NumberFormat.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/TextGrid.h"
#include "platform/ui/LibraryApp.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDaskor.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDrancoBeef.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioKelvorAlimentos.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioOstrima.h"
#include "printing/layouts/twobranch/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDaskor.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDrancoBeef.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoKelvorAlimentos.h"
#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintro.h"
#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintroBerossa.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoOstrima.h"
#include "printing/layouts/twobranch/U_ImpressaoGuiaTransitoVesmarCarvel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Idrova.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Kalmere.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Mirelda.h"
#include "printing/layouts/formframe/U_Impressao_Certificado_Sanitario_Muriva.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_SarvonaNorte.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Rusteca.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"
#include "printing/layouts/standalone/U_Impressao_Certificado_Sanitario_Avulso_Mirelda.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Aldrino.h"
#include "printing/layouts/standalone/U_Impressao_Guia_Transito_Avulso_Mirelda.h"
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Carvel.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Holbrena.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Mirelda.h"
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Muriva.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Plendor.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel_Para.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_SarvonaNorte.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar_Tolvane.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace zorla;

namespace {

// The chooser's entry points, by name, as the library exports them.
const QHash<QString, void (*)(TF_CertificadoInspecao*)>& layoutsByName()
{
    static const QHash<QString, void (*)(TF_CertificadoInspecao*)> layouts{
        {"ex_impressao_certificado_sanitario_vesmar", impressao_certificado_sanitario_vesmar},
        {"ex_impressao_certificado_sanitario_vesmar_tolvane", impressao_certificado_sanitario_vesmar_tolvane},
        {"ex_ImpressaoCertificadoSanitarioVesmarCarvel", ImpressaoCertificadoSanitarioVesmarCarvel},
        {"ex_impressao_certificado_sanitario_vesmar_rusteca", impressao_certificado_sanitario_vesmar_rusteca},
        {"ex_impressao_guia_transito_vesmar", impressao_guia_transito_vesmar},
        {"ex_impressao_guia_transito_vesmar_tolvane", impressao_guia_transito_vesmar_tolvane},
        {"ex_ImpressaoGuiaTransitoVesmarCarvel", ImpressaoGuiaTransitoVesmarCarvel},
        {"ex_impressao_guia_transito_plendor", impressao_guia_transito_plendor},
        {"ex_impressao_certificado_sanitario_kalmere", impressao_certificado_sanitario_kalmere},
        {"ex_impressao_certificado_sanitario_idrova", impressao_certificado_sanitario_idrova},
        {"ex_impressao_certificado_sanitario_sarvona", impressao_certificado_sanitario_sarvona},
        {"ex_impressao_certificado_sanitario_quarnel", impressao_certificado_sanitario_quarnel},
        {"ex_impressao_certificado_sanitario_quarnel_para", impressao_certificado_sanitario_quarnel_para},
        {"ex_impressao_certificado_sanitario_brisoma", impressao_certificado_sanitario_brisoma},
        {"ex_impressao_certificado_sanitario_daskor", impressao_certificado_sanitario_daskor},
        {"ex_impressao_certificado_sanitario_ostrima", impressao_certificado_sanitario_ostrima},
        {"ex_impressao_certificado_sanitario_drancobeef", impressao_certificado_sanitario_drancobeef},
        {"ex_impressao_certificado_sanitario_kelvor_alimentos", impressao_certificado_sanitario_kelvor_alimentos},
        {"ex_ImpressaoGuiaTransitoDaskor", ImpressaoGuiaTransitoDaskor},
        {"ex_impressao_guia_transito_ostrima", impressao_guia_transito_ostrima},
        {"ex_impressao_guia_transito_drancobeef", impressao_guia_transito_drancobeef},
        {"ex_impressao_guia_transito_kelvor_alimentos", impressao_guia_transito_kelvor_alimentos},
        {"ex_impressao_certificado_sanitario_sarvonanorte", impressao_certificado_sanitario_sarvonanorte},
        {"ex_impressao_certificado_sanitario_mirelda", impressao_certificado_sanitario_mirelda},
        {"ex_impressao_guia_transito_sarvona", impressao_guia_transito_sarvona},
        {"ex_impressao_certificado_sanitario_muriva", impressao_certificado_sanitario_muriva},
        {"ex_ImpressaoGuiaTransitoLintro", ImpressaoGuiaTransitoLintro},
        {"ex_impressao_guia_transito_muriva", impressao_guia_transito_muriva},
        {"ex_impressao_guia_transito_carvel", impressao_guia_transito_carvel},
        {"ex_impressao_guia_transito_lintro_berossa", impressao_guia_transito_lintro_berossa},
        {"ex_impressao_guia_transito_holbrena", impressao_guia_transito_holbrena},
        {"ex_impressao_guia_transito_quarnel", impressao_guia_transito_quarnel},
        {"ex_impressao_guia_transito_quarnel_para", impressao_guia_transito_quarnel_para},
        {"ex_impressao_guia_transito_aldrino", impressao_guia_transito_aldrino},
        {"ex_impressao_guia_transito_sarvonanorte", impressao_guia_transito_sarvonanorte},
        {"ex_impressao_guia_transito_mireldabeef", impressao_guia_transito_mireldabeef},
    };
    return layouts;
}

// The guides that print the memo's own lines get, as in the demo's tour, a memo of six long paragraphs in a
// box as wide as their observation lines.
const QStringList kLayoutsMemo{"ex_impressao_guia_transito_holbrena", "ex_impressao_guia_transito_quarnel",
                               "ex_impressao_guia_transito_quarnel_para", "ex_impressao_guia_transito_aldrino",
                               "ex_impressao_guia_transito_sarvonanorte", "ex_impressao_guia_transito_mireldabeef"};
const char* const kMemoLongo =
    "CARGA TRANSPORTADA EM VEICULO FRIGORIFICO LACRADO, HIGIENIZADO ANTES DO CARREGAMENTO E COM TERMOGRAFO EM "
    "FUNCIONAMENTO DURANTE TODO O PERCURSO.\r\n"
    "MANTER A TEMPERATURA DO BAU ENTRE -18 E -12 GRAUS CELSIUS; NAO ABRIR O BAU FORA DO ESTABELECIMENTO DE DESTINO "
    "SEM A PRESENCA DO SERVICO DE INSPECAO.\r\n"
    "OS PRODUTOS FORAM INSPECIONADOS E ESTAO ACONDICIONADOS EM CAIXAS DE PAPELAO ONDULADO COM ROTULAGEM COMPLETA, "
    "CARIMBO DO SERVICO DE INSPECAO FEDERAL E DATA DE VALIDADE.\r\n"
    "EM CASO DE AVARIA DO EQUIPAMENTO DE FRIO, O MOTORISTA DEVE COMUNICAR IMEDIATAMENTE O EXPEDIDOR E O "
    "DESTINATARIO E REGISTRAR A OCORRENCIA NESTA GUIA.\r\n"
    "O LACRE SO PODE SER ROMPIDO PELO RECEBEDOR, QUE CONFERE O NUMERO DO LACRE E A TEMPERATURA NA CHEGADA E "
    "ANOTA AMBOS NO VERSO DA GUIA.\r\n"
    "DOCUMENTO EMITIDO EM TRES VIAS: A PRIMEIRA ACOMPANHA A CARGA, A SEGUNDA FICA COM O EXPEDIDOR E A TERCEIRA "
    "COM O SERVICO DE INSPECAO DO ESTABELECIMENTO DE ORIGEM.";

// The page printer's log lines (a text cut where the next field begins, a text the paper does not hold)
// while alive.
class TextPrintLog {
public:
    TextPrintLog()
    {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (context.category && QByteArray(context.category) == "zorla.textprint")
                lines().append(message);
        });
    }
    ~TextPrintLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

// The texts the page printer cuts where the next field of their line begins or where the form ends, on the
// demo's data: the form gives these fields fewer cells than the demo's values take (the temperature or the
// packing beside "CONTINUA..." and "FINALIZADO" on a load of more than a page, the brand that stands for a blank
// establishment of origin before its SIF, a consignee of 37 characters from column 103), whichever company
// prints them. Any other cut fails. (Texts the page printer moves right of a fixed label lose nothing: the
// SIF lists after "S.I.F.", the Mireldabeef observation after "OBS:" on the host's 17 cpi grid.)
const QHash<QString, QStringList>& cortesConhecidos()
{
    const QString consignatario = QStringLiteral(
        R"(page %1, line %2, column %3: "DISTRIBUIDORA DE CARNES PANTANAL L" prints, "TDA" is left out: the form ends at column %4)");
    static const QHash<QString, QStringList> cortes{
        {"ex_impressao_guia_transito_kelvor_alimentos on load 9031",
         {R"(page 1, line 24, column 119: "-18 G" prints, "RAUS" is left out: the next field, "CONTINUA...", begins at column 125)",
          consignatario.arg(1).arg(26).arg(104).arg(137), consignatario.arg(2).arg(26).arg(104).arg(137)}},
        {"ex_impressao_guia_transito_drancobeef on load 9031 (alternative frame)",
         {consignatario.arg(1).arg(33).arg(103).arg(136), consignatario.arg(2).arg(33).arg(103).arg(136)}},
        {"ex_impressao_certificado_sanitario_muriva on load 9031",
         {R"(page 1, line 21, column 137: "CA" prints, "IXA" is left out: the next field, "CONTINUA...", begins at column 140)",
          R"(page 2, line 14, column 137: "CA" prints, "IXA" is left out: the next field, "FINALIZADO", begins at column 140)"}},
        {"ex_impressao_certificado_sanitario_muriva on load 9031 under METODO_C",
         {R"(page 1, line 21, column 127: "CA" prints, "IXA" is left out: the next field, "CONTINUA...", begins at column 130)",
          R"(page 2, line 14, column 127: "CA" prints, "IXA" is left out: the next field, "FINALIZADO", begins at column 130)"}},
        {"ex_ImpressaoGuiaTransitoLintro on load 9003 under METODO_C",
         {R"(page 1, line 26, column 39: "S.I.F 5678" prints, "FRIGO NORTE -" is left out: the next field, ",5678", begins at column 52)"}},
    };
    return cortes;
}

// The texts each layout writes below the last line of the page the demo host sizes for it, which the paper
// holds, and the texts the form's last column cuts: (line, first column), column 0 for a line below the
// form. Any other fails.
const QHash<QString, QList<QPoint>>& runOnsConhecidos()
{
    static const QHash<QString, QList<QPoint>> runOns{
        // The footer below the 48 lines the guide sets, on the form's paper of 49.
        {"ex_impressao_guia_transito_plendor", {{49, 0}}},
        // The consignee of the alternative frame from column 103.
        {"ex_impressao_guia_transito_drancobeef", {{33, 103}}},
        // The consignee from column 104.
        {"ex_impressao_guia_transito_kelvor_alimentos", {{26, 104}}},
    };
    return runOns;
}

// A load of the demo data as the certificate screen selects it: its orders, printed by the first one's
// company.
struct Carga {
    qint64 romaneio = 0;
    QList<qint64> pedidos;
    int empresa = 1;
};

// One document: a layout of the chooser on a load, in one of its page frames and billing methods.
struct Documento {
    const DemoLayout* layout = nullptr;
    Carga carga;
    qint32 quadroAlternativo = 0;
    QString metodo;  // empty: the demo's own
    // As the demo's tour prints it: by company 1, with no certificate observation in the form's memo box; else
    // as the screen does, by the orders' company with the first order's observation.
    bool comoTour = false;
    // The layout, load, frame and method.
    QString chave() const
    {
        QString n = QStringLiteral("%1 on load %2").arg(layout->exportName).arg(carga.romaneio);
        if (quadroAlternativo)
            n += QStringLiteral(" (alternative frame)");
        if (!metodo.isEmpty())
            n += QStringLiteral(" under ") + metodo;
        return n;
    }
    QString nome() const { return chave() + (comoTour ? QStringLiteral(", as the tour prints it") : QString()); }
};

// The words of the printer's pages, read back from their PDF.
QList<test::poppler::Word> palavras(const textprint::TextPagePrinter& printer)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    textprint::writePdf(printer, pdf);
    return test::poppler::words(pdf);
}

// The words on paper that are a part of the value, from its start, of at least `minimo` characters.
QStringList pedacosDe(const textprint::TextPagePrinter& printer, const QString& valor, int minimo)
{
    QStringList out;
    for (const test::poppler::Word& w : palavras(printer))
        if (w.text.size() >= minimo && w.text != valor && valor.startsWith(w.text))
            out << w.text;
    return out;
}

// The words on paper that follow the seal on its line, for every place the seal prints whole; nothing when it
// prints nowhere whole.
QList<QStringList> depoisDoLacre(const textprint::TextPagePrinter& printer, const QString& lacre)
{
    const QList<test::poppler::Word> words = palavras(printer);
    QList<QStringList> out;
    for (const test::poppler::Word& w : words) {
        if (w.text != lacre)
            continue;
        QList<test::poppler::Word> depois;
        for (const test::poppler::Word& o : words)
            if (o.page == w.page && std::abs((o.yMin + o.yMax) - (w.yMin + w.yMax)) < 2 && o.xMin > w.xMax)
                depois.append(o);
        std::sort(depois.begin(), depois.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
        QStringList textos;
        for (const auto& o : depois)
            textos << o.text;
        out << textos;
    }
    return out;
}

class DemoPaperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testDb = new test::TestDatabase;
        // The demo's companies and certificate data, as tools/mktemplate --demo loads them.
        const QDir demo(test::sourceDir() + QStringLiteral("/erpdb/demo"));
        const QStringList scripts = demo.entryList({QStringLiteral("0*.sql"), QStringLiteral("3[12]_*.sql")},
                                                   QDir::Files, QDir::Name);
        ASSERT_FALSE(scripts.isEmpty()) << demo.path().toStdString();
        auto conn = testDb->connect();
        for (const QString& s : scripts) {
            QFile f(demo.filePath(s));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s.toStdString();
            test::execOrThrow(conn.get(), f.readAll().toStdString());
        }
    }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        host = testDb->connect();
        ui::LibraryApp::instance().setNow(QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
        ui::LibraryApp::instance().setMessageService(&messageService);
    }
    void TearDown() override
    {
        ui::LibraryApp::instance().setMessageService(nullptr);
        ui::LibraryApp::instance().setNow({});
    }

    // Every load of the demo data with its orders; the printing company is the first order's.
    QList<Carga> cargas()
    {
        QList<Carga> out;
        PGresult* r = PQexec(host.get(), "SELECT sequencial_romaneio, sequencial_pedido, codigo_empresa"
                                         "  FROM zorla_ven.pedido WHERE sequencial_romaneio IS NOT NULL"
                                         " ORDER BY 1, 2");
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(host.get());
        for (int i = 0; i < PQntuples(r); ++i) {
            const qint64 romaneio = QByteArray(PQgetvalue(r, i, 0)).toLongLong();
            if (out.isEmpty() || out.last().romaneio != romaneio)
                out.append({romaneio, {}, QByteArray(PQgetvalue(r, i, 2)).toInt()});
            out.last().pedidos.append(QByteArray(PQgetvalue(r, i, 1)).toLongLong());
        }
        PQclear(r);
        return out;
    }

    // Prints the document as the certificate screen does and checks its paper; returns what went wrong.
    QStringList imprime(const Documento& d)
    {
        QStringList falhas;
        if (!d.metodo.isEmpty())
            test::execOrThrow(host.get(), "UPDATE zorla.config_zorla SET calculo_faturamento = '" +
                                              d.metodo.toStdString() + "'");
        db::Database db;
        db.adopt(host.get());
        TextPrintLog log;
        {
            DemoCertificateForm form(db, d.comoTour ? 1 : d.carga.empresa);
            const auto record = [&falhas](const QString& m) { falhas << QStringLiteral("message: ") + m; };
            form.RDprint1().setErrorBox(record);
            form.RDprint2().setErrorBox(record);
            test::RefusedWrites recusas1(form.RDprint1()), recusas2(form.RDprint2());
            form.selectOrders(d.carga.pedidos);
            // The screen's memo of the certificate observation shows the first selected order's.
            if (!d.comoTour) {
                db::DataSet& pedidos = form.Q_Pedidos();
                pedidos.setRecNo(form.grid_.rows.value(0) + 1);
                form.dbMemo_.value = pedidos.field(u"OBSERVACAO_CERTIFICADO").asString();
            }
            form.prepare(d.carga.pedidos, *d.layout, 1001, d.quadroAlternativo);
            if (kLayoutsMemo.contains(d.layout->exportName)) {
                form.memo1_.width = 70;
                form.memo1_.value = QString::fromLatin1(kMemoLongo);
            }
            textprint::TextPagePrinter& printer = form.printerOf(*d.layout);
            try {
                layoutsByName().value(d.layout->exportName)(&form);
            } catch (const std::exception& e) {
                falhas << QStringLiteral("raised: ") + QString::fromUtf8(e.what());
            }
            printer.close();
            falhas << papel(printer, recusas1.messages + recusas2.messages, d.layout->exportName, d.chave());
        }
        db.detach();
        if (!d.metodo.isEmpty())
            test::execOrThrow(host.get(), "UPDATE zorla.config_zorla SET calculo_faturamento = 'METODO_A'");
        return falhas;
    }

    // What is wrong with a printed document: no page, texts over the same cells, texts refused or cut (but
    // the known cuts), its paper unlike its text page.
    static QStringList papel(const textprint::TextPagePrinter& printer, const QStringList& recusas,
                             const QString& exportName, const QString& chave)
    {
        QStringList falhas;
        if (printer.pageCount() == 0)
            falhas << QStringLiteral("no page");
        for (const QString& o : test::overprints(printer))
            falhas << QStringLiteral("overprint: ") + o;
        const test::PaperCheck paper = test::checkPaper(printer);
        falhas << paper.problems;
        static const QRegularExpression onde(QStringLiteral("^page \\d+ line (\\d+) (column (\\d+),)?"));
        const QList<QPoint> previstos = runOnsConhecidos().value(exportName);
        for (const QString& r : paper.runOns) {
            const auto m = onde.match(r);
            if (!m.hasMatch() || !previstos.contains(QPoint(m.captured(1).toInt(), m.captured(3).toInt())))
                falhas << QStringLiteral("run-on: ") + r;
        }
        for (const QString& m : recusas)
            falhas << QStringLiteral("refused: ") + m;
        const QStringList conhecidos = cortesConhecidos().value(chave);
        for (const QString& l : TextPrintLog::lines())
            if (!conhecidos.contains(l) && !l.contains(QStringLiteral(" moves to column ")))
                falhas << QStringLiteral("log: ") + l;
        for (const QString& c : conhecidos)
            if (!TextPrintLog::lines().contains(c))
                falhas << QStringLiteral("no longer cut: ") + c;
        return falhas;
    }

    static inline test::TestDatabase* testDb = nullptr;
    test::PgConnPtr host;
    QStringList mensagens;
    test::RecordingMessages messageService{mensagens};
};

}  // namespace

// Every layout of the chooser on every demo load, the Dranco guide in its alternative frame as well, and the
// layouts that print otherwise under METODO_C in that method too, as the screen prints them and, where that
// differs, as the tour does: each document's paper matches its text page.
TEST_F(DemoPaperTest, EveryLayoutOnEveryLoad)
{
    const QList<Carga> todas = cargas();
    ASSERT_GE(todas.size(), 6);
    // The layouts that print the memo box of the certificate observation.
    static const QRegularExpression leObservacao(QStringLiteral("daskor|ostrima|drancobeef|kelvor"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QList<Documento> documentos;
    for (const DemoLayout& l : demoLayouts()) {
        ASSERT_TRUE(layoutsByName().contains(l.exportName)) << l.exportName.toStdString();
        for (const Carga& c : todas)
            for (const bool comoTour : {false, true}) {
                if (comoTour && c.empresa == 1 && !l.exportName.contains(leObservacao))
                    continue;
                documentos.append({.layout = &l, .carga = c, .comoTour = comoTour});
                if (l.exportName == QLatin1String("ex_impressao_guia_transito_drancobeef"))
                    documentos.append({.layout = &l, .carga = c, .quadroAlternativo = 1, .comoTour = comoTour});
                if (l.exportName == QLatin1String("ex_impressao_certificado_sanitario_muriva") ||
                    l.exportName == QLatin1String("ex_ImpressaoGuiaTransitoLintro"))
                    documentos.append({.layout = &l, .carga = c, .metodo = QStringLiteral("METODO_C"),
                                       .comoTour = comoTour});
            }
    }
    for (const Documento& d : documentos) {
        mensagens.clear();
        const QStringList falhas = imprime(d) + mensagens;
        EXPECT_EQ(falhas, QStringList{}) << d.nome().toStdString() << ":\n" << falhas.join(u'\n').toStdString();
    }
}

// The stand-alone screen's guide and certificate as the tour prints them: four of the demo's products typed
// on the screen with the tour's header values and memo.
TEST_F(DemoPaperTest, StandAloneDocuments)
{
    const struct {
        const char* nome;
        void (*layout)(TF_CertificadoInspecaoAvulsa*);
    } documentos[] = {{"ex_impressao_guia_transito_avulso_mirelda", impressao_guia_transito_avulso_mirelda},
                      {"ex_impressao_certificado_sanitario_avulso_mirelda",
                       impressao_certificado_sanitario_avulso_mirelda}};
    for (const auto& d : documentos) {
        SCOPED_TRACE(d.nome);
        mensagens.clear();
        QStringList falhas;
        db::Database db;
        db.adopt(host.get());
        {
            TextPrintLog log;
            test::FakeCertificadoInspecaoAvulsa form(db);
            test::RefusedWrites recusas(form.RDprint1());
            const struct {
                qint64 produto;
                double peso, volumes;
            } itens[] = {{9101, 1250.5, 50}, {9102, 980.25, 40}, {9103, 2100, 84}, {9104, 415.75, 25}};
            for (const auto& i : itens)
                form.adiciona(i.produto, i.peso, i.volumes, QStringLiteral("CAIXA"));
            auto& c = form.ctl;
            c.Edit2.value = "SUPERMERCADO CENTRAL LTDA";
            c.Edit3.value = "PLACA: RTX4E56";
            c.Edit4.value = "SAO PAULO - SP";
            c.Edit5.value = "16:00:00";
            c.Edit6.value = "112233";
            c.Edit8.value = "3071";
            c.Edit10.value = "-18";
            c.Edit12.value = "CUIABA - MT";
            c.Edit13.value = "FRIGORIFICO MODELO LTDA";
            c.Edit14.value = "SIF 1234";
            c.Edit15.value = "FRIGORIFICO MODELO LTDA";
            c.Memo1.setText("CARGA PALETIZADA, TRANSPORTADA SOB REFRIGERACAO.\r\nVEICULO LACRADO E HIGIENIZADO.");
            form.prepara(1);
            d.layout(&form);
            form.RDprint1().close();
            EXPECT_TRUE(textprint::renderGrid(form.RDprint1()).contains(QStringLiteral("PICANHA BOVINA RESFRIADA")));
            const QString nome = QString::fromLatin1(d.nome);
            falhas << papel(form.RDprint1(), recusas.messages, nome, nome) << form.mensagens
                   << mensagens;
        }
        db.detach();
        EXPECT_EQ(falhas, QStringList{}) << falhas.join(u'\n').toStdString();
    }
}

// The seal and the SIF in one text ("seal / S.I.F 1234"), and the stand-alone forms' seal and origin: a seal of
// its column's 30 characters prints whole, and what follows it prints whole or not at all, never some of its
// digits (they would read as another SIF). The Carvel guide's form of 144 columns has no room for a SIF of 4
// digits after such a seal; the other guides none for one of 15.
TEST_F(DemoPaperTest, TheSealPrintsWholeAndTheSifAfterItWholeOrNotAtAll)
{
    const QString lacre = QStringLiteral("0012345/0012346/0012347/001234");
    const QStringList guias{"ex_impressao_guia_transito_carvel",       "ex_impressao_guia_transito_aldrino",
                            "ex_impressao_guia_transito_holbrena",     "ex_impressao_guia_transito_quarnel",
                            "ex_impressao_guia_transito_quarnel_para", "ex_impressao_guia_transito_sarvona",
                            "ex_impressao_guia_transito_sarvonanorte", "ex_impressao_guia_transito_mireldabeef"};
    test::execOrThrow(host.get(), "UPDATE zorla_ven.romaneio SET numero_lacre = '" + lacre.toStdString() +
                                      "' WHERE sequencial_romaneio = 9001");
    for (const QString& sif : {QStringLiteral("1234"), QStringLiteral("123456789012345")}) {
        // The per-invoice guides print the product's SIF.
        test::execOrThrow(host.get(), "UPDATE zorla_fis.empresa SET sif = " + sif.toStdString() +
                                          " WHERE codigo_empresa = 1");
        test::execOrThrow(host.get(), "UPDATE zorla_ven.produto SET sif = " + sif.toStdString() +
                                          " WHERE sequencial_produto BETWEEN 9101 AND 9104");
        for (const DemoLayout& l : demoLayouts()) {
            if (!guias.contains(l.exportName))
                continue;
            SCOPED_TRACE((l.exportName + " with SIF " + sif).toStdString());
            db::Database db;
            db.adopt(host.get());
            {
                DemoCertificateForm form(db, 1);
                form.selectOrders({9001});
                form.prepare({9001}, l, 1001);
                textprint::TextPagePrinter& printer = form.printerOf(l);
                layoutsByName().value(l.exportName)(&form);
                printer.close();
                EXPECT_EQ(test::checkPaper(printer).problems, QStringList{});
                const QList<QStringList> depois = depoisDoLacre(printer, lacre);
                EXPECT_FALSE(depois.isEmpty()) << "the seal prints whole";
                for (const QStringList& d : depois)
                    EXPECT_TRUE(d.isEmpty() || d == (QStringList{"/", "S.I.F", sif})) << d.join(u' ').toStdString();
            }
            db.detach();
        }
    }
    test::execOrThrow(host.get(), "UPDATE zorla_ven.romaneio SET numero_lacre = '778899' WHERE sequencial_romaneio = 9001");
    test::execOrThrow(host.get(), "UPDATE zorla_fis.empresa SET sif = 1234 WHERE codigo_empresa = 1");
    test::execOrThrow(host.get(), "UPDATE zorla_ven.produto SET sif = NULL WHERE sequencial_produto BETWEEN 9101 AND 9104");

    // The stand-alone forms: the seal typed as long as the edit takes it, then the origin's registration.
    const QString lacres = QStringLiteral("0012345/0012346/0012347/0012348/0012349/00123");
    const struct {
        const char* nome;
        void (*layout)(TF_CertificadoInspecaoAvulsa*);
    } avulsos[] = {{"ex_impressao_guia_transito_avulso_mirelda", impressao_guia_transito_avulso_mirelda},
                   {"ex_impressao_certificado_sanitario_avulso_mirelda", impressao_certificado_sanitario_avulso_mirelda}};
    for (const auto& a : avulsos) {
        SCOPED_TRACE(a.nome);
        db::Database db;
        db.adopt(host.get());
        {
            test::FakeCertificadoInspecaoAvulsa form(db);
            form.adiciona(9101, 1250.5, 50, QStringLiteral("CAIXA"));
            form.ctl.Edit6.value = lacres;
            form.ctl.Edit14.value = QStringLiteral("SIF 1234");
            form.prepara(1);
            a.layout(&form);
            form.RDprint1().close();
            EXPECT_EQ(test::checkPaper(form.RDprint1()).problems, QStringList{});
            const QList<QStringList> depois = depoisDoLacre(form.RDprint1(), lacres);
            EXPECT_FALSE(depois.isEmpty()) << "the seal prints whole";
            for (const QStringList& d : depois)
                EXPECT_TRUE(d.isEmpty() || d == (QStringList{"/", "SIF", "1234"})) << d.join(u' ').toStdString();
        }
        test::execOrThrow(host.get(), "DELETE FROM zorla_ven.temp_certificado_avulsa");
        db.detach();
    }
}

// The invoices typed as "first a last" with a last number too long for the room: none of its digits print
// (part of it reads as another invoice), on every layout of the chooser.
TEST_F(DemoPaperTest, NoneOfALastInvoiceTooLongForItsRoomPrints)
{
    const QString ultima = QStringLiteral("98765432109876543210987654321098765");
    for (const DemoLayout& l : demoLayouts()) {
        SCOPED_TRACE(l.exportName.toStdString());
        db::Database db;
        db.adopt(host.get());
        {
            DemoCertificateForm form(db, 1);
            form.selectOrders({9001});
            form.notas_.value = QStringLiteral("7 a ") + ultima;
            form.prepare({9001}, l, 1001);
            textprint::TextPagePrinter& printer = form.printerOf(l);
            layoutsByName().value(l.exportName)(&form);
            printer.close();
            EXPECT_EQ(pedacosDe(printer, ultima, 3), QStringList{});
        }
        db.detach();
    }
}

// Degrees typed with two decimals on the demo's load of more than a page: beside "CONTINUA..." a
// temperature may have fewer cells than its degrees, and then prints none of them rather than part of them
// (another temperature).
TEST_F(DemoPaperTest, TheDegreesPrintWholeOrNotAtAll)
{
    const QString grau = QStringLiteral("-18,75");
    QList<Carga> todas = cargas();
    const auto carga = std::find_if(todas.begin(), todas.end(), [](const Carga& c) { return c.romaneio == 9031; });
    ASSERT_NE(carga, todas.end());
    for (const DemoLayout& l : demoLayouts()) {
        SCOPED_TRACE(l.exportName.toStdString());
        db::Database db;
        db.adopt(host.get());
        {
            DemoCertificateForm form(db, carga->empresa);
            form.selectOrders(carga->pedidos);
            form.edGrau1_.value = grau;
            form.prepare(carga->pedidos, l, 1001);
            textprint::TextPagePrinter& printer = form.printerOf(l);
            layoutsByName().value(l.exportName)(&form);
            printer.close();
            EXPECT_EQ(pedacosDe(printer, grau, 2), QStringList{});
        }
        db.detach();
    }
}

// Weights of ten and eleven digits before their decimals, and one a thousandth short of a billion, on one item of
// a load (the others weigh nothing, so that the totals are the same value): on every layout of the chooser each
// weight and total prints whole or as the fill mark, never its first digits (a billion cut reads as a million).
TEST_F(DemoPaperTest, WeightsAndTotalsPrintWholeOrAsTheFillMark)
{
    test::execOrThrow(host.get(), R"(
        CREATE TEMP TABLE peso_original AS
        SELECT ITEM.SEQUENCIAL_ITEM_SAIDA_PRODUTO SEQUENCIAL, ITEM.PESO
          FROM ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM
          JOIN ZORLA_MAT.NOTA_SAIDA NOTA ON NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA
         WHERE NOTA.SEQUENCIAL_PEDIDO = 9001)");
    // The load's weights come back whatever happens here: the other tests print it as the demo has it.
    struct Restaura {
        PGconn* host;
        ~Restaura()
        {
            test::execOrThrow(host, R"(
                UPDATE ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM SET PESO = O.PESO FROM peso_original O
                 WHERE ITEM.SEQUENCIAL_ITEM_SAIDA_PRODUTO = O.SEQUENCIAL;
                DROP TABLE peso_original)");
        }
    } restaura{host.get()};
    for (const char* peso : {"1000000000", "10000000000", "999999999.999"}) {
        SCOPED_TRACE(peso);
        test::execOrThrow(host.get(), QStringLiteral(R"SQL(
            UPDATE ZORLA_VEN.ITEM_SAIDA_PRODUTO SET PESO =
                   CASE WHEN SEQUENCIAL_ITEM_SAIDA_PRODUTO = (SELECT MIN(SEQUENCIAL) FROM peso_original) THEN %1 ELSE 0 END
             WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO IN (SELECT SEQUENCIAL FROM peso_original))SQL")
                                          .arg(QLatin1String(peso))
                                          .toStdString());
        const QString valor = fmt::formatFloat(QStringLiteral(",0.000"), QString::fromLatin1(peso).toDouble());
        for (const DemoLayout& l : demoLayouts()) {
            SCOPED_TRACE(l.exportName.toStdString());
            db::Database db;
            db.adopt(host.get());
            {
                DemoCertificateForm form(db, 1);
                form.selectOrders({9001});
                form.prepare({9001}, l, 1001);
                textprint::TextPagePrinter& printer = form.printerOf(l);
                layoutsByName().value(l.exportName)(&form);
                printer.close();
                EXPECT_EQ(pedacosDe(printer, valor, 4), QStringList{});
            }
            db.detach();
        }
    }
}
