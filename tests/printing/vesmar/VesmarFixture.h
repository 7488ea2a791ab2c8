#pragma once
// The two-branch certificates over seeded loads: one company (SIF 1234, CUIABA - MT), orders whose items
// are "ITEM 01", "ITEM 02", ... (so the report's order is theirs), item i weighing i × 10,5 with i boxes,
// each item with an entry lot of the company's SIF and the first with one of another SIF as well. The
// clock is fixed at 07/03/2025 14:30; the page printer is sized to 150 columns, as the host does for these
// layouts.
#include "../PrintTest.h"

#include "support/Golden.h"
#include "support/Overprint.h"
#include "support/PageSummary.h"
#include "support/RefusedWrites.h"
#include "support/TextAt.h"

#include "platform/format/NumberFormat.h"
#include "platform/textprint/TextGrid.h"

#include <functional>
#include <optional>
#include <set>

class VesmarTest : public PrintTest {
protected:
    using Layout = std::function<void(zorla::TF_CertificadoInspecao*)>;

    void SetUp() override
    {
        PrintTest::SetUp();
        zorla::ui::LibraryApp::instance().setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 30)));
        seed->empresa({.codigo = 1, .sif = 1234, .cidade = "CUIABA", .uf = "MT"});
        seed->cliente({});
        seed->romaneio({.placa = "ABC1D23"});
    }
    void TearDown() override
    {
        zorla::ui::LibraryApp::instance().setNow({});
        PrintTest::TearDown();
        lotes.clear();
        loteOutroSif = 0;
    }
    // A new database state and form for the next case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }

    static QString descricao(int i) { return zorla::test::descricaoItem(i); }

    // An order of items first..first+count-1, invoiced on 05/02/2025 as number 5001 (or `nota`).
    qint64 pedido(int first, int count, QVariant comestivel = 1, const QString& observacao = {}, qint64 nota = 5001)
    {
        const qint64 p = seed->pedido({.observacaoCertificado = observacao});
        zorla::test::PrintSeed::Nota n{.pedido = p, .numero = nota, .emissao = QDate(2025, 2, 5)};
        for (int i = first; i < first + count; ++i) {
            const qint64 prod = seed->produto({.descricao = descricao(i), .comestivel = comestivel});
            n.itens.push_back({prod, double(i), i * 10.5});
            lotes[i] = seed->lote(p, prod, "1234");
            if (i == first)
                loteOutroSif = seed->lote(p, prod, "9999");
        }
        seed->nota(n);
        return p;
    }

    // The host's preparation and the call. The printer is 150 columns wide unless said otherwise, and as long
    // as the resource's 44 lines unless the host sizes it for the layout's frame.
    void imprime(const Layout& layout, QList<qint64> pedidos, zorla::test::PreparoImpressao preparo = {},
                 int colunas = 153, int linhas = 44)
    {
        preparo.pedidos = pedidos;
        form->RDprint1().setTamanhoQteColunas(colunas);
        form->RDprint1().setTamanhoQteLinhas(linhas);
        form->prepara(preparo);
        layout(form.get());
    }

    QStringList rows(int count) const
    {
        QStringList r;
        for (int i = 1; i <= count; ++i)
            r << descricao(i);
        return r;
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

    // The text recorded at (line, column) of a page, if any.
    std::optional<QString> textAt(int page, int line, int column) const
    {
        return zorla::test::textAt(form->RDprint1(), page, line, column);
    }

    QString tipoDocumento(qint64 lote)
    {
        return QString::fromStdString(scalar("select concat(tipo_documento, ':', numero_documento) from "
                                             "zorla_pcp.lote_entrada where id_lote_entrada = " + std::to_string(lote)));
    }

    // One order of a case: its item count, whether edible, its OBSERVACAO_CERTIFICADO.
    struct OrdemImpressa {
        int itens = 3;
        QVariant comestivel = 1;
        QString observacao;
    };

    // Prints the orders (items numbered on across them) and returns the page summary, its observations
    // labelled A, B, ... No write may be refused; nothing may be overprinted unless `sobreposicao`.
    QStringList resumo(const Layout& layout, const std::vector<OrdemImpressa>& ordens, const QString& memo,
                       const QStringList& observacoes, int sliceLength = 120, int colunas = 153,
                       bool sobreposicao = false)
    {
        QList<qint64> pedidos;
        int first = 1;
        for (const OrdemImpressa& o : ordens) {
            pedidos << pedido(first, o.itens, o.comestivel, o.observacao, 5000 + pedidos.size() + 1);
            first += o.itens;
        }
        form->ctl.Memo1.setText(memo);
        zorla::test::RefusedWrites recusas(form->RDprint1());
        imprime(layout, pedidos, {}, colunas);
        EXPECT_EQ(recusas.messages, QStringList{});
        if (!sobreposicao) {
            EXPECT_EQ(zorla::test::overprints(form->RDprint1()), QStringList{});
        }
        zorla::test::SummaryLegend legend{rows(first - 1), {}, sliceLength};
        char label = 'A';
        for (const QString& o : observacoes)
            legend.observations.append({QString(QLatin1Char(label++)), o});
        return zorla::test::pageSummary(form->RDprint1(), legend);
    }

    // Every written cell as "page/line/column text".
    std::set<QString> celulas() const
    {
        std::set<QString> all;
        int page = 0;
        for (const auto& p : form->RDprint1().pages()) {
            ++page;
            for (const auto& r : p.records)
                all.insert(QStringLiteral("%1/%2/%3 %4").arg(page).arg(r.line).arg(r.column).arg(r.text));
        }
        return all;
    }

    // The cells of `a` that `b` lacks.
    static QStringList soEm(const std::set<QString>& a, const std::set<QString>& b)
    {
        QStringList r;
        for (const QString& c : a)
            if (!b.count(c))
                r << c;
        return r;
    }

    std::map<int, qint64> lotes;  // item -> its lot of the company's SIF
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
