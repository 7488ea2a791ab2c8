#pragma once
// The codes of a receipt order (zorla_ven.recepcao_produto) and the texts of its derived status.

#include <QString>

namespace zorla::recebimento {

// Receipt types (TIPO_RECEPCAO). Which ones a company uses is in zorla_ven.v_tipo_ordem_recebimento; these
// are the ones the library gives behaviour of its own.
namespace tipo {
inline const QString Compra = QStringLiteral("C");               // default of a new order
inline const QString Entrada = QStringLiteral("E");              // product transfer
inline const QString TransfTriangular = QStringLiteral("X");
inline const QString Devolucao = QStringLiteral("D");
inline const QString CancelamentoNFe = QStringLiteral("N");      // stock return of a cancelled NF-e
inline const QString CompraBRC = QStringLiteral("I");            // purchase under the BRC rule
inline const QString ProdutoRastreado = QStringLiteral("R");
inline const QString Material = QStringLiteral("M");             // material entry
}  // namespace tipo

// Entry modes (FORMA_ENTRADA) of orders, programmed items and entry modes.
namespace forma_entrada {
inline const QString Leitor = QStringLiteral("L");     // default of a new order
inline const QString Balanca = QStringLiteral("B");
inline const QString PesoPadrao = QStringLiteral("P");  // items only
inline const QString Manual = QStringLiteral("M");      // forced for type I
}  // namespace forma_entrada

// The supplier's reception form (FORMA_RECEPCAO_PROD_MAT of zorla_mat.fornecedor).
enum class FormaRecepcaoFornecedor : int {
    SemRegra = -1,                 // any other value, or none
    EtiquetaFornecedorArquivo = 0,
    EtiquetaFornecedorCodbar = 1,
    EtiquetaPropriaCompletar = 2,
    EtiquetaPropriaManual = 3,
    GerarEtiquetasArquivo = 4,     // closed directly, never released
};

// Pallet types (TIPO_PALLET).
namespace tipo_pallet {
inline const QString Modelo = QStringLiteral("M");          // "Gerar Pallet conforme Modelo"
inline const QString ExigirLeitura = QStringLiteral("E");   // "Exigir Leitura de Etiqueta Pallet"
}  // namespace tipo_pallet

// Traceability types (TIPO_RASTREABILIDADE).
namespace tipo_rastreabilidade {
inline const QString Abate = QStringLiteral("A");
inline const QString ProdutoAcabado = QStringLiteral("P");
}  // namespace tipo_rastreabilidade

// Origins (ORIGEM).
namespace origem {
inline const QString Automatica = QStringLiteral("A");
inline const QString Manual = QStringLiteral("M");
}  // namespace origem

// The derived status (SITUACAO).
namespace situacao {
inline const QString Aberta = QStringLiteral("Aberta");
inline const QString Liberada = QStringLiteral("Liberada");
inline const QString Encerrada = QStringLiteral("Encerrada");
inline const QString Finalizada = QStringLiteral("Finalizada");
}  // namespace situacao

}  // namespace zorla::recebimento
