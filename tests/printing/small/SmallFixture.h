#pragma once
// The small family's certificates over seeded loads: one company (code 1, SIF 1234, CUIABA - MT), orders
// whose items are "ITEM 01", "ITEM 02", ... (so the report's order is theirs), item i weighing i × 10,5 with
// i boxes, each item with an entry lot of the company's SIF and the first with one of another SIF as well.
// The clock is fixed at 07/03/2025 14:30; RDprint1 is sized as the host sizes it for these layouts: 136
// columns and 44 lines, 156 and 51 for Ostrima, 49 lines for the Dranco guide's alternative frame.
#include "../PrintTest.h"

#include "support/Golden.h"
#include "support/Overprint.h"
#include "support/PageSummary.h"
#include "support/RefusedWrites.h"
#include "support/TextAt.h"

#include "platform/format/NumberFormat.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDaskor.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDrancoBeef.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioKelvorAlimentos.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioOstrima.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDaskor.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDrancoBeef.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoKelvorAlimentos.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoOstrima.h"

#include <map>
#include <memory>
#include <optional>

class SmallTest : public PrintTest {
protected:
    using Layout = void (*)(zorla::TF_CertificadoInspecao*);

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
        recusas.reset();
        zorla::ui::LibraryApp::instance().setNow({});
        PrintTest::TearDown();
        lotes.clear();
        produtos.clear();
        loteOutroSif = 0;
    }
    // A new database state and form for the next case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }

    static QString descricao(int i) { return zorla::test::descricaoItem(i); }

    // An order of items first..first+count-1 of the edible flag, invoiced on 05/02/2025 as number 5001 (or
    // `nota`).
    qint64 pedido(int first, int count, QVariant comestivel = 1, const QString& observacao = {}, qint64 nota = 5001)
    {
        const qint64 p = seed->pedido({.observacaoCertificado = observacao});
        zorla::test::PrintSeed::Nota n{.pedido = p, .numero = nota, .emissao = QDate(2025, 2, 5)};
        for (int i = first; i < first + count; ++i) {
            const qint64 prod = seed->produto({.descricao = descricao(i), .comestivel = comestivel});
            produtos[i] = {p, prod};
            n.itens.push_back({prod, double(i), i * 10.5});
            lotes[i] = seed->lote(p, prod, "1234");
            if (i == first)
                loteOutroSif = seed->lote(p, prod, "9999");
        }
        seed->nota(n);
        return p;
    }
    // The validity text of item i.
    void validade(int i, const QString& texto) { seed->validade(produtos[i].first, produtos[i].second, texto); }

    // The page size the host gives the member.
    static bool ehOstrima(Layout layout)
    {
        return layout == zorla::impressao_certificado_sanitario_ostrima || layout == zorla::impressao_guia_transito_ostrima;
    }
    // The Kelvor guide's observation lines reach column 137.
    static int colunas(Layout layout)
    {
        if (ehOstrima(layout))
            return 156;
        return layout == zorla::impressao_guia_transito_kelvor_alimentos ? 137 : 136;
    }
    // The Dranco guide's alternative frame reaches line 49.
    static int linhas(Layout layout, int quadroAlternativo = 0)
    {
        if (layout == zorla::impressao_guia_transito_drancobeef && quadroAlternativo != 0)
            return 49;
        return ehOstrima(layout) ? 51 : 44;
    }

    // The host's preparation and the call.
    void imprime(Layout layout, QList<qint64> pedidos, zorla::test::PreparoImpressao preparo = {})
    {
        preparo.pedidos = pedidos;
        form->RDprint1().setTamanhoQteColunas(colunas(layout));
        form->RDprint1().setTamanhoQteLinhas(linhas(layout, preparo.quadroAlternativo));
        form->prepara(preparo);
        layout(form.get());
    }

    // The page summary of items 1..count and the observation "A" (without "OBS: ") in lines of `largura`.
    QStringList summary(int count, const QString& observacao, int largura)
    {
        zorla::test::SummaryLegend legend;
        for (int i = 1; i <= count; ++i)
            legend.rows << descricao(i);
        if (!observacao.isEmpty())
            legend.observations << qMakePair(QStringLiteral("A"), observacao);
        legend.sliceLength = largura;
        legend.fillers = QStringLiteral("*");
        legend.padding = QLatin1Char('*');
        legend.prefix = QStringLiteral("OBS: ");
        return zorla::test::pageSummary(form->RDprint1(), legend);
    }

    std::optional<QString> textAt(int page, int line, int column)
    {
        return zorla::test::textAt(form->RDprint1(), page, line, column);
    }

    // "sums 63,000 / ?" of items first..last (none: zero): the frame's quantity sum has three decimals,
    // so the summary finds only the weight; tests read the quantity at its cell.
    static QString sums(int first = 1, int last = 0) { return QStringLiteral("sums %1 / ?").arg(peso(first, last)); }
    static QString peso(int first, int last)
    {
        double v = 0;
        for (int i = first; i <= last; ++i)
            v += i * 10.5;
        return zorla::fmt::formatFloat(",0.000", v);
    }
    static QString quantidade(int first, int last)
    {
        double v = 0;
        for (int i = first; i <= last; ++i)
            v += i;
        return zorla::fmt::formatFloat(",0.000", v);
    }
    static QString direita(const QString& s, int largura) { return QString(largura - s.size(), QLatin1Char(' ')) + s; }

    // "C:9": TIPO_DOCUMENTO and NUMERO_DOCUMENTO of an entry lot.
    std::string tipoDocumento(qint64 lote)
    {
        return scalar("select concat(tipo_documento, ':', numero_documento) from zorla_pcp.lote_entrada"
                      " where id_lote_entrada = " + std::to_string(lote));
    }

    void preparaForm()
    {
        recusas = std::make_unique<zorla::test::RefusedWrites>(form->RDprint1());
        form->ctl.edGrau1.value = "-18";
        form->ctl.edGrau2.value = "GRAUS";
        form->ctl.edSerie.value = "1";
        form->ctl.AdrockDateTimeEdit3.value = QTime(6, 45);
        form->ctl.edVias.typed = "3";
    }

    zorla::test::PrintSeed::Empresa empresa{.codigo = 1, .razaoSocial = "FRIGORIFICO MODELO LTDA",
                                            .nomeFantasia = "MODELO", .sif = 1234, .cidade = "CUIABA", .uf = "MT"};
    std::unique_ptr<zorla::test::RefusedWrites> recusas;
    std::map<int, qint64> lotes;                      // item -> its lot of SIF 1234
    std::map<int, std::pair<qint64, qint64>> produtos; // item -> order and product
    qint64 loteOutroSif = 0;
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
