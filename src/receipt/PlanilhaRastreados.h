#pragma once
// PlanilhaRastreados: the traced-pieces spreadsheet of the receipt-order detail ("Importar Planilha" on the tab
// "Rastreabilidade"). It reads the first sheet of the supplier's workbook (.xls, .xlsx or .ods) whole through
// the spreadsheet reader (LibreOffice headless), checks it against the 13 columns of the layout, writes one
// imported piece (ORIGEM "I") per data row in one transaction, and then stores the file with the receipt.
//
// The earlier imported pieces the user agreed to replace go inside the import's transaction, after the header
// check: a rejected header or any later failure leaves them. Every column of a piece is bound at each row, so
// that an empty cell stores null and never the row above's value. The pieces are written through
// RastreabilidadeRecepcao::InsereItemRastreado; the button and the transaction component are the detail's.

#include "platform/sheet/Sheet.h"

#include <QString>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class PlanilhaRastreados {
public:
    explicit PlanilhaRastreados(TF_OrdemRecebimentoDetalhe& detalhe);
    PlanilhaRastreados(const PlanilhaRastreados&) = delete;
    PlanilhaRastreados& operator=(const PlanilhaRastreados&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    // The button's handler; once the detail's controls exist.
    void prepara();

    void Btn_ImportaExcelClick();
    // "LibreOffice" when the spreadsheet reader's office suite is installed, "NENHUM" otherwise.
    QString VerificaAplicativoPlanilha();
    // Asks before replacing the receipt's imported pieces (No: a silent stop), reads the file once and its
    // sheet whole and imports it (ImportaGrade); answers the file's bytes, the ones the sheet was read from. A
    // reader failure is a SheetError; nothing is written then.
    QByteArray ImportaPlanilha(const QString& nomeArquivo, double idRecepcao);
    // The header check (a silent stop after its message) and the data rows in one transaction, with the
    // receipt's imported pieces deleted first when substitui. A row's failure is an Error naming the row.
    void ImportaGrade(const QString& nomeArquivo, const sheet::Grid& grade, double idRecepcao, bool substitui);
    // The file's bytes as the import read them (never read again), the database user and the server's time
    // on the receipt.
    void GravaArquivoRastreados(const QString& nomeArquivo, const QByteArray& conteudo, double idRecepcao);
    // Lookups by text (upper-cased by the database); 0 or empty when nothing matches.
    double RetornaSequencialProduto(const QString& codigo);
    double RetornaIdEspecie(const QString& descricao);
    double RetornaIdIdade(const QString& descricao);
    double RetornaIdRaca(const QString& descricao);
    QString RetornaSiglaDesclassificacao(const QString& descricao);
    // An imported piece of the receipt has that sequence (this transaction's rows included).
    bool ExisteSequenciaAbate(double sequencia, double idRecepcao);
};

}  // namespace zorla
