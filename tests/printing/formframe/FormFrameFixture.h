#pragma once
// The form-frame layouts over the page loop's seeded loads (company 1, SIF 1234, items "ITEM 01", "ITEM 02"...
// weighing i × 10,5 with i boxes, the clock at 07/03/2025 14:30), with what these layouts read besides: lots
// of the orders' items under chosen SIFs (the frames' Q_SIF lists them), METODO_C switched per case, and the
// page widths the host gives them (the Muriva certificate 155 columns: its year ends at 153, its order
// observation under METODO_C at 155; the Carvel guide 144, the others 136).
#include "../pageloop/PageLoopFixture.h"

#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintro.h"
#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintroBerossa.h"
#include "printing/layouts/formframe/U_Impressao_Certificado_Sanitario_Muriva.h"
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Carvel.h"
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Muriva.h"

#include "platform/textprint/PdfOutput.h"
#include "support/PaperCheck.h"
#include "support/Poppler.h"

#include <QTemporaryDir>

#include <algorithm>
#include <tuple>

class FormFrameTest : public PageLoopTest {
protected:
    void SetUp() override
    {
        colunas1 = 136;
        PageLoopTest::SetUp();
    }

    void metodoC(bool ligado)
    {
        exec(ligado ? "update zorla.config_zorla set calculo_faturamento = 'METODO_C'"
                    : "update zorla.config_zorla set calculo_faturamento = 'METODO_A'");
    }

    // An order as PageLoopTest::pedido makes it, each item with a lot under every SIF of `sifs`.
    qint64 pedidoComLotes(int first, int count, const QStringList& sifs, const QString& observacao = {},
                          qint64 nota = 5001)
    {
        const qint64 p = seed->pedido({.observacaoCertificado = observacao});
        zorla::test::PrintSeed::Nota n{.pedido = p, .numero = nota, .emissao = QDate(2025, 2, 5)};
        for (int i = first; i < first + count; ++i) {
            const qint64 prod = seed->produto({.descricao = descricao(i)});
            n.itens.push_back({prod, double(i), i * 10.5});
            for (const QString& sif : sifs)
                seed->lote(p, prod, sif);
        }
        seed->nota(n);
        return p;
    }

    // How many texts were recorded at (line, column) of a page.
    int vezes(int page, int line, int column)
    {
        int n = 0;
        const auto& pages = form->RDprint1().pages();
        if (page >= 1 && page <= int(pages.size()))
            for (const auto& r : pages[size_t(page - 1)].records)
                n += r.line == line && r.column == column;
        return n;
    }

    int paginas() { return int(form->RDprint1().pages().size()); }

    // The words of RDprint1's pages read back from their PDF, page by page, each page from the top down and
    // each line from the left.
    QList<zorla::test::poppler::Word> palavrasNoPapel()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("papel.pdf"));
        zorla::textprint::writePdf(form->RDprint1(), pdf);
        QList<zorla::test::poppler::Word> palavras = zorla::test::poppler::words(pdf);
        std::sort(palavras.begin(), palavras.end(), [](const auto& a, const auto& b) {
            return std::tie(a.page, a.yMin, a.xMin) < std::tie(b.page, b.yMin, b.xMin);
        });
        return palavras;
    }

    // The page printer's refusal of a text at (line, column).
    static QString recusa(int line, int column)
    {
        return QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(line).arg(column);
    }
};
