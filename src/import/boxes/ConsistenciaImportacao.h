#pragma once
// The expected boxes of an import: what "Importar" and "Desfaz Importação" of the import detail write, and
// the shipping list the cancel of the import list deletes. No screen here: the detail owns the transaction,
// the checks on its row and the messages; these routines run their statements inside the caller's
// transaction on the library's session (Data_Base) and throw on failure.
//
// A generation writes, for an import whose items are stored, one shipping list (zorla_ven.romaneio) unless
// the import already names one, then one expected box (zorla_ven.consistencia_item_recepcao) per item of
// every file of the import, in the order of the items' keys, and links each item to its box. The boxes and
// the links are one statement, whatever the number of boxes.

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace zorla {

namespace db {
class Query;
}

// The movement type the expected boxes are written with (zorla_pcp.parametros.recepcao_importacao_produto).
struct TipoMovimentoImportacao {
    QVariant codigo;   // CODIGO_TIPO_MOVIMENTACAO
    QVariant especie;  // ESPECIE_RELACIONADA
};

// What a generation needs of the import and of the receipt order it feeds.
struct DadosGeracaoConsistencia {
    double idImportacao = 0;
    double empresa = 0;       // the import's company
    QVariant romaneio;        // the import's shipping list; null: a new one is made
    double documento = 0;     // the receipt order's entry-note number
    double serie = 0;         // and its series
    double desmontarPallet = 0;  // RetornaDesmontarPallet of the session's company
};

// desmontar_pallet_ler_etq_exp of the company's production parameters, 0 without a row (null reads as 0).
double RetornaDesmontarPallet(double empresa);

// The movement type of the company's parameters; none when the company has no parameters row or its
// parameter names no movement type.
std::optional<TipoMovimentoImportacao> TipoMovimentoImportacaoDaEmpresa(double empresa);

// The error of a company without that parameter.
QString TextoSemTipoMovimento();

// Inserts the shipping list of an import's company and returns its key (next value of SQ_ROMANEIO).
double InsereRomaneioImportacao(double empresa);

// Writes the expected boxes of every item of the import and links each item to its box. Null item values
// stay null in the box. Returns the number of boxes written.
qint64 GravaConsistenciaItens(const DadosGeracaoConsistencia& dados, const TipoMovimentoImportacao& tipo);

// The whole generation but the import row: the movement type (throws the parameter's error without one),
// the shipping list when the import names none, the boxes and the links. Returns the shipping list.
double GeraConsistenciaImportacao(DadosGeracaoConsistencia dados);

// The import's row as the database holds it once taken for the current transaction.
struct ImportacaoTravada {
    QString status;     // STATUS
    QVariant romaneio;  // SEQUENCIAL_ROMANEIO
};

// Takes the import's row for the current transaction (SELECT ... FOR UPDATE; the caller has set the lock
// wait, Concorrencia.h) and reads it: a generation, an undo or a cancel checks what it then finds, so that
// two users acting on one import take turns. Nothing when the row is gone.
std::optional<ImportacaoTravada> TravaImportacao(double idImportacao);

// "Pendente", "Divergente", "Importado" or "Cancelado" for a STATUS; the code itself otherwise.
QString LegendaStatusImportacao(const QString& status);

// The refusal of an operation whose import another user changed since the screen showed it.
QString TextoImportacaoAlterada(double idImportacao, const QString& status);

// Holds the receipt orders that expected boxes feed (those of the boxes' document and series: of the shipping
// list's boxes, or of the document and series given), in the order of their keys, as a closing or its undo
// holds its order before it reads the boxes: a generation or an undo of the boxes and a closing of the order
// take turns. Returns the first of those orders that one of the shipping list's boxes names a received item
// of (a closing recorded it), if any.
std::optional<double> TravaOrdensDasCaixas(const QVariant& romaneio);
void TravaOrdensDoDocumento(double documento, double serie);

// The refusal of an undo: the message naming the receipt order that uses the shipping list, or nothing.
// The orders found are taken for the current transaction (FOR UPDATE), so that none changes its shipping
// list while the undo runs.
std::optional<QString> RomaneioUtilizadoNaRecepcao(const QVariant& romaneio);

// Clears the links of every item of the import and deletes the expected boxes of the shipping list.
void DesfazConsistenciaImportacao(double idImportacao, const QVariant& romaneio);

// Deletes a shipping list.
void ExcluiRomaneio(const QVariant& romaneio);

// The columns an operation owns on the import's row, with their new values (an invalid or null value writes
// null).
using ColunasImportacao = std::vector<std::pair<QString, QVariant>>;

// Writes those columns of the import, and only those, by its key, in the caller's transaction: a generation,
// an undo or a cancel never writes the list's context (its layout) nor another user's columns back.
void GravaColunasImportacao(double idImportacao, const ColunasImportacao& colunas);

// The list's row of the import (linha) takes the values written, with nothing left for its save: the save's
// rules do not run, so the row keeps the columns it read.
void MostraColunasImportacao(db::Query& linha, const ColunasImportacao& colunas);

}  // namespace zorla
