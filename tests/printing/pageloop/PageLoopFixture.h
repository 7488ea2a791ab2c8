#pragma once
// The single-routine certificates over seeded loads: one company (code 1, SIF 1234, CUIABA - MT), orders
// whose items are "ITEM 01", "ITEM 02", ... (so the report's order is theirs), item i weighing i × 10,5 with
// i boxes. The clock is fixed at 07/03/2025 14:30; the page printers are sized as the host sizes them for
// these layouts: RDprint1 134 columns and RDprint2 134, 35 and 50 lines (Quarnel-Para's tests give RDprint2
// 132 columns).
#include "../PrintTest.h"

#include "support/Golden.h"
#include "support/Overprint.h"
#include "support/PageSummary.h"
#include "support/RefusedWrites.h"
#include "support/TextAt.h"

#include "platform/format/NumberFormat.h"

#include <functional>
#include <memory>
#include <optional>

class PageLoopTest : public PrintTest {
protected:
    using Layout = void (*)(zorla::TF_CertificadoInspecao*);
    enum class Printer { RD1, RD2 };

    void SetUp() override
    {
        PrintTest::SetUp();
        zorla::ui::LibraryApp::instance().setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 30)));
        seed->empresa(empresa);
        seed->cliente({});
        seed->romaneio({.placa = "ABC1D23"});
        preparaForm();
    }
    void TearDown() override
    {
        recusas1.reset();
        recusas2.reset();
        zorla::ui::LibraryApp::instance().setNow({});
        PrintTest::TearDown();
    }
    // A new database state and form for the next case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    // A new form over the same database state.
    void novoForm()
    {
        recusas1.reset();
        recusas2.reset();
        form = std::make_unique<zorla::test::FakeCertificadoInspecao>(*db);
        preparaForm();
    }

    static QString descricao(int i) { return zorla::test::descricaoItem(i); }

    // An order of items first..first+count-1, invoiced on 05/02/2025 as number 5001 (or `nota`).
    qint64 pedido(int first, int count, const QString& observacao = {}, qint64 nota = 5001)
    {
        const qint64 p = seed->pedido({.observacaoCertificado = observacao});
        zorla::test::PrintSeed::Nota n{.pedido = p, .numero = nota, .emissao = QDate(2025, 2, 5)};
        for (int i = first; i < first + count; ++i) {
            const qint64 prod = seed->produto({.descricao = descricao(i)});
            n.itens.push_back({prod, double(i), i * 10.5});
        }
        seed->nota(n);
        return p;
    }

    // The host's preparation and the call.
    void imprime(Layout layout, QList<qint64> pedidos, zorla::test::PreparoImpressao preparo = {})
    {
        preparo.pedidos = pedidos;
        form->RDprint1().setTamanhoQteColunas(colunas1);
        form->RDprint1().setTamanhoQteLinhas(linhas1);
        form->RDprint2().setTamanhoQteColunas(colunas2);
        form->prepara(preparo);
        layout(form.get());
    }

    zorla::textprint::TextPagePrinter& printer(Printer p) { return p == Printer::RD1 ? form->RDprint1() : form->RDprint2(); }

    // The page summary of items 1..count and observation "A" in slices of `largura`.
    QStringList summary(Printer p, int count, const QString& observacao = {}, int largura = 126)
    {
        zorla::test::SummaryLegend legend;
        for (int i = 1; i <= count; ++i)
            legend.rows << descricao(i);
        if (!observacao.isEmpty())
            legend.observations << qMakePair(QStringLiteral("A"), observacao);
        legend.sliceLength = largura;
        return zorla::test::pageSummary(printer(p), legend);
    }

    std::optional<QString> textAt(Printer p, int page, int line, int column)
    {
        return zorla::test::textAt(printer(p), page, line, column);
    }

    // "sums 63,000 / 6,00" of items first..last (none: zero).
    static QString sums(int first = 1, int last = 0)
    {
        double peso = 0, quantidade = 0;
        for (int i = first; i <= last; ++i) {
            peso += i * 10.5;
            quantidade += i;
        }
        return QStringLiteral("sums %1 / %2")
            .arg(zorla::fmt::formatFloat(",0.000", peso), zorla::fmt::formatFloat(",0.00", quantidade));
    }

    void preparaForm()
    {
        recusas1 = std::make_unique<zorla::test::RefusedWrites>(form->RDprint1());
        recusas2 = std::make_unique<zorla::test::RefusedWrites>(form->RDprint2());
        form->ctl.edGrau1.value = "-18";
        form->ctl.edGrau2.value = "GRAUS";
        form->ctl.edSerie.value = "1";
        form->ctl.AdrockDateTimeEdit3.value = QTime(6, 45);
        form->ctl.edVias.typed = "3";
    }

    zorla::test::PrintSeed::Empresa empresa{.codigo = 1, .razaoSocial = "FRIGORIFICO MODELO LTDA",
                                            .nomeFantasia = "MODELO", .sif = 1234, .cidade = "CUIABA", .uf = "MT"};
    int colunas1 = 134;
    int colunas2 = 134;
    int linhas1 = 35;  // the frames of the reduced and Carvel layouts reach lines 36 and 40: their tests say so
    std::unique_ptr<zorla::test::RefusedWrites> recusas1, recusas2;
};

// A text of `n` characters without blanks, each position recognisable: "0123456789ABCDEFGHIJ0123...".
inline QString semBrancos(int n)
{
    static const QString alfabeto = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QString s;
    for (int i = 0; i < n; ++i)
        s += alfabeto.at(i % alfabeto.size());
    return s;
}
