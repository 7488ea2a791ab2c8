#pragma once
// Per-invoice printing: the layouts that print one document per invoice of the run, each invoice starting on
// a new page. What they share:
//
// - the order list rewritten from the orders the user selected in the form's order grid (key 0 of
//   ZORLA.CLAUSULA_IN), Q_Pedidos back on the row it was on;
// - the per-invoice report query, which replaces the SQL of the report dataset and stays there after the
//   call: one row per invoice and product, invoice by invoice, each invoice's rows by product code;
// - the item loop with the invoice break before the page break: when the row's NOTAS differs from the
//   invoice in progress, the finished invoice's frame (its number, the page's sums), a new page without
//   "CONTINUA...", and the next invoice.
//
//   pornota::ReescreveListaPedidos(form);
//   pornota::TrocaSqlPorNota(form.Q_RelatorioFrig(), pornota::Forma::SemObservacao);
//   pornota::ItensPorNota itens(loop, form.Q_RelatorioFrig(), {inicio, aposLinha, aposItem});
//   itens.executa();
//
// The frame that closes an invoice reads the row values (destination, transport, seal, sender) of that
// invoice's last row: the loop moves the report back one row for it.

#include "printing/engine/PageLoop.h"
#include "printing/form/TF_CertificadoInspecao.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zorla::pornota {

// Key 0 of ZORLA.CLAUSULA_IN emptied, then the SEQUENCIAL_PEDIDO of every order selected in DBGrid2, as a
// floating value (none selected: key 0 stays empty). Q_Pedidos returns to the row that was current before.
void ReescreveListaPedidos(TF_CertificadoInspecao& form);

// The per-invoice report query; with observation it also gives the order's OBSERVACAO_CERTIFICADO and the
// invoice's number of rows (QTDE_ITEM_NOTA).
enum class Forma { SemObservacao, ComObservacao };
QStringList SqlPorNota(Forma forma);
// A product group's weight under its certificate composition (C): the summed weight, or its percentage when
// the composition gives one; 0 when the sum is 0. The per-invoice query and the guide's query both use it, in
// PESO and inside PESO_TOTAL.
QString PesoComposicaoSql();
// Closes the report, replaces its SQL by the per-invoice query and opens it on its first row.
void TrocaSqlPorNota(db::Query& relatorio, Forma forma);

// NOTAS as a frame prints it: at an invoice break the invoice in progress in the general number format,
// else the current row's NOTAS.
QString NotasDoQuadro(layout::FrameOccasion ocasiao, double notaEmCurso, db::DataSet& relatorio);

// The item loop of the per-invoice layouts over a page loop bound to the report.
class ItensPorNota {
public:
    struct Ganchos {
        // The first row of an invoice is current (also for the first invoice, and on an empty report).
        std::function<void()> inicioNota;
        // After the item line, the row still current.
        std::function<void()> aposLinhaItem;
        // After the move to the next row (VerificaDiversos).
        std::function<void()> aposItem;
    };

    ItensPorNota(pageloop::Loop& loop, db::DataSet& relatorio, Ganchos ganchos);

    // From the first row to the end: the invoice break, the page break when the page is full, the item
    // line, the hooks.
    void executa();
    // NOTAS of the invoice being printed (of the first row before executa).
    double notaEmCurso() const { return emCurso_; }

private:
    pageloop::Loop& loop_;
    db::DataSet& relatorio_;
    Ganchos ganchos_;
    double emCurso_ = 0;
};

}  // namespace zorla::pornota
