#pragma once
// The inconsistency list of a supplier-file reading: one row per problem a reader finds in a file, held in
// memory only (it never reaches the database), and the report that prints it.
//
// Columns, in this order: ID_IMPORTACAO_PRODUTO_ARQUIVO (integer), ARQUIVO (text of 60), LINHA (integer),
// POSICAO (text of 10), CONTEUDO (text of 30), ERRO (text of 500). A text longer than its column is cut to
// the column's width in characters (a character outside the Basic Multilingual Plane counts one and is never
// cut in half), so "91 a 96 e 97 a 102" is listed as "91 a 96 e ".
//
// The readers take the list through this class alone; it needs no screen.

#include "platform/db/MemDataSet.h"
#include "platform/report/BandReport.h"

#include <QString>
#include <QVariant>

namespace zorla {

class ListaInconsistencia {
public:
    ListaInconsistencia();

    // Open from creation on, empty.
    db::MemDataSet Q_Inconsistencia;
    // Raised by every row written; the reading clears it when it starts.
    bool gerouInconsistencia = false;

    // Appends one row (the four values converted to text and cut to their widths), posts it and raises
    // gerouInconsistencia.
    void GravaInconsistencia(int idArquivo, int linha, const QVariant& arquivo, const QVariant& posicao,
                             const QVariant& conteudo, const QVariant& erro);
    // Drops every row; the flag is left as it is.
    void Esvazia();
    // The rows the list holds.
    int Linhas() const { return Q_Inconsistencia.active() ? Q_Inconsistencia.recordCount() : 0; }
    // Drops the rows written after the first `linhas` (a reading given up wrote them), the flag raised only when
    // rows stay.
    void VoltaA(int linhas);
};

// The first `largura` characters of the text, counting a surrogate pair as one character.
QString CortaTexto(const QString& texto, int largura);

// Lays the inconsistency report ppRelInconsistencia out over the list: A4 portrait, margins 6,35 mm at the
// top, left and right and 19,05 mm at the bottom. Page header: the title "Importação de Produtos",
// "Arquivo: " with the ARQUIVO of the row, the column titles "Linha", "Posição", "Conteúdo" and "Erro"; one
// detail line per row that grows with its longest text; page footer: "Brevanto - Sistemas Corporativos",
// "Emissão:" with the date and time, and "Página n de m".
void MontaRelInconsistencia(report::BandReport& relatorio, db::DataSet& lista);

}  // namespace zorla
