#pragma once
// The readings of the user-defined layouts: comma (format T, ".TXT") and semicolon (P ".TXT", E ".CSV"), fixed
// width (F, ".TXT") and JSON (J, ".JSON"), each the reading engine (MotorLeitura.h) over the user layouts' format
// (FormatoUsuario.h), which says what sets them apart. As in the built-in readers, no statement runs per line:
// the box and product lookups of the content check run in chunks between parsing and writing the rows, and the
// storing takes the rows' keys a chunk a statement, then copies every row straight into the item table in one
// copy made while the server stores it (a row the server refuses is named by its line and field). The reading
// runs its statements without a savepoint each: any failure rolls it back whole.

#include "import/engine/FormatoUsuario.h"
#include "import/engine/MotorLeitura.h"

namespace zorla {

class LeituraDelimitada {
    MotorLeitura motor_;

public:
    LeituraDelimitada(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                      ui::MessageService& mensagens, TelaLeitura tela);

    db::Query Q_CamposLayout;
    // The reading's transaction (MotorLeitura::Q_Transacao).
    db::Query& Q_Transacao;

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

    const TemposLeitura& tempos() const { return motor_.tempos(); }

private:
    void Le(const QString& caminho, int idLayout, FormatoUsuario::Formato formato);
};

}  // namespace zorla
