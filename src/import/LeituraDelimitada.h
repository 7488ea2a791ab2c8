#pragma once
// The readers of the user-defined layouts, one engine: comma (format T, ".TXT") and semicolon (P ".TXT",
// E ".CSV"), fixed width (F, ".TXT") and JSON (J, ".JSON"). The frame is the built-in readers'
// (MotorLeitura.h) with the user layouts' differences:
//
//   - the field list (Q_CamposLayout) is read once, before the transaction; it fixes J, the delimiters a
//     line needs (the list's row count minus 1), the pairs a JSON object needs (the row count), the fields'
//     order, kinds, masks and widths, and the item columns;
//   - structure, lines from 0: no delimiter, fewer than J, more than J; each the row " <text> " and a box
//     with the text, then the stop. The fixed-width reader has none (its status keeps the structure text
//     through the contents). The JSON reader parses the file (LeituraJSON.h; a text that does not parse or
//     is not an array of objects fails), then refuses the first object, numbered from 1, whose pair count
//     is not the list's;
//   - a layout leading two fields to one item column is refused before the content pass; the JSON reader
//     first refuses a field listed twice with its own box;
//   - contents: each field's value is the next field of the line (ProximoCampo, ProximoCampoFixo) or the
//     object's pair of its position, converted by its kind (ConverteCampo; the fixed-width reader makes
//     its "REAL" values itself), cut to 60 characters (70 for JSON; by character, never inside one) and
//     checked (VerificaCaixaImportada). A failure while a line is handled stops the reading with the
//     line-failure text, which names the line and the layout field; the JSON reader lets the failure's own
//     text through, naming the object and field;
//   - every value is also checked, while the file is read, against the item column it goes into, so that the
//     insert cannot refuse it: a NUL anywhere (in a field, one the layout drops included, or outside every
//     field), a text that is no date for a date column (a date as dd/mm/yyyy or yyyy-mm-dd is taken), a text
//     that is no number or one beyond what numeric holds for a numeric column, a number whose digits do not
//     fit a text column, and a box number longer than its width (never cut: a key that changed would
//     collide). Each is a row of the inconsistency list naming its line (or object) and field;
//   - any row refuses the file with "Existem inconsistências no arquivo." CR "Processamento Cancelado !";
//   - as in the built-in readers, the file goes only into an import still pending or divergent once its file
//     row holds the import (ConfereImportacaoLeitura), and a refusal for another user's change of the import
//     leaves its status as that user left it;
//   - the storing writes only the columns the layout carries (the fixed-width reader leaves UNIDADE_MEDIDA
//     out), bound by kind, SEQUENCIAL_PRODUTO from the product mapping (0 without a product column); a code
//     no longer mapped writes its row and refuses the file. The JSON reader's file row takes the header's
//     layout; its file's text is not held through the contents but read again for the storing, and a file
//     changed since is refused.
//
// The item rows are held as the COPY text of their values, each in its column's type, in one buffer. As in
// the built-in readers, no statement runs per line: the box and product lookups of the content check run in
// chunks between parsing and writing the rows, and the storing takes the rows' keys a chunk a statement, then
// copies every row straight into the item table in one copy made while the server stores it (a row the server
// refuses is named by its line and field). The reading runs its statements without
// a savepoint each: any failure rolls it back whole.

#include "import/CamposLayout.h"
#include "import/MotorLeitura.h"
#include "import/TextoArquivo.h"

#include <functional>
#include <optional>

namespace zorla {

class LeituraDelimitada {
public:
    LeituraDelimitada(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                      ui::MessageService& mensagens, TelaLeitura tela);

    db::Query Q_CamposLayout;
    db::Query Q_Transacao;

    // Keys per chunk of lookups and of the stored items' keys. The box lookup of a supplier's imports may be
    // answered by going through every item of the supplier's files once a statement: a file's keys in
    // few statements.
    int TamanhoLote = 100000;
    // The bytes of each piece of the file's text sent for its storing (at least one line).
    qsizetype TamanhoParte = kTamanhoParteArquivo;

    // ImportaArquivoVirgula: delimiter ",", extension ".TXT".
    void ImportaArquivoVirgula(const QString& caminho, int idLayout);
    // ImportaArquivoPontoVirgula: delimiter ";", extension ".CSV" for a layout of format E, else ".TXT".
    void ImportaArquivoPontoVirgula(const QString& caminho, int idLayout);
    // ImportaArquivoFixo: fixed width, extension ".TXT".
    void ImportaArquivoFixo(const QString& caminho, int idLayout);
    // ImportaArquivoJSON: an array of objects, extension ".JSON".
    void ImportaArquivoJSON(const QString& caminho, int idLayout);

    const TemposLeitura& tempos() const { return tempos_; }

private:
    struct Coluna;
    struct Itens;
    struct Verificacao;

    enum class Formato { Virgula, PontoVirgula, Fixo, JSON };

    void Le(const QString& caminho, int idLayout, Formato formato);
    // `envio`: the file row and its text, sent in pieces during the checks (EnvioPartesArquivo);
    // `conferido`, when given: whether the file is still the one read (false refuses it, nothing stored).
    void Grava(const QString& nome, EnvioPartesArquivo& envio, const Itens& itens, bool objetos,
               const std::function<bool()>& conferido);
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
