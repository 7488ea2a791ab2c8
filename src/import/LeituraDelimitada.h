#pragma once
// The readers of the delimited user layouts: comma (format T, ".TXT") and semicolon (P ".TXT", E ".CSV"),
// one engine parameterised by the delimiter. The frame is the built-in readers' (MotorLeitura.h) with the
// user layouts' differences:
//
//   - the field list (Q_CamposLayout) is read once, before the transaction; it fixes J, the delimiters a
//     line needs (the list's row count minus 1), the fields' order, kinds and masks, and the item columns;
//   - structure, lines from 0: no delimiter, fewer than J, more than J; each the row " <text> " and a box
//     with the text, then the stop;
//   - a layout leading two fields to one item column is refused before the content pass;
//   - contents: each field's value is the next field of the line (ProximoCampo), converted by its kind
//     (ConverteValorCampo), cut to 60 characters and checked (VerificaCaixaImportada). A failure while a line
//     is handled stops the reading with the line-failure text, which names the line and the layout field;
//   - any row refuses the file with "Existem inconsistências no arquivo." CR "Processamento Cancelado !";
//   - the storing inserts only the columns the layout carries, bound by kind, SEQUENCIAL_PRODUTO from the
//     product mapping (0 without a product column); a code no longer mapped writes its row and refuses the
//     file; a value the insert refuses is named by line and field.
//
// As in the built-in readers, no statement runs per line: the box and product lookups of the content check
// run in chunks between parsing and writing the rows, and the storing inserts a chunk in one statement.

#include "import/CamposLayout.h"
#include "import/MotorLeitura.h"

namespace zorla {

class LeituraDelimitada {
public:
    LeituraDelimitada(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                      ui::MessageService& mensagens, TelaLeitura tela);

    db::Query Q_CamposLayout;
    db::Query Q_Transacao;

    // Keys per chunk of lookups and of stored items.
    int TamanhoLote = 5000;

    // ImportaArquivoVirgula: delimiter ",", extension ".TXT".
    void ImportaArquivoVirgula(const QString& caminho, int idLayout);
    // ImportaArquivoPontoVirgula: delimiter ";", extension ".CSV" for a layout of format E, else ".TXT".
    void ImportaArquivoPontoVirgula(const QString& caminho, int idLayout);

    const TemposLeitura& tempos() const { return tempos_; }

private:
    struct Coluna;
    struct Itens;
    struct Verificacao;

    void Le(const QString& caminho, int idLayout, QChar delimitador);
    void Grava(const QString& nome, const QStringList& linhas, int idLayout, const Itens& itens);
    void Refusa();
    void grava(const QString& nome, const Inconsistencia& i);

    CabecalhoLeitura cabecalho_;
    ListaInconsistencia& lista_;
    ProgressoImportacao& progresso_;
    ui::MessageService& mensagens_;
    TelaLeitura tela_;
    TemposLeitura tempos_;
};

}  // namespace zorla
