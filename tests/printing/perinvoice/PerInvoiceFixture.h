#pragma once
// The per-invoice layouts (SarvonaNorte and Mirelda certificates) and the Sarvona transit guide over seeded
// loads, on the page loop's fixture: items "ITEM 01", "ITEM 02", ... numbered across the invoices of a case
// in print order (each invoice's products are created in turn, so product codes follow them), item i
// weighing i × 10,5 with i boxes. RDprint2 has 134 columns.
#include "../pageloop/PageLoopFixture.h"

#include "printing/engine/PageLoop.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Mirelda.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_SarvonaNorte.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"

#include <vector>

class PerInvoiceTest : public PageLoopTest {
protected:
    // One invoice of `itens` products, of an order with that observation, for the client and load given (the
    // seed's last ones when 0).
    struct Nota {
        int itens = 1;
        QString observacao;
        qint64 numero = 5001;
        qint64 cliente = 0;
        qint64 romaneio = 0;
    };

    // The orders of the invoices, the items numbered from 1 across them.
    QList<qint64> notas(const std::vector<Nota>& ns)
    {
        QList<qint64> pedidos;
        int primeiro = 1;
        for (const Nota& n : ns) {
            const qint64 p = seed->pedido({.cliente = n.cliente, .romaneio = n.romaneio, .observacaoCertificado = n.observacao});
            zorla::test::PrintSeed::Nota nota{.pedido = p, .numero = n.numero, .emissao = QDate(2025, 2, 5)};
            for (int i = primeiro; i < primeiro + n.itens; ++i)
                nota.itens.push_back({seed->produto({.descricao = descricao(i)}), double(i), i * 10.5});
            seed->nota(nota);
            primeiro += n.itens;
            pedidos << p;
        }
        return pedidos;
    }

    // The host's preparation with the orders under key 0, the grid selection (record numbers of Q_Pedidos,
    // from 1) and Q_Pedidos on record `atual`, then the call.
    void imprimeSelecao(Layout layout, const QList<qint64>& pedidos, const std::set<int>& selecionados, int atual = 1,
                        zorla::test::PreparoImpressao preparo = {})
    {
        form->RDprint2().setTamanhoQteColunas(colunas2);
        preparo.pedidos = pedidos;
        form->prepara(preparo);
        form->DBGrid2().selected = selecionados;
        if (!form->Q_Pedidos().isEmpty())
            form->Q_Pedidos().setRecNo(atual);
        layout(form.get());
    }

    // Summary of RDprint2 with `count` items and, when given, the observation block of that text.
    QStringList resumo(int count, const QString& observacao = {})
    {
        return summary(Printer::RD2, count,
                       zorla::layout::Trim(observacao).isEmpty() ? QString() : zorla::pageloop::textoBloco(observacao));
    }

    std::optional<QString> em(int page, int line, int column) { return textAt(Printer::RD2, page, line, column); }
};
