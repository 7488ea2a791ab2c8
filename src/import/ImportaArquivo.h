#pragma once
// Classifying a file layout into the reader that takes its files, and handing a supplier file to that
// reader (ImportaArquivo). The import detail owns one ImportaArquivoLayout, registers its readers in it and
// calls ImportaArquivo when the user adds a file.
//
// Classification (Q_TipoLayout, parameter ID_LAYOUT): one CASE over the layout's row, the first rule that
// holds wins:
//
//   TIPO  rule                                              reader
//   0     USO_INTERNO 1 and DESCRICAO 'Brevanto ERP'        ImportaArquivo447
//   1     USO_INTERNO 1 and DESCRICAO 'CSV'                 ImportaArquivoCSV
//   2     USO_INTERNO 1 and DESCRICAO 'TXT - 218 Posições'  ImportaArquivo218
//   3     USO_INTERNO 1 and DESCRICAO 'TXT - 251 Posições'  ImportaArquivo251
//   4     FORMATO 'J'                                       ImportaArquivoJSON
//   5     FORMATO 'P' or 'E'                                ImportaArquivoPontoVirgula
//   6     FORMATO 'T'                                       ImportaArquivoVirgula
//   7     FORMATO 'F'                                       ImportaArquivoFixo
//
// The descriptions are compared exactly (case, accents and blanks count). A layout of any other format
// (the pipe-separated "I" among them) has no TIPO and no reader.

#include "platform/db/Query.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zorla {

enum class TipoLayout : int {
    Arquivo447 = 0,
    CSV = 1,
    Arquivo218 = 2,
    Arquivo251 = 3,
    JSON = 4,
    PontoVirgula = 5,
    Virgula = 6,
    Fixo = 7,
};

// A reader: the file's full path and the layout's id (the built-in readers, types 0 to 3, do not use the
// id). It returns nothing; what it stores and refuses is its own business.
using LeitorArquivo = std::function<void(const QString& caminho, int idLayout)>;

class ImportaArquivoLayout {
public:
    // The query runs on the database named "Data_Base" unless one is given.
    explicit ImportaArquivoLayout(db::Database* database = nullptr);

    // Columns DESCRICAO and TIPO of the layout ID_LAYOUT (bound as an integer); no row for an unknown id.
    db::Query Q_TipoLayout;

    // Plugs the reader of a type in (an empty function takes it out again).
    void registraLeitor(TipoLayout tipo, LeitorArquivo leitor);
    bool temLeitor(TipoLayout tipo) const;

    // Reopens Q_TipoLayout for the layout. Nothing for a layout without a row or without a type.
    std::optional<TipoLayout> ClassificaLayout(int layout);

    // Hands the file to the reader of the layout's type. empresa and fornecedor are CODIGO_EMPRESA and
    // CODIGO_FORNECEDOR of the import row being edited. Refusals, in this order, each a zorla::Error raised
    // before anything of the file is read:
    //   - no company, or company 0: "ATENÇÃO! É necessário informar a empresa. Por favor verifique.";
    //   - no supplier, or supplier 0: "ATENÇÃO! É necessário informar o fornecedor. Por favor verifique.";
    //   - no such file: "ATENÇÃO! Aquivo informado não existe. Por favor verifique.";
    //   - no layout of that id: "ATENÇÃO! Layout informado não existe. Por favor verifique.";
    //   - a layout without a type, or of a type whose reader is not registered: "ATENÇÃO! O formato do
    //     layout informado não possui leitura de arquivo. Por favor verifique.".
    // Errors of the classification query and whatever the reader raises pass up unchanged.
    void ImportaArquivo(const QVariant& empresa, const QVariant& fornecedor, const QString& caminho, int layout);

private:
    std::array<LeitorArquivo, 8> leitores_;
};

}  // namespace zorla
