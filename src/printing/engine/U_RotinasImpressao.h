#pragma once
// Database work the certificate and guide layouts share: the edible check, the stamping of the printed
// orders' entry lots, the billing date and the company-3 sender rule.
//
// Each routine runs its statement on a query of its own on the database "Data_Base" and lets it go,
// also when it fails. They start and commit no transaction: whatever they write belongs to the caller's
// transaction, when there is one, and is not undone when the layout fails afterwards. Database errors
// reach the caller unchanged (db::DbError), except in DataFaturamento (a lost connection only).
//
// A layout's program-number comment (such as "/*PRG#8641*/" or "/*PRG# 6111*/", spaced as the layout
// writes it) goes into the statement's text behind its verb; an empty one leaves the text without it.

#include "printing/form/TF_CertificadoInspecao.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zorla {

// --- Edible check ----------------------------------------------------------------------------------------
// Both forms read the distinct COMESTIVEL flags (null as 0) of the products invoiced for the orders. When
// the invoices hold no product they show "Não há produtos para imprimir!" in an error box and stop
// silently (SilentAbort): nothing is printed or stamped.

// For the orders under key 0 of ZORLA.CLAUSULA_IN: the first row's flag. The statement has no ORDER BY,
// as the layouts have always run it: with edible and other products mixed, the row the server gives first
// decides.
int ComestivelPedidos(const QString& programa);

// For the order in the report's SEQUENCIAL_PEDIDO of its current row: whether the first row's flag is 1.
bool PedidoComestivel(TF_CertificadoInspecao& form, const QString& programa = {});

inline const QString NaoHaProdutos = QStringLiteral("Não há produtos para imprimir!");


// --- Entry lots --------------------------------------------------------------------------------------------
// Stamps the document kind (TipoDocumento of the form at that moment) and the form's NumeroDocumento on the
// entry lots (ZORLA_PCP.LOTE_ENTRADA) of the printed orders' items whose recorded SIF is the SIF of the
// order's company; lots of another plant's SIF are left alone. programaUpdate, when given, goes behind the
// UPDATE as well (one layout writes it there).

// Every order under key 0 of ZORLA.CLAUSULA_IN.
void MarcaLotesEntrada(TF_CertificadoInspecao& form, const QString& programa, const QString& programaUpdate = {});

// Only the order and product of the report's current row (SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO).
void MarcaLotesEntradaItem(TF_CertificadoInspecao& form, const QString& programa,
                           const QString& programaUpdate = {});

// --- Billing date --------------------------------------------------------------------------------------------
// ZORLA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO of the company (the report's CODIGO_EMPRESA, bound in its own
// type). No value, or any failure of the query but a lost connection (raised as it is), gives today's date (at
// midnight). Inside a transaction the failed statement undoes only itself, so the caller's transaction stays
// usable.
QDateTime DataFaturamento(const QVariant& codigoEmpresa);

// --- Company-3 sender rule ----------------------------------------------------------------------------------
struct RemetenteEmbarcador {
    QString remetente;
    QString embarcador;
    bool operator==(const RemetenteEmbarcador&) const = default;
};

// For a report REMETENTE of exactly "BELCORA": company 3's RAZAO_SOCIAL as sender (empty when there is no
// company 3) and "FRIGORIFICO SARVONA LTDA" as shipper, whatever the override edits hold. Any other sender
// (case counts): nothing, and the layout's ordinary rule applies.
std::optional<RemetenteEmbarcador> RemetenteEmpresa3(const QString& remetente);

// Sender and shipper of the layouts that offer override edits: the company-3 rule on the report's REMETENTE
// of the current row, or else each override edit (edit_remetente, edit_embarcador) when it is not blank once
// trimmed, or else the report's REMETENTE and EMBARCADOR.
RemetenteEmbarcador RemetenteEmbarcadorDoCabecalho(TF_CertificadoInspecao& form);

}  // namespace zorla
