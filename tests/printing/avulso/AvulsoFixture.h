#pragma once
// The stand-alone guide and certificate over the host's stand-alone form: one company (code 1, CUIABA - MT),
// products "ITEM 01", "ITEM 02", ... typed on the form in that order, item i weighing i × 10,5 with i
// volumes of "CAIXA". The clock is fixed at 07/03/2025 14:30; RDprint1 keeps the form's 136 columns.
#include "../PrintTest.h"

#include "printing/layouts/standalone/ImpressaoAvulsa.h"
#include "printing/layouts/standalone/U_Impressao_Certificado_Sanitario_Avulso_Mirelda.h"
#include "printing/layouts/standalone/U_Impressao_Guia_Transito_Avulso_Mirelda.h"

#include "support/Golden.h"
#include "support/Overprint.h"
#include "support/PageSummary.h"
#include "support/RefusedWrites.h"
#include "support/TextAt.h"

#include "platform/format/NumberFormat.h"

#include <memory>
#include <optional>

// What a test needs of a member besides its routine.
struct MembroAvulso {
    const char* nome;
    void (*layout)(zorla::TF_CertificadoInspecaoAvulsa*);
    int base;            // first item line
    int itens;           // item rows a page
    int observacao;      // observation rows a page
    int coluna;          // observation column
    QString prefixo;     // in front of the memo's text
    bool continua;       // "CONTINUA..." at a page break after an item
};

inline const MembroAvulso guia{"guia", zorla::impressao_guia_transito_avulso_mirelda, 12, 15, 14, 5, "OBS:", false};
inline const MembroAvulso certificado{
    "certificado", zorla::impressao_certificado_sanitario_avulso_mirelda, 11, 12, 12, 9, "", true};
inline const MembroAvulso membrosAvulsos[] = {guia, certificado};

class AvulsoTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        testDb->execAsSuperuser("truncate zorla_ven.temp_certificado_avulsa_rows");
        zorla::ui::LibraryApp::instance().setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 30)));
        seed->empresa({.codigo = 1, .cidade = "CUIABA", .uf = "MT"});
        avulso = std::make_unique<zorla::test::FakeCertificadoInspecaoAvulsa>(*db);
        recusas = std::make_unique<zorla::test::RefusedWrites>(avulso->RDprint1());
    }
    void TearDown() override
    {
        recusas.reset();
        avulso.reset();
        zorla::ui::LibraryApp::instance().setNow({});
        PrintTest::TearDown();
    }
    // A new database state and form for the next case of a table.
    void fresh()
    {
        TearDown();
        SetUp();
    }

    static QString descricao(int i) { return zorla::test::descricaoItem(i); }

    // Items first..first+count-1 typed on the form.
    void itens(int count, int first = 1)
    {
        for (int i = first; i < first + count; ++i)
            avulso->adiciona(seed->produto({.descricao = descricao(i)}), i * 10.5, i, QStringLiteral("CAIXA"));
    }

    // The host's preparation and the call.
    void imprime(const MembroAvulso& m)
    {
        avulso->prepara();
        m.layout(avulso.get());
    }

    // The page summary of items 1..count and the member's observation "A" of the memo.
    QStringList resumo(const MembroAvulso& m, int count)
    {
        zorla::test::SummaryLegend legend;
        for (int i = 1; i <= count; ++i)
            legend.rows << descricao(i);
        const QString memo = zorla::layout::Trim(avulso->ctl.Memo1.text());
        if (!memo.isEmpty())
            legend.observations << qMakePair(QStringLiteral("A"), m.prefixo + memo);
        legend.sliceLength = zorla::avulso::LarguraObservacao;
        return zorla::test::pageSummary(avulso->RDprint1(), legend);
    }

    std::optional<QString> em(int page, int line, int column) { return zorla::test::textAt(avulso->RDprint1(), page, line, column); }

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

    std::unique_ptr<zorla::test::FakeCertificadoInspecaoAvulsa> avulso;
    std::unique_ptr<zorla::test::RefusedWrites> recusas;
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

// "@a" or "@a-b".
inline QString linhas(int a, int b)
{
    return a == b ? QStringLiteral("@%1").arg(a) : QStringLiteral("@%1-%2").arg(a).arg(b);
}
